// Small helpers shared across the game.
#pragma once

#include <algorithm>
#include <vector>

// Removes the first element equal to value and closes the gap; nothing when absent.
template <typename T, typename V> void REMOVE_FROM_ARRAY(std::vector<T>& array, const V& value) {
  auto it = std::find(array.begin(), array.end(), value);
  if (it != array.end()) array.erase(it);
}

// Where a stage lies: its world, its floor (a number or the world's secret
// floor) and its number on that floor.
#pragma once

#include "game.h"

#include <optional>
#include <string>
#include <string_view>

struct StageAddress {
  int world = 1;
  FloorKey floor{1};
  int stage = 1;

  // "1" or "special": the floor as map paths and the save data write it.
  std::string floorText() const;
  // "1-1-3", "2-special-1".
  std::string text() const { return stageAddress(world, floor, stage); }
  // World 1 to TOTAL_WORLDS, a floor number or "special", a stage number,
  // each a plain positive decimal; anything else is none.
  static std::optional<StageAddress> parse(std::string_view text);

  friend bool operator==(const StageAddress&, const StageAddress&) = default;
};

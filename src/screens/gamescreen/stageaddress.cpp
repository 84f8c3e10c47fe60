/*
 * Writes a floor as text and reads a whole address back, strictly, so that an address has just one
 * accepted spelling.
 */
#include "screens/gamescreen/stageaddress.h"

#include <vector>

namespace {

// A positive whole number of at most four digits, no sign, no leading zero.
std::optional<int> positive(std::string_view t) {
  // Four digits keep v at 9999 or below, so the sum cannot overflow.
  if (t.empty() || t.size() > 4 || t[0] == '0') return std::nullopt;
  int v = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

} // namespace

std::string StageAddress::floorText() const {
  return floor.isSpecial() ? "special" : std::to_string(floor.number);
}

std::optional<StageAddress> StageAddress::parse(std::string_view text) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    // The end of the text counts as a last dash, so "2-special-1" gives three parts; "1--3" does
    // too, but its empty middle is refused below.
    if (i == text.size() || text[i] == '-') {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  if (parts.size() != 3) return std::nullopt;
  auto world = positive(parts[0]);
  auto stage = positive(parts[2]);
  if (!world || *world > TOTAL_WORLDS || !stage) return std::nullopt;
  StageAddress a;
  a.world = *world;
  a.stage = *stage;
  if (parts[1] == "special") {
    a.floor = FloorKey::special();
  } else if (auto f = positive(parts[1])) {
    a.floor = FloorKey{*f};
  } else {
    return std::nullopt;
  }
  return a;
}

// The boss arena as a player meets it: the hero walks up to a trigger of
// the wave's antagonist and steps onto it.
#pragma once

#include "boards/board.h"

#include <optional>
#include <string>

namespace arena {

// A step onto one of the antagonist's triggers: the free cell the hero
// steps from and the direction of the step.
struct Approach {
  int x = 0, y = 0;
  Dir dir = Dir::up;
  // The monster standing on the trigger, for the player to lure away
  // first, when every trigger has one.
  std::optional<PieceId> monster;
};

// The first approach in board order of the triggers, preferring one that
// walks `onto` straight at the antagonist when it is free; a trigger under
// a monster only when no other is free.
std::optional<Approach> approach(const Board& b, PieceId antagonist, std::optional<Dir> onto = std::nullopt);

// Puts the hero on the approach's cell, the monster on the trigger lured
// away (taken off the board) first.
void stand(Board& b, PieceId hero, const Approach& a);

// The key that walks that way.
std::string key(Dir dir);

// The cell one step from (x, y) that way.
std::pair<int, int> next(int x, int y, Dir dir, int steps = 1);

} // namespace arena

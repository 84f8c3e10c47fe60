// Pieces for the move tests, made by a maker table of their own: each logs
// its hooks in one log. A "button" cell holds probes, one per digit of its
// number, each with the hook its digit names; the other slots make a
// pushable, an in-place lever, pickups, scripted monsters (a "slime" and
// a "fleye" do not close their cells), a hatch that holds the hero as a talk does, a belt
// that carries it one cell on, and an exit that takes the hero out
// downwards and wins.
#pragma once

#include "boards/makers.h"
#include "boards/piece.h"
#include "support/scripted_monster.h"

#include <string>
#include <vector>

namespace moves {

using Log = std::vector<std::string>;
Log& log();

// The digit of a probe and what it does.
enum class Probe : int {
  leave = 1,        // leave: logs
  enterRefuse = 2,  // enter: refuses
  enterWalk = 3,    // enter: walks the hero onto its cell
  tryLeaveNo = 4,   // tryLeave: answers false
  tryLeaveYes = 5,  // tryLeave: answers true
  stepDeadly = 6,   // step: reports a fall, answers false
  stepTrue = 7,     // step: answers true
  stepFalse = 8,    // step: answers false, reports nothing
  teleportAway = 9, // enter: puts the hero on the cell left of it, refuses
};

// The test table: the real hero, the pieces above, and nothing else.
const Makers& makers();

// The scripted monsters of a board, in board order.
std::vector<ScriptedMonster*> monstersOf(Board& board);

// The game's own pieces, with monsters whose moves a script gives.
const Makers& busyMakers();
// The board's scripted monsters, logging nothing, each stepping down and up
// by turns.
std::vector<ScriptedMonster*> toAndFro(Board& board);

} // namespace moves

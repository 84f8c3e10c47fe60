// What every monster race shares with the stage's turn: its race, the
// initiative that orders the moves of a turn, the claim on the cell of its
// next step, and whether it has left the board. Each race adds its own
// react and move, its look and its hooks.
#pragma once

#include "boards/piece.h"
#include "boards/pieceid.h"

#include <optional>
#include <string>

class Monster : public Piece {
public:
  // "zombie", "slime", "fleye" or "gemeater"; also the stem of its sheet.
  std::string race;
  // x + y * map width of the cell it was made on; never changes.
  int initiative = 0;
  // The blocker reserving the cell of its next step during a turn.
  std::optional<PieceId> walkblock;
  // Set when it is taken off the board, whatever the cause.
  bool isDead = false;

  // Runs the state; an ended one gives way to a bare "idle".
  void update(double dt) override { updateState(dt); }
  Hooks hooks() const override { return {Hook::React, Hook::Move, Hook::OnRemoveFromBoard}; }

protected:
  Monster(int x, int y, std::string race, int initiative);
  Monster(const Monster&) = default;
  void dumpOwn(Dump& d) const override;
  void ownRefs(std::vector<PieceId>& out) const override;
  // Gives up its claim and counts as dead.
  void doOnRemoveFromBoard(Board& board) override;
};

namespace monster {
// The claim: a new blocking placeholder added to the board at the cell.
PieceId block(Board& board, int x, int y);
} // namespace monster

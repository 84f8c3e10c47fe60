// A piece dropping through an open trapdoor ("falling"): it sinks into the
// hole for 0.2 s and leaves the board; a hero's fall ends the attempt.
#pragma once

#include "states/piecestate.h"

class FallingState : public PieceState {
public:
  explicit FallingState(double startOffY);

  double startOffY;

  bool hasUpdate() const override { return true; }
  void update(Piece& owner, double dt) override;

protected:
  std::shared_ptr<PieceState> cloneImpl() const override { return std::make_shared<FallingState>(*this); }
  void dumpOwn(Dump& d) const override;
};

// Plays "falling" and gives the piece the falling state.
void drop(Piece& piece);
// Whether the piece is on its way down a hole: nothing pushes it then.
bool isFalling(const Piece& piece);

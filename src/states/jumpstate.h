// A jump to the target cell over an arc ("jumping"), or the short spring
// ("springing"). A hop in place gives the piece's own cell as the target.
#pragma once

#include "states/movementstate.h"

struct JumpOptions {
  bool silent = false;
  bool springing = false;
};

class JumpState : public MovementState {
public:
  // Plays the piece's jumpSound unless silent.
  JumpState(Piece& object, double newX, double newY, Continuation onDone = {}, JumpOptions options = {});

  double height; // of the arc, in cells

  // At the end onDone runs; the owner puts itself at rest afterwards unless
  // onDone gave it another state.
  void update(Piece& owner, double dt) override;

protected:
  std::shared_ptr<PieceState> cloneImpl() const override { return std::make_shared<JumpState>(*this); }
  void dumpOwn(Dump& d) const override;
};

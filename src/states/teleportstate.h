// A teleport ("teleporting"): the mover is hidden for 0.5 s while a flux
// vanishes on its cell and another appears on the arrival cell, then it is
// placed there.
#pragma once

#include "states/movementstate.h"

class TeleportState : public MovementState {
public:
  // Runs leave on the pieces of the mover's cell, plays "teleport" and puts
  // both fluxes on the board; the board must have a flux maker.
  TeleportState(Piece& mover, double newX, double newY, Continuation onDone = {});

  PieceId vanishing, appearing;

  void update(Piece& owner, double dt) override;

protected:
  std::shared_ptr<PieceState> cloneImpl() const override { return std::make_shared<TeleportState>(*this); }
  void dumpOwn(Dump& d) const override;
  void ownRefs(std::vector<PieceId>& out) const override;
};

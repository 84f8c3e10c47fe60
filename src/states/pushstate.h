// The pusher walks into the next cell while the pushed piece keeps the
// offset it had from the pusher at the start ("pushing").
#pragma once

#include "states/movementstate.h"

class PushState : public MovementState {
public:
  // (newX, newY) is the pusher's target, the pushed piece's cell. Plays the
  // pushed piece's pushSound if it has one.
  PushState(Piece& pusher, PieceId target, double newX, double newY, Continuation onDone = {},
            Continuation targetOnDone = {});

  PieceId target;
  double offsetX = 0, offsetY = 0;
  Continuation targetOnDone;

  // At the end the pusher waits ("waitingjar") until the pushed piece's
  // arrival lets it go.
  void update(Piece& owner, double dt) override;

protected:
  std::shared_ptr<PieceState> cloneImpl() const override { return std::make_shared<PushState>(*this); }
  void dumpOwn(Dump& d) const override;
  void ownRefs(std::vector<PieceId>& out) const override;
};

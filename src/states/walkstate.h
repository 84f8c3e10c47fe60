// A walk in a straight line to the target cell ("moving"), or a slide when
// the options name it ("sliding").
#pragma once

#include "states/movementstate.h"

struct WalkOptions {
  StateName state = StateName::moving;
  double time = 2 * 0.15825;
};

class WalkState : public MovementState {
public:
  // Plays "treadmill" for a slide, else the piece's walkSound if it has one.
  WalkState(Piece& object, double newX, double newY, Continuation onDone = {}, WalkOptions options = {});

  // At the end the walk itself puts its owner at rest before onDone runs,
  // so onDone finds the piece idle and may give it another state.
  void update(Piece& owner, double dt) override;

protected:
  std::shared_ptr<PieceState> cloneImpl() const override { return std::make_shared<WalkState>(*this); }
};

#include "states/walkstate.h"

#include "boards/board.h"
#include "sfx.h"

WalkState::WalkState(Piece& object, double tx, double ty, Continuation done, WalkOptions options)
    : MovementState(options.state, object, tx, ty, options.time) {
  onDone = std::move(done);
  if (name == StateName::sliding)
    SFX.play("treadmill");
  else if (!object.walkSound.empty())
    SFX.play(object.walkSound);
}

void WalkState::update(Piece& owner, double dt) {
  if (auto t = advance(dt)) {
    owner.x = x0 + (newX - x0) * *t;
    owner.y = y0 + (newY - y0) * *t;
    return;
  }
  owner.x = newX;
  owner.y = newY;
  ended = true;
  // The owner keeps this state alive while it runs; copy what is needed
  // after the rest state replaces it anyway.
  const Continuation done = onDone;
  const bool slide = name == StateName::sliding;
  owner.state = owner.restState();
  // Every slide ends its loop, whether or not someone waits for it.
  if (slide) stopTreadmill();
  run(done, *owner.board);
}

#include "states/jumpstate.h"

#include "boards/board.h"
#include "boards/dump.h"
#include "sfx.h"

JumpState::JumpState(Piece& object, double tx, double ty, Continuation done, JumpOptions options)
    : MovementState(options.springing ? StateName::springing : StateName::jumping, object, tx, ty,
                    options.springing ? 0.1 : 0.25),
      height(options.springing ? 0.1 : 0.5) {
  onDone = std::move(done);
  if (!options.silent && !object.jumpSound.empty()) SFX.play(object.jumpSound);
}

void JumpState::update(Piece& owner, double dt) {
  if (auto t = advance(dt)) {
    // A parabola in the clock itself, highest at mid-time.
    const double half = totalTime / 2;
    const double k = (half - time) / half;
    owner.x = x0 + (newX - x0) * *t;
    owner.y = y0 + (newY - y0) * *t - height * (1 - k * k);
    return;
  }
  arrive(owner);
}

void JumpState::dumpOwn(Dump& d) const {
  MovementState::dumpOwn(d);
  d.field("height", height);
}

#include "states/expelledstate.h"

#include "boards/board.h"
#include "boards/dump.h"
#include "sfx.h"

ExpelledState::ExpelledState(Piece& object, int dir, Continuation done)
    : MovementState(StateName::expelling, object, object.x, object.y + 10, 0.5), hdir(dir) {
  onDone = std::move(done);
  if (!object.jumpSound.empty()) SFX.play(object.jumpSound);
  object.scissor = false;
  object.dir = Dir::down;
  // Above every other piece, and last in board order; it stays on the board.
  object.board->relayer(object.id, 6);
}

void ExpelledState::update(Piece& owner, double dt) {
  if (auto t = advance(dt)) {
    const double k = (0.25 - time) / 0.25;
    owner.y = y0 + 10 * *t - height * (1 - k * k);
    owner.r = hdir * 8 * *t / 5;
    return;
  }
  arrive(owner);
}

void ExpelledState::dumpOwn(Dump& d) const {
  MovementState::dumpOwn(d);
  d.field("hdir", hdir).field("height", height);
}

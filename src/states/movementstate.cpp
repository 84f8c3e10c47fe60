#include "states/movementstate.h"

#include "boards/board.h"
#include "boards/dump.h"
#include "boards/piece.h"
#include "sfx.h"

MovementState::MovementState(StateName n, const Piece& object, double tx, double ty, double duration)
    : PieceState(n), x0(object.x), y0(object.y), newX(tx), newY(ty) {
  totalTime = duration;
}

std::optional<double> MovementState::advance(double dt) {
  time += dt;
  if (time <= totalTime) return time / totalTime;
  return std::nullopt;
}

void MovementState::arrive(Piece& owner) {
  owner.x = newX;
  owner.y = newY;
  ended = true;
  run(onDone, *owner.board);
}

void MovementState::dumpOwn(Dump& d) const {
  d.field("x0", x0).field("y0", y0).field("newX", newX).field("newY", newY);
}

void stopTreadmill() {
  if (auto s = SFX.get("treadmill")) s->stop();
}

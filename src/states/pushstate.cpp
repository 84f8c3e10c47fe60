#include "states/pushstate.h"

#include "boards/board.h"
#include "boards/dump.h"
#include "sfx.h"

PushState::PushState(Piece& pusher, PieceId t, double tx, double ty, Continuation done,
                     Continuation targetDone)
    : MovementState(StateName::pushing, pusher, tx, ty, 2 * 0.15825), target(t),
      targetOnDone(std::move(targetDone)) {
  onDone = std::move(done);
  const Piece& pushed = pusher.board->piece(target);
  offsetX = pushed.x - pusher.x;
  offsetY = pushed.y - pusher.y;
  if (!pushed.pushSound.empty()) SFX.play(pushed.pushSound);
}

void PushState::update(Piece& owner, double dt) {
  Board& board = *owner.board;
  Piece& pushed = board.piece(target);
  if (auto t = advance(dt)) {
    owner.x = x0 + (newX - x0) * *t;
    owner.y = y0 + (newY - y0) * *t;
    pushed.x = owner.x + offsetX;
    pushed.y = owner.y + offsetY;
    return;
  }
  owner.x = newX;
  owner.y = newY;
  pushed.x = newX + offsetX;
  pushed.y = newY + offsetY;
  ended = true;
  const Continuation done = onDone;
  const Continuation targetDone = targetOnDone;
  owner.state = bareState(StateName::waitingjar);
  if (owner.has(Hook::OnMovementDone)) owner.onMovementDone();
  run(done, board);
  run(targetDone, board);
}

void PushState::dumpOwn(Dump& d) const {
  MovementState::dumpOwn(d);
  d.field("target", target).field("offsetX", offsetX).field("offsetY", offsetY);
  d.raw("targetOnDone", ::dump(targetOnDone));
}

void PushState::ownRefs(std::vector<PieceId>& out) const {
  out.push_back(target);
  collectRefs(targetOnDone, out);
}

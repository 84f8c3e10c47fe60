#include "states/teleportstate.h"

#include "agents/flux.h"
#include "boards/board.h"
#include "boards/dump.h"
#include "boards/stagecontext.h"
#include "sfx.h"

#include <stdexcept>

namespace {

// The pieces of a cell that see the mover come or go: not the heroes, and
// not the mover itself (a monster would meet its own step).
std::vector<PieceId> othersOn(const Board& board, double x, double y, PieceId mover) {
  std::vector<PieceId> out;
  for (PieceId id : board.getObjects(x, y))
    if (id != mover) out.push_back(id);
  return out;
}

} // namespace

TeleportState::TeleportState(Piece& mover, double tx, double ty, Continuation done)
    : MovementState(StateName::teleporting, mover, tx, ty, 0.5) {
  onDone = std::move(done);
  Board& board = *mover.board;
  if (!board.fluxMaker) throw std::logic_error("teleport on a board without a flux maker");
  for (PieceId id : othersOn(board, mover.x, mover.y, mover.id)) {
    Piece& p = board.piece(id);
    if (p.has(Hook::Leave)) p.leave(board, mover.id, std::nullopt);
  }
  SFX.play("teleport");
  vanishing = board.fluxMaker->make(board, mover.id, int(mover.x), int(mover.y), false);
  board.addObject(vanishing);
  appearing = board.fluxMaker->make(board, mover.id, int(tx), int(ty), true);
  board.addObject(appearing);
  if (mover.type == PieceType::character) board.stage().cameraFollow(appearing);
}

void TeleportState::update(Piece& owner, double dt) {
  invisible = true;
  if (advance(dt)) return;
  Board& board = *owner.board;
  invisible = false;
  if (owner.type == PieceType::character) board.stage().cameraFollow(owner.id);
  owner.x = newX;
  owner.y = newY;
  board.removeObject(vanishing);
  board.removeObject(appearing);
  for (PieceId id : othersOn(board, newX, newY, owner.id)) {
    Piece& p = board.piece(id);
    if (p.has(Hook::Step)) p.step(board, owner.id, std::nullopt);
  }
  run(onDone, board);
  ended = true;
}

void TeleportState::dumpOwn(Dump& d) const {
  MovementState::dumpOwn(d);
  d.field("vanishing", vanishing).field("appearing", appearing);
}

void TeleportState::ownRefs(std::vector<PieceId>& out) const {
  out.push_back(vanishing);
  out.push_back(appearing);
}

#include "boards/piece.h"

#include "boards/dump.h"
#include "boards/emitter.h"

#include <cassert>
#include <typeinfo>

const char* typeName(PieceType t) {
  switch (t) {
  case PieceType::none:
    return "";
  case PieceType::character:
    return "character";
  case PieceType::hat:
    return "hat";
  case PieceType::jar:
    return "jar";
  case PieceType::nothing:
    return "nothing";
  case PieceType::button:
    return "button";
  case PieceType::lever:
    return "lever";
  case PieceType::device:
    return "device";
  case PieceType::end:
    return "end";
  case PieceType::goal:
    return "goal";
  case PieceType::collectable:
    return "collectable";
  case PieceType::flag:
    return "flag";
  case PieceType::acid:
    return "acid";
  case PieceType::base:
    return "base";
  case PieceType::teleporter:
    return "teleporter";
  case PieceType::walkingfloor:
    return "walkingfloor";
  case PieceType::npc:
    return "npc";
  case PieceType::trigger:
    return "trigger";
  case PieceType::monster:
    return "monster";
  case PieceType::emitter:
    return "emitter";
  case PieceType::flux:
    return "flux";
  case PieceType::wall:
    return "wall";
  }
  return "";
}

const char* dirName(Dir d) {
  switch (d) {
  case Dir::up:
    return "up";
  case Dir::down:
    return "down";
  case Dir::left:
    return "left";
  case Dir::right:
    return "right";
  }
  return "";
}

// Out of line: copying the emitter needs its whole type.
Piece::Piece(const Piece&) = default;

void Piece::require([[maybe_unused]] Hook h) const { assert(has(h) && "hook called outside the kind's set"); }

MoveOutcome Piece::enter(Board& board, PieceId mover, Continuation onDone) {
  require(Hook::Enter);
  return doEnter(board, mover, std::move(onDone));
}

bool Piece::step(Board& board, PieceId mover, std::optional<Continuation> onDone) {
  require(Hook::Step);
  return doStep(board, mover, std::move(onDone));
}

void Piece::leave(Board& board, PieceId mover, std::optional<Dir> dir) {
  require(Hook::Leave);
  doLeave(board, mover, dir);
}

bool Piece::tryLeave(Board& board, PieceId hero, Dir dir) {
  require(Hook::TryLeave);
  return doTryLeave(board, hero, dir);
}

MoveOutcome Piece::push(Board& board, PieceId mover, Continuation onDone) {
  require(Hook::Push);
  return doPush(board, mover, std::move(onDone));
}

void Piece::attack(PieceId target, std::optional<Continuation> onDone) {
  require(Hook::Attack);
  doAttack(target, std::move(onDone));
}

std::optional<MonsterReaction> Piece::react() {
  require(Hook::React);
  return doReact();
}

void Piece::move(const MonsterReaction& reaction, double delay) {
  require(Hook::Move);
  doMove(reaction, delay);
}

bool Piece::monsterblock(PieceId monster) {
  require(Hook::Monsterblock);
  return doMonsterblock(monster);
}

void Piece::operate(bool on) {
  require(Hook::Operate);
  doOperate(on);
}

void Piece::applyEmitter(std::shared_ptr<Emitter> emitter, std::optional<PieceId> origin) {
  require(Hook::ApplyEmitter);
  doApplyEmitter(std::move(emitter), origin);
}

void Piece::interact(bool noflux) {
  require(Hook::Interact);
  doInteract(noflux);
}

void Piece::onCollect(Board& board) {
  require(Hook::OnCollect);
  doOnCollect(board);
}

void Piece::onRemoveFromBoard(Board& board) {
  require(Hook::OnRemoveFromBoard);
  doOnRemoveFromBoard(board);
}

void Piece::onMovementDone() {
  require(Hook::OnMovementDone);
  doOnMovementDone();
}

void Piece::setup(const Neighbours& neighbours) {
  require(Hook::Setup);
  doSetup(neighbours);
}

SheetAnimation Piece::getAnimation() {
  require(Hook::GetAnimation);
  return doGetAnimation();
}

SheetFrame Piece::getFrame() {
  require(Hook::GetFrame);
  return doGetFrame();
}

void Piece::onEvent(Board& board, const PieceEvent& event) {
  require(Hook::OnEvent);
  doOnEvent(board, event);
}

void Piece::updateState(double dt) {
  StatePtr running = state.share();
  if (!running) return;
  if (running->hasUpdate()) running->update(*this, dt);
  if (state == running && running->ended) state = restState();
}

StatePtr Piece::restState() { return bareState(StateName::idle); }

std::unique_ptr<Piece> Piece::clone() const {
  std::unique_ptr<Piece> copy = cloneImpl();
  // A kind that forgot its own cloneImpl would come back as another type.
  assert(copy && typeid(*copy) == typeid(*this));
  return copy;
}

std::string Piece::dump() const {
  Dump d;
  d.field("kind", typeid(*this).name())
      .field("id", id)
      .field("x", x)
      .field("y", y)
      .field("type", typeName(type))
      .raw("layer", layer ? std::to_string(*layer) : "-")
      .field("layerOffset", layerOffset)
      .field("block", block)
      .field("visible", visible)
      .field("dir", dirName(dir))
      .field("offX", offX)
      .field("offY", offY)
      .field("r", r)
      .field("scissor", scissor)
      .field("image", image != nullptr)
      .field("jumpSound", jumpSound)
      .field("walkSound", walkSound)
      .field("pushSound", pushSound)
      .field("pushCount", int(pushCount))
      .field("heldPush", int(heldPush))
      .raw("state", state ? state->dump() : "-")
      .raw("emitter", emitter ? "{" + emitter->dump() + "}" : "-");
  dumpOwn(d);
  return d.text();
}

void Piece::refs(std::vector<PieceId>& out) const {
  ownRefs(out);
  if (state) state->refs(out);
}

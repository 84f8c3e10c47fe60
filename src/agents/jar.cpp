#include "agents/jar.h"

#include "agents/monsters/monster.h"
#include "agents/nothing.h"
#include "agents/teleporter.h"
#include "boards/board.h"
#include "boards/dump.h"
#include "boards/emitter.h"
#include "platform/gfx.h"
#include "platform/platform.h"
#include "sfx.h"
#include "states/fallingstate.h"
#include "states/jumpstate.h"
#include "states/pushstate.h"
#include "states/walkstate.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double MELT_TIME = 1;
constexpr double BREAK_TIME = 0.3;

// The jar after it was fed to the acid's particles: hidden, then replaced by
// a holder of the particles once they have risen off it.
class Melting : public PieceState {
public:
  explicit Melting(std::optional<PieceId> origin) : PieceState(StateName::done), origin(origin) {
    invisible = true;
  }
  std::optional<PieceId> origin;

  bool hasUpdate() const override { return true; }
  void update(Piece& jar, double dt) override {
    time += dt;
    if (time <= MELT_TIME || ended) return;
    ended = true;
    Board& board = *jar.board;
    auto holder = std::make_unique<Blocker>(int(jar.x), int(jar.y), true);
    holder->emitter = jar.emitter.share();
    jar.emitter.reset();
    board.addObject(std::move(holder));
    if (origin) board.removeObject(*origin);
    board.removeObject(jar.id);
  }

protected:
  std::shared_ptr<PieceState> cloneImpl() const override { return std::make_shared<Melting>(*this); }
  void dumpOwn(Dump& d) const override { d.field("origin", origin); }
  void ownRefs(std::vector<PieceId>& out) const override {
    if (origin) out.push_back(*origin);
  }
};

PieceEvent event(PieceId piece, const char* name, std::optional<PieceId> other,
                 std::optional<double> number = std::nullopt,
                 std::optional<Continuation> then = std::nullopt) {
  PieceEvent e{piece, name, other, number, {}};
  if (then && !then->empty()) e.then.push_back(std::move(*then));
  return e;
}

// The pusher goes back to its rest, if it is still the push's "waitingjar":
// whatever the arrival gave it meanwhile (a fall, the exit, a slide) stays.
void release(Board& board, PieceId mover, uint32_t push, StateName waiting = StateName::waitingjar) {
  Piece& m = board.piece(mover);
  if (m.heldPush != push) return;
  m.heldPush = 0;
  if (!m.state || m.state->name != waiting) return;
  m.state = m.restState();
  // The pushed piece may have come to rest on a pad after the move's own
  // recount (a belt carried it there): the hero must not teleport onto it.
  if (m.type == PieceType::character) teleporter::check(board);
}

// The pushed piece stands on a teleporter's pad and the mover pushes it into
// the portal: the mover steps onto the pad and waits there until the piece
// is out at the next pad.
MoveOutcome intoTeleporter(Piece& pushed, Board& board, PieceId moverId, int tx, int ty,
                           Continuation onDone) {
  Piece& mover = board.piece(moverId);
  Teleporter* portal = nullptr;
  for (PieceId id : board.getObjects(tx, ty)) {
    Teleporter* t = board.as<Teleporter>(id);
    // The teleporter's own test, so the mover never waits for a push the
    // teleporter then refuses.
    if (t && t->getEntryDir() == mover.dir && t->canTake(pushed)) {
      portal = t;
      break;
    }
  }
  if (!portal) return MoveOutcome::Refused;
  // The pushed piece's own sound: a gem eater goes in silently.
  if (!pushed.pushSound.empty()) SFX.play(pushed.pushSound);
  mover.heldPush = ++mover.pushCount;
  mover.state =
      std::make_shared<WalkState>(mover, pushed.x, pushed.y, SetBareState{moverId, StateName::waitingforjar});
  portal->push(board, pushed.id, event(pushed.id, "teleported", moverId, double(mover.heldPush), onDone));
  return MoveOutcome::Started;
}

// A piece on its way off the board is not pushed: one falling down a hole,
// or one melting in acid, whose pusher the melt may release before the
// board removes it.
bool leaving(const Piece& piece) {
  return isFalling(piece) || (piece.state && piece.state->name == StateName::done);
}

void arrive(Piece& pushed, Board& board, PieceId mover, uint32_t push) {
  const Continuation letGo = event(pushed.id, "release", mover, double(push));
  bool taken = false;
  for (PieceId id : board.getObjects(pushed.x, pushed.y)) {
    if (id == pushed.id) continue;
    Piece& p = board.piece(id);
    if (!p.has(Hook::Step) || !p.step(board, pushed.id, letGo)) continue;
    taken = true;
    // The acid pool keeps the jar and the release to itself.
    if (p.onStepBlock()) break;
  }
  if (!taken) release(board, mover, push);
}

} // namespace

bool flies(const Board& board, PieceId piece) {
  const auto* m = dynamic_cast<const Monster*>(&board.piece(piece));
  return m && m->fly;
}

namespace jar {

std::pair<int, int> calcPos(const Piece& mover) {
  const int x = int(mover.x), y = int(mover.y);
  switch (mover.dir) {
  case Dir::up:
    return {x, y - 2};
  case Dir::down:
    return {x, y + 2};
  case Dir::right:
    return {x + 2, y};
  case Dir::left:
    return {x - 2, y};
  }
  return {x, y};
}

MoveOutcome push(Piece& pushed, Board& board, PieceId moverId, Continuation onDone) {
  if (leaving(pushed)) return MoveOutcome::Refused;
  Piece& mover = board.piece(moverId);
  const auto [tx, ty] = calcPos(mover);
  const Collision c = board.getColl(tx, ty);
  if (!c.isFree()) {
    if (board.collIs(c, PieceType::teleporter))
      return intoTeleporter(pushed, board, moverId, tx, ty, std::move(onDone));
    // Only a flying eye lets a jar under it, and only one.
    const auto* eye = c.blocker() ? board.as<Monster>(*c.blocker()) : nullptr;
    if (!eye || eye->race != "fleye") return MoveOutcome::Refused;
    for (PieceId id : board.getObjects(tx, ty))
      if (board.piece(id).type == PieceType::jar) return MoveOutcome::Refused;
  }
  for (PieceId id : board.getObjects(pushed.x, pushed.y)) {
    Piece& p = board.piece(id);
    if (p.has(Hook::Leave)) p.leave(board, pushed.id, std::nullopt);
  }
  mover.heldPush = ++mover.pushCount;
  mover.state = std::make_shared<PushState>(mover, pushed.id, pushed.x, pushed.y, std::move(onDone),
                                            event(pushed.id, "arrival", moverId, double(mover.heldPush)));
  return MoveOutcome::Started;
}

bool onPushEvent(Piece& pushed, Board& board, const PieceEvent& e) {
  if (e.event == "arrival") {
    arrive(pushed, board, *e.other, uint32_t(*e.number));
    return true;
  }
  if (e.event == "release") {
    release(board, *e.other, uint32_t(*e.number));
    return true;
  }
  if (e.event == "teleported") {
    release(board, *e.other, uint32_t(*e.number), StateName::waitingforjar);
    e.runThen(board);
    return true;
  }
  return false;
}

} // namespace jar

Jar::Jar(int cx, int cy) : sheet("jar") {
  x = cx;
  y = cy;
  type = PieceType::jar;
  layer = 4;
  offY = -6;
  pushSound = "jar";
  block = true;
  state = bareState(StateName::idle);
  image = sheet.image;
  sheet.add("idle", 1, 1);
  sheet.add("broken", 1, "2-3", 0.05);
}

Hooks Jar::hooks() const {
  return {Hook::Push,         Hook::Enter,    Hook::Attack, Hook::Monsterblock,
          Hook::ApplyEmitter, Hook::GetFrame, Hook::OnEvent};
}

void Jar::update(double dt) {
  updateState(dt);
  if (anim::Animation* a = sheet.animation(animation)) a->update(dt);
  if (emitter && board) emitter->update(*board, dt);
}

void Jar::draw(int px, int py, double tint) {
  const bool hidden = !visible || (state && state->invisible);
  if (!hidden && image) {
    auto& g = platform::get().graphics();
    const ClipRect c = board->clipRect(px, py, 9, 16, 20);
    g.setScissor(int(std::lround(c.x)), int(std::lround(c.y)), int(std::lround(c.w)), int(std::lround(c.h)));
    g.setColor(255, 255, 255, 255);
    sheet.draw(animation, px + offX, py + offY);
    g.clearScissor();
  }
  if (emitter) emitter->draw(px, py, tint);
}

MoveOutcome Jar::doPush(Board& b, PieceId mover, Continuation onDone) {
  return jar::push(*this, b, mover, std::move(onDone));
}

MoveOutcome Jar::doEnter(Board& b, PieceId moverId, Continuation onDone) {
  Piece& mover = b.piece(moverId);
  if (flies(b, moverId)) {
    mover.state = std::make_shared<WalkState>(mover, x, y, std::move(onDone));
    return MoveOutcome::Refused;
  }
  const auto [ax, ay] = jar::calcPos(mover);
  if (b.getColl(ax, ay).isFree()) return jar::push(*this, b, moverId, std::move(onDone));
  mover.state = std::make_shared<JumpState>(mover, x, y, event(id, "landed", moverId, std::nullopt, onDone));
  return MoveOutcome::Started;
}

void Jar::doAttack(PieceId target, std::optional<Continuation> onDone) {
  const Piece& t = board->piece(target);
  state = std::make_shared<JumpState>(*this, t.x, t.y, event(id, "crush", target, std::nullopt, onDone));
}

bool Jar::doMonsterblock(PieceId monster) { return !flies(*board, monster); }

void Jar::doApplyEmitter(std::shared_ptr<Emitter> e, std::optional<PieceId> origin) {
  emitter = e;
  FeedOptions options;
  options.speed = 0.42;
  e->feed(*board, FrameSource{image, getFrame().rect, PieceType::jar}, options);
  state = std::make_shared<Melting>(origin);
}

SheetFrame Jar::doGetFrame() {
  const anim::Animation* a = sheet.animation(animation);
  return {image, a ? a->currentFrame() : anim::Rect{}};
}

void Jar::doOnEvent(Board& b, const PieceEvent& e) {
  if (jar::onPushEvent(*this, b, e)) return;
  if (e.event == "landed") {
    // The mover waits out the break: a held key must not start a move
    // before the jar is gone and the completion has run.
    animation = "broken";
    sheet.animation(animation)->gotoFrame(1);
    offY = -4;
    SFX.play("lockbreaking");
    b.piece(*e.other).state = bareState(StateName::waiting);
    Continuation broken = event(id, "broken", e.other);
    std::get<PieceEvent>(broken.alt).then = e.then;
    b.stage().startTimer(pieceTimerName("jarbreak", id), BREAK_TIME, broken);
  } else if (e.event == "broken") {
    b.removeObject(id);
    Piece& mover = b.piece(*e.other);
    if (mover.state && mover.state->name == StateName::waiting) mover.state = mover.restState();
    e.runThen(b);
  } else if (e.event == "crush") {
    e.runThen(b);
    b.stage().cameraShake(1);
    SFX.play("jarattack");
    const bool hero = b.piece(*e.other).type == PieceType::character;
    b.removeObject(*e.other);
    if (hero) b.stage().onDeath(DeathMode::suicide);
  }
}

void Jar::dumpOwn(Dump& d) const { d.field("animation", animation); }

Made makeJar(const MakeArgs& a) { return a.board.addObject(std::make_unique<Jar>(a.x, a.y)); }

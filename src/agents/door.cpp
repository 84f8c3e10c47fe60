/*
 * Runs the way out of a stage as a chain of states that hand over to each other. A hero facing up
 * enters the door: unlocked, it opens; locked with the key held, the lock breaks and then it
 * opens; without the key, the door shakes and lets the hero go. Once it is open the hero walks in,
 * and the end of that walk sends the exit an event that turns the hero into a vanishing effect
 * carrying the win. Until then the hero is kept waiting, so a state in the chain must either
 * release it or pass it on.
 */
#include "agents/door.h"

#include "agents/emitter.h"
#include "boards/board.h"
#include "boards/dump.h"
#include "boards/stagecontext.h"
#include "game.h"
#include "platform/gfx.h"
#include "platform/platform.h"
#include "sfx.h"
#include "states/walkstate.h"

#include <algorithm>
#include <cmath>

namespace {

// The door opens and the lock breaks over three frame steps in 0.4 s.
int frameAt(double t) { return std::clamp(int(std::floor(3 * t / 0.4)) + 1, 1, 4); }

// A whole-pixel jitter of -1, 0 or 1, as the game draws on a pixel grid.
int jitter(Board& board) { return int(std::floor(board.stage().random() * 3 - 1)); }

const char* const VANISH = "exitvanish";

class DoorShaking : public PieceState {
public:
  explicit DoorShaking(PieceId mover) : PieceState(StateName::shaking), mover(mover) {
    totalTime = Door::SHAKE_TIME;
  }
  PieceId mover;
  bool hasUpdate() const override { return true; }
  void update(Piece& door, double dt) override {
    time += dt;
    if (time < totalTime) {
      door.offX = jitter(*door.board);
      return;
    }
    door.offX = door.offY = 0;
    // Hands control back: `shake` set this hero to waiting, and nothing else in the door wakes it
    // after a refusal.
    door.board->piece(mover).state = bareState(StateName::idle);
    ended = done = true;
  }

protected:
  std::shared_ptr<PieceState> cloneImpl() const override { return std::make_shared<DoorShaking>(*this); }
  void dumpOwn(Dump& d) const override { d.field("mover", mover); }
  void ownRefs(std::vector<PieceId>& out) const override { out.push_back(mover); }
};

class DoorUnlocking : public PieceState {
public:
  explicit DoorUnlocking(PieceId mover) : PieceState(StateName::unlocking), mover(mover) {
    totalTime = Door::UNLOCK_TIME;
  }
  PieceId mover;
  // The lock's own clock: 0 until the jitter ends.
  double lockTime = 0;
  bool hasUpdate() const override { return true; }
  void update(Piece& piece, double dt) override {
    // Only onUnlock creates this state, and it puts it on its own Door, so the cast holds.
    auto& door = static_cast<Door&>(piece);
    time += dt;
    // Three phases: the lock jitters, then its break plays on lockTime, counted from the end of
    // the jitter, then the lock is gone and the exit opens.
    if (time <= Door::JITTER_TIME) {
      door.jitterX = jitter(*door.board);
      door.jitterY = jitter(*door.board);
      return;
    }
    if (time <= totalTime) {
      lockTime = time - Door::JITTER_TIME;
      return;
    }
    time = totalTime;
    lockTime = totalTime - Door::JITTER_TIME;
    done = true;
    door.locked = false;
    // Must stay last: openExit replaces the door's state, which is this object, so no member may
    // be touched after it.
    openExit(*door.board, door.id, mover);
  }

protected:
  std::shared_ptr<PieceState> cloneImpl() const override { return std::make_shared<DoorUnlocking>(*this); }
  void dumpOwn(Dump& d) const override { d.field("mover", mover).field("lockTime", lockTime); }
  void ownRefs(std::vector<PieceId>& out) const override { out.push_back(mover); }
};

} // namespace

void Exit::dumpOwn(Dump& d) const { d.field("locked", locked); }

void Exit::doOnEvent(Board& b, const PieceEvent& e) {
  if (e.event != VANISH || !e.other) return;
  Piece& hero = b.piece(*e.other);
  hero.state = bareState(StateName::done);
  SFX.play("doorgoing");
  if (hero.has(Hook::ApplyEmitter)) hero.applyEmitter(std::make_shared<Vanish>(true, Win{}), std::nullopt);
}

void openExit(Board& board, PieceId exitId, PieceId heroId) {
  game.vibrate();
  SFX.play("door");
  board.piece(heroId).state = bareState(StateName::waiting);
  board.piece(exitId).state = std::make_shared<ExitOpening>(heroId);
}

void ExitOpening::update(Piece& exit, double dt) {
  time += dt;
  if (time <= totalTime) return;
  time = totalTime;
  done = ended = true;
  Piece& h = exit.board->piece(hero);
  // The walk ends 0.45 of a cell below the exit's row: for an exit at y 3, at 3.45. The event
  // travels as the walk's continuation and brings control back to Exit::doOnEvent.
  h.state = std::make_shared<WalkState>(h, exit.x, exit.y + 0.45,
                                        PieceEvent{exit.id, VANISH, hero, std::nullopt, {}});
}

void ExitOpening::dumpOwn(Dump& d) const { d.field("hero", hero); }

Door::Door(int cx, int cy, int world)
    : sheet(world >= 4 ? "doorfancy" : "door"), lockSheet("door_lock", 16, 12) {
  x = cx;
  y = cy;
  type = PieceType::end;
  layer = 1;
  state = bareState(StateName::closed);
  image = sheet.image;
}

// The name of the state being left decides: after opening the door rests open, after shaking it
// rests closed. The old state must therefore still be in place when this is called.
StatePtr Door::restState() {
  const bool opened = state && state->name == StateName::opening;
  StatePtr rest = bareState(opened ? StateName::open : StateName::closed);
  rest->time = ExitOpening::TIME;
  return rest;
}

int Door::doorFrame() const {
  if (!state) return 1;
  if (state->name == StateName::open) return 4;
  // At 0 s this is frame 1, at 0.2 s frame 2, and from 0.4 s on frame 4.
  if (state->name == StateName::opening) return frameAt(state->time);
  return 1;
}

int Door::lockFrame() const {
  const auto* u = dynamic_cast<const DoorUnlocking*>(state.get());
  return u ? frameAt(u->lockTime) : 1;
}

void Door::update(double dt) {
  // Comes before the early return, so lock fragments keep flying once the door rests open.
  if (emitter && board) emitter->update(*board, dt);
  if (!state || state->name == StateName::closed || state->name == StateName::open) return;
  updateState(dt);
}

void Door::draw(int px, int py, double tint) {
  auto& g = platform::get().graphics();
  g.setColor(255, 255, 255, 255);
  const auto frameOf = [](const SpriteSheet& s, int n) { return anim::Animation(s.grid.frames(n, 1), 1); };
  if (sheet.image) frameOf(sheet, doorFrame()).draw(*sheet.image, px + offX, py + offY);
  if (locked && lockSheet.image)
    frameOf(lockSheet, lockFrame()).draw(*lockSheet.image, px + jitterX + offX, py + jitterY + offY + 5);
  if (emitter) emitter->draw(px, py, tint);
}

MoveOutcome Door::doEnter(Board& b, PieceId moverId, Continuation) {
  // Only a hero leaves the stage: a monster walking up into it changes nothing.
  Piece& mover = b.piece(moverId);
  if (mover.type != PieceType::character) return MoveOutcome::Refused;
  if (mover.dir != Dir::up) return MoveOutcome::Refused;
  // The exit's move costs no life and gives the monsters no turn: onDone is
  // never run.
  if (!locked) {
    openExit(b, id, moverId);
    return MoveOutcome::Started;
  }
  if (b.stage().hasKey()) {
    onUnlock(moverId);
    return MoveOutcome::Started;
  }
  shake(moverId);
  // Refused, yet the hero is left waiting until the shaking ends.
  return MoveOutcome::Refused;
}

void Door::shake(PieceId mover) {
  game.vibrate();
  SFX.play("doorlocked");
  board->piece(mover).state = bareState(StateName::waiting);
  state = std::make_shared<DoorShaking>(mover);
}

void Door::onUnlock(PieceId mover) {
  Board& b = *board;
  b.stage().cameraShake(1);
  game.vibrate();
  SFX.play("lockbreaking");
  auto explosion = std::make_shared<Explosion>();
  // A visible pixel in the 12 by 12 corner of the lock sheet becomes one particle of its colour;
  // fully transparent ones are skipped. Without the image the unlocking still runs, but adds no
  // fragments.
  if (lockSheet.image) {
    const platform::gfx::Image& lock = *lockSheet.image;
    for (int i = 0; i <= 11; ++i)
      for (int j = 0; j <= 11; ++j) {
        const platform::gfx::Rgba8 p = lock.pixel(i, j);
        if (p.a > 0) explosion->add(b, i, j, {double(p.r), double(p.g), double(p.b)});
      }
  }
  emitter = explosion;
  b.piece(mover).state = bareState(StateName::waiting);
  state = std::make_shared<DoorUnlocking>(mover);
}

void Door::dumpOwn(Dump& d) const {
  Exit::dumpOwn(d);
  d.field("world sheet", sheet.image != nullptr).field("jitterX", jitterX).field("jitterY", jitterY);
}

Made makeExitDoor(const MakeArgs& a) {
  return a.board.addObject(std::unique_ptr<Piece>(new Door(a.x, a.y, int(a.number))));
}

// Places no piece and only sets a flag on an existing exit, so that exit must be made first. A
// reference that does not resolve, or that leads to a piece that is no exit, leaves everything as
// it was.
Made makeLockExit(const MakeArgs& a) {
  if (a.board.resolves(a.other))
    if (auto* e = a.board.as<Exit>(a.other)) e->locked = true;
  return Declined{};
}

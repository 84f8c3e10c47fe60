/*
 * Plays the slime's turn as a chain of states joined by named events. A move stores its reaction
 * in pending and starts the melt; "melted" leaves the acid and starts a slide, which finishes as
 * "slid" and leads to the rise, or as "lunged" and leads to the attack, closed by "ate". The
 * states hold these events as continuations, update makes the slime idle before running one, and
 * doOnEvent starts the next stage. Each stage rewinds its animation first, because the states
 * measure their progress by the frame shown.
 */
#include "agents/monsters/slime.h"

#include "agents/acid.h"
#include "agents/character.h"
#include "agents/hat.h"
#include "boards/dump.h"
#include "platform/gfx.h"
#include "platform/image_cache.h"
#include "platform/platform.h"
#include "sfx.h"

#include <cmath>

namespace {

constexpr double DRAWN_UP = 2;
constexpr double SLIDE_TIME = 0.3;
// Frames count from 1. The melt and rise have four frames, so 4 is their last; in the eleven
// frames of the attack the victim goes at 3 and the state ends at 11.
constexpr int MELTED = 4, RISEN = 4, SWALLOWED = 3, ATE = 11;

// The melt and the rise: over in the first update that finds the animation
// showing its last frame.
class SlimePhase : public PieceState {
public:
  SlimePhase(StateName name, int endFrame, Continuation done) : PieceState(name), endFrame(endFrame) {
    onDone = std::move(done);
  }
  int endFrame;
  bool hasUpdate() const override { return true; }
  // The owner must be a Slime. Its currentAnimation follows the state's name, so while this state
  // runs it is the melt or the rise that is measured.
  void update(Piece& owner, double) override {
    if (static_cast<Slime&>(owner).currentAnimation().position() >= endFrame) ended = true;
  }

protected:
  std::shared_ptr<PieceState> cloneImpl() const override { return std::make_shared<SlimePhase>(*this); }
  void dumpOwn(Dump& d) const override { d.field("endFrame", endFrame); }
};

// Rearing over the victim: it is gone once the slime covers it, and the
// attack is over when the slime has sunk into its husk.
class SlimeAttack : public PieceState {
public:
  SlimeAttack(PieceId victim, Continuation done) : PieceState(StateName::attacking), victim(victim) {
    onDone = std::move(done);
  }
  PieceId victim;
  bool swallowed = false;
  bool hasUpdate() const override { return true; }
  void update(Piece& owner, double) override {
    Board& board = *owner.board;
    const int frame = static_cast<Slime&>(owner).animations.attacking.position();
    // The frame stays at 3 or more for the rest of the attack, so the flag keeps the removal to a
    // single time. At 0.08 s a frame, frame 3 comes after about 0.16 s and frame 11 after about
    // 0.8 s.
    if (!swallowed && frame >= SWALLOWED) {
      swallowed = true;
      Piece& v = board.piece(victim);
      const auto* hero = dynamic_cast<const Character*>(&v);
      const int vx = int(std::lround(v.x)), vy = int(std::lround(v.y));
      board.removeObject(victim);
      if (!hero || !hero->isGirl) board.addObject(std::make_unique<Hat>(vx, vy, StateName::flying));
    }
    if (frame >= ATE) ended = true;
  }

protected:
  std::shared_ptr<PieceState> cloneImpl() const override { return std::make_shared<SlimeAttack>(*this); }
  void dumpOwn(Dump& d) const override { d.field("victim", victim).field("swallowed", swallowed); }
  void ownRefs(std::vector<PieceId>& out) const override { out.push_back(victim); }
};

// The states whose continuation Slime::update runs itself. A new state of the slime's own that
// must report its end has to be listed here, or its event is dropped.
bool ownState(StateName n) {
  return n == StateName::goingdown || n == StateName::goingup || n == StateName::attacking;
}

PieceEvent event(PieceId id, const char* name, std::optional<PieceId> other = std::nullopt) {
  return PieceEvent{id, name, other, std::nullopt, {}};
}

} // namespace

// The initiative starts as 0 here, so setAnimOffset has to wait until the real one is set.
Slime::Slime(int cx, int cy, Board& b, std::string r) : Monster(cx, cy, std::move(r), 0) {
  board = &b;
  image = platform::gfx::cachedImage("assets/sprites/slime.png").value;
  attackImage = platform::gfx::cachedImage("assets/sprites/slimeattack.png").value;
  trailH = platform::gfx::cachedImage("assets/sprites/slimetrail_h.png").value;
  trailV = platform::gfx::cachedImage("assets/sprites/slimetrail_v.png").value;
  walkSound = "slimemovement";
  // 240 by 80 pixels make 15 columns and 5 rows; "ready" fills the whole fifth row.
  const anim::Grid grid(16, 16, 240, 80);
  animations.idle = anim::Animation(grid.frames("1-5", 4), 0.1);
  animations.ready = anim::Animation(grid.frames("1-15", 5), 0.08);
  animations.goingdown = anim::Animation(grid.frames("1-4", 1), 0.07);
  animations.goingup = anim::Animation(grid.frames("1-4", 2), 0.07);
  animations.moving = anim::Animation(grid.frames(2, 3), 0.1);
  animations.dead = anim::Animation(grid.frames(1, 3), 0.1);
  // The attack has its own sheet of eleven frames, 16 wide and 32 tall, so its frames fit no other
  // image.
  animations.attacking = anim::Animation(anim::Grid(16, 32, 176, 32).frames("1-11", 1), 0.08);
}

Hooks Slime::hooks() const {
  return {Hook::React,
          Hook::Move,
          Hook::Attack,
          Hook::Step,
          Hook::Enter,
          Hook::GetAnimation,
          Hook::OnRemoveFromBoard,
          Hook::OnEvent};
}

// With initiative 7, the five idle frames start at 1 + 7 mod 5 = 3 and the fifteen ready frames at
// 8.
void Slime::setAnimOffset() {
  forEachAnimation([this](anim::Animation& a) { monster::setPhase(a, initiative); });
}

// Having no state counts as idle. At rest, a countdown of 3 or 2 shows the calm frames and 1 the
// ready ones, which announce that the next counted move makes it act.
anim::Animation& Slime::currentAnimation() {
  switch (state ? state->name : StateName::idle) {
  case StateName::idle:
    return reaction > 1 ? animations.idle : animations.ready;
  case StateName::goingdown:
    return animations.goingdown;
  case StateName::goingup:
    return animations.goingup;
  case StateName::moving:
    return animations.moving;
  case StateName::attacking:
    return animations.attacking;
  case StateName::dead:
    return animations.dead;
  default:
    return animations.idle;
  }
}

SheetAnimation Slime::doGetAnimation() {
  const bool attackSheet = state && state->name == StateName::attacking;
  return {&currentAnimation(), attackSheet ? attackImage : image};
}

// The countdown restarts even when react then finds no target or path, so a slime that could not
// act waits through a full count again.
std::optional<MonsterReaction> Slime::doReact() {
  if (!countDown()) return std::nullopt;
  return monster::react(*board, *this);
}

void Slime::doMove(const MonsterReaction& r, double) {
  pending = r;
  // The last melt left this animation on frame 4; without the rewind the new phase would end in
  // its first update.
  animations.goingdown.gotoFrame(1);
  SFX.play("slime");
  state = std::make_shared<SlimePhase>(StateName::goingdown, MELTED, event(id, "melted"));
}

// Has to run before the slide starts, while x and y are still the cell being left.
void Slime::leaveAcid() {
  for (PieceId other : board->getObjects(x, y)) {
    const PieceType t = board->piece(other).type;
    if (t == PieceType::device || t == PieceType::button || t == PieceType::acid) return;
  }
  board->addObject(std::make_unique<AcidPool>(int(x), int(y)));
}

void Slime::walk(Dir d, int dx, int dy, Continuation onDone) {
  // The trail spans both cells from the upper or left one.
  PixelPos pos = board->getPos(*this);
  // Going left, dx is -1 and the origin moves 16 pixels to the left cell; going right, the slime's
  // own cell is already the left one.
  if (d == Dir::left || d == Dir::up) {
    pos.x += dx * 16;
    pos.y += dy * 16;
  }
  const bool across = dx != 0;
  const int row = (d == Dir::left || d == Dir::down) ? 1 : 2;
  // Both sheets hold six frames in two rows. Six times 0.055 s is 0.33 s, a little longer than the
  // 0.3 s slide, so the smear does not start over before the slide ends.
  const anim::Grid grid = across ? anim::Grid(32, 16, 192, 32) : anim::Grid(16, 32, 96, 64);
  trail = Trail{across ? trailH : trailV, anim::Animation(grid.frames("1-6", row), 0.055), pos};
  monster::moveto(*board, *this, dx, dy, {SLIDE_TIME, std::move(onDone)});
}

void Slime::moveToCharacter(const MonsterReaction& r) {
  dir = r.dir;
  walk(r.dir, r.offsetX, r.offsetY, event(id, "slid"));
}

// The offset comes from where the target stands after the melt, not from the stored step. A slime
// at (4, 5) with its target at (4, 6) gets dx 0 and dy 1, hence down.
void Slime::attackCharacter(PieceId target) {
  const Piece& t = board->piece(target);
  const int dx = int(t.x - x), dy = int(t.y - y);
  const Dir d = dy != 0 ? (dy > 0 ? Dir::down : Dir::up) : (dx > 0 ? Dir::right : Dir::left);
  walk(d, dx, dy, event(id, "lunged", target));
}

void Slime::doAttack(PieceId target, std::optional<Continuation>) {
  Board& b = *board;
  // Above what it covers; its claim and life are its own still.
  b.relayer(id, 5);
  // A lunge never passes through "slid", so its smear is cleared here.
  trail.reset();
  b.stage().cameraHit();
  SFX.play("slimeattack");
  // Together with DRAWN_UP this starts the tall attack frames 15 pixels above the cell's top.
  offY = -13;
  animations.attacking.gotoFrame(1);
  b.piece(target).state = bareState(StateName::waiting);
  state = std::make_shared<SlimeAttack>(target, event(id, "ate"));
}

void Slime::doOnEvent(Board& b, const PieceEvent& e) {
  if (e.event == "melted") {
    leaveAcid();
    // Without a stored reaction the slime just stays idle, its acid already left.
    if (!pending) return;
    // Copied out before the reset, which would destroy the reaction while it is still needed.
    const MonsterReaction r = *pending;
    pending.reset();
    if (r.attack && r.target)
      attackCharacter(*r.target);
    else
      moveToCharacter(r);
  } else if (e.event == "slid") {
    trail.reset();
    animations.goingup.gotoFrame(1);
    state = std::make_shared<SlimePhase>(StateName::goingup, RISEN, Continuation{});
  } else if (e.event == "lunged") {
    if (e.other) attack(*e.other, std::nullopt);
  } else if (e.event == "ate") {
    b.stage().cameraShake(1);
    monster::reportDeath(b, DeathMode::eaten);
    offY = -1;
    state = bareState(StateName::dead);
  } else {
    Monster::doOnEvent(b, e);
  }
}

bool Slime::doStep(Board& b, PieceId mover, std::optional<Continuation>) {
  monster::meet(b, *this, mover);
  return false;
}

MoveOutcome Slime::doEnter(Board& b, PieceId mover, Continuation onDone) {
  Piece& arriver = b.piece(mover);
  if (arriver.type != PieceType::jar || !arriver.has(Hook::Attack)) return MoveOutcome::Refused;
  arriver.attack(id, onDone);
  return MoveOutcome::Started;
}

void Slime::update(double dt) {
  // Shared so that the state outlives its own update even if that replaces the slime's state.
  StatePtr running = state.share();
  if (running) {
    if (running->hasUpdate()) running->update(*this, dt);
    // A state that was replaced during its update must not end the new one.
    if (state == running && running->ended) {
      const Continuation done = ownState(running->name) ? running->onDone : Continuation{};
      // Idle comes before the continuation, because the event sets the next state: after "melted"
      // that is the slide, and going idle afterwards would wipe it out.
      state = bareState(StateName::idle);
      run(done, *board);
    }
  }
  // Chosen after the state has run, so a stage begun in this update already animates. A phase
  // therefore sees a newly reached last frame only in the next update.
  currentAnimation().update(dt);
  if (trail) trail->animation.update(dt);
}

void Slime::draw(int px, int py, double) {
  if (!visible) return;
  auto& g = platform::get().graphics();
  g.setColor(255, 255, 255, 255);
  // Drawn before the clip is set, since it spans two cells, and at its own stored pixel, so it
  // stays put while the slime slides.
  if (trail && trail->sheet)
    trail->animation.draw(*trail->sheet, trail->pos.x + offX, trail->pos.y - DRAWN_UP + offY);
  const SheetAnimation shown = getAnimation();
  if (!shown.sheet) return;
  const bool clipped = monster::clipToCell(*this, px, py);
  shown.animation->draw(*shown.sheet, px + offX, py - DRAWN_UP + offY);
  if (clipped) g.clearScissor();
}

void Slime::dumpOwn(Dump& d) const {
  Monster::dumpOwn(d);
  // The cast is needed because forEachAnimation hands out mutable references; animText only reads
  // them.
  d.field("animations", monster::animationsText(*const_cast<Slime*>(this)));
  if (trail)
    d.field("trail", monster::animText(trail->animation) + std::to_string(trail->pos.x) + "," +
                         std::to_string(trail->pos.y) + (trail->sheet == trailH ? " h" : " v"));
  if (pending)
    d.field("pending", Dump::id(pending->monster) + " " +
                           (pending->target ? Dump::id(*pending->target) : "-") + " " +
                           dirName(pending->dir) + " " + std::to_string(pending->offsetX) + "," +
                           std::to_string(pending->offsetY) + (pending->attack ? " attack" : ""));
}

void Slime::ownRefs(std::vector<PieceId>& out) const {
  Monster::ownRefs(out);
  if (pending) {
    out.push_back(pending->monster);
    if (pending->target) out.push_back(*pending->target);
  }
}

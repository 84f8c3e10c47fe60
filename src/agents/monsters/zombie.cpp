/*
 * Carries out the zombie's turn, its meals and its two ways of dying. A reaction becomes a step or
 * an attack; an attack freezes the victim, jumps onto its cell, and the "landed" event starts the
 * eating state, which reports a hero's death or removes any other victim. Acid reaches it through
 * doApplyEmitter, which hides it and lets the melt state take it off the board, while a monster or
 * jar arriving on its cell attacks it from doStep. The states work through owner.board, so the
 * zombie must be on a board while they run.
 */
#include "agents/monsters/zombie.h"

#include "agents/nothing.h"
#include "boards/board.h"
#include "boards/dump.h"
#include "boards/emitter.h"
#include "platform/gfx.h"
#include "platform/image_cache.h"
#include "platform/platform.h"
#include "sfx.h"
#include "states/jumpstate.h"

#include <cmath>

namespace {

// Equals the 7 pixels by which clipToCell's window rises above the cell, so the top of a frame
// meets the top of the window.
constexpr double LIFT = 7;
constexpr double BITE = 0.18;
constexpr double MELT = 1;

// Eating its victim: a bite and a hit of the camera every 0.18 s; once the
// time is up a hero is reported dead (the zombie bites on), any other
// victim leaves the board and the zombie is idle again.
class EatingState : public PieceState {
public:
  EatingState(PieceId victim, bool hero) : PieceState(StateName::eating), victim(victim), hero(hero) {
    // At 60 updates a second a bite falls every 11th update, about 0.183 s, which gives two bites
    // before a hero's 0.4 s are up and four within the 0.8 s of another victim.
    totalTime = hero ? 0.4 : 0.8;
  }
  PieceId victim;
  bool hero;
  double bite = 0;
  bool over = false;

  bool hasUpdate() const override { return true; }
  void update(Piece& owner, double dt) override {
    Board& board = *owner.board;
    time += dt;
    bite += dt;
    if (bite > BITE) {
      // From 0, not less the 0.18: bites slow down with the frame rate.
      bite = 0;
      SFX.play("zombiebite");
      board.stage().cameraHit();
    }
    // After a hero's death this state stays in place and its time keeps growing; the flag stops
    // the ending from running again in each later update.
    if (over || time < totalTime) return;
    over = true;
    if (hero) {
      monster::reportDeath(board, DeathMode::eaten);
      return;
    }
    owner.dir = Dir::down;
    owner.state = bareState(StateName::idle);
    board.removeObject(victim);
  }

protected:
  std::shared_ptr<PieceState> cloneImpl() const override { return std::make_shared<EatingState>(*this); }
  void dumpOwn(Dump& d) const override;
  void ownRefs(std::vector<PieceId>& out) const override { out.push_back(victim); }
};

void EatingState::dumpOwn(Dump& d) const {
  d.field("victim", victim).field("hero", hero).field("bite", bite).field("over", over);
}

// Melting: hidden at once while its particles run; after a second the
// particles stay behind on a non-blocking holder, and the pool and the
// zombie leave the board.
class MeltState : public PieceState {
public:
  explicit MeltState(std::optional<PieceId> origin) : PieceState(StateName::done), origin(origin) {}
  std::optional<PieceId> origin;
  bool over = false;

  bool hasUpdate() const override { return true; }
  void update(Piece& owner, double dt) override {
    time += dt;
    if (over || time <= MELT) return;
    over = true;
    Board& board = *owner.board;
    auto holder = std::make_unique<Blocker>(int(std::lround(owner.x)), int(std::lround(owner.y)), true);
    // The holder takes the particles before the zombie goes, and the zombie lets go of them, so
    // they are driven from one piece only.
    holder->emitter = owner.emitter.share();
    owner.emitter.reset();
    board.addObject(std::move(holder));
    if (origin) board.removeObject(*origin);
    // Comes last because the lines above still read the owner's position and emitter.
    board.removeObject(owner.id);
  }

protected:
  std::shared_ptr<PieceState> cloneImpl() const override { return std::make_shared<MeltState>(*this); }
  void dumpOwn(Dump& d) const override { d.field("origin", origin).field("over", over); }
  void ownRefs(std::vector<PieceId>& out) const override {
    if (origin) out.push_back(*origin);
  }
};

} // namespace

Zombie::Zombie(int cx, int cy, Board& b, std::string r) : Monster(cx, cy, std::move(r), 0) {
  board = &b;
  image = platform::gfx::cachedImage("assets/sprites/zombie.png").value;
  walkSound = "zombiewalk";
  // Twelve columns and five rows: one row for each facing, in dirRow's order, and the fifth for
  // eating and lying, which have no facing.
  const anim::Grid grid(16, 16, 192, 80);
  for (Dir d : {Dir::up, Dir::down, Dir::left, Dir::right}) {
    // The facing's value is the index into the arrays of four, here and in currentAnimation, so
    // the four directions must number 0 to 3.
    const size_t i = size_t(d);
    animations.idle[i] = anim::Animation(grid.frames("5-8", monster::dirRow(d)), 0.175);
    animations.ready[i] = anim::Animation(grid.frames("9-12", monster::dirRow(d)), 0.1);
    animations.walk[i] = anim::Animation(grid.frames("1-2", monster::dirRow(d)), 0.16);
    animations.jumping[i] = anim::Animation(grid.frames(2, monster::dirRow(d)), 0.1);
  }
  animations.eating = anim::Animation(grid.frames("1-2", 5), 0.1);
  animations.lying = anim::Animation(grid.frames("3-4", 5), 0.1);
}

Hooks Zombie::hooks() const {
  return {Hook::React,  Hook::Move,         Hook::Attack,       Hook::Step,
          Hook::Enter,  Hook::ApplyEmitter, Hook::GetAnimation, Hook::OnRemoveFromBoard,
          Hook::OnEvent};
}

void Zombie::setAnimOffset() {
  forEachAnimation([this](anim::Animation& a) { monster::setPhase(a, initiative); });
}

// A state without a case of its own, such as waiting or done, shows the resting frames of the
// facing; these turn to the ready ones when the countdown is at 1.
anim::Animation& Zombie::currentAnimation() {
  const size_t d = size_t(dir);
  switch (state ? state->name : StateName::idle) {
  case StateName::moving:
    return animations.walk[d];
  case StateName::jumping:
    return animations.jumping[d];
  case StateName::eating:
    return animations.eating;
  case StateName::lying:
    return animations.lying;
  default:
    return reaction > 1 ? animations.idle[d] : animations.ready[d];
  }
}

SheetAnimation Zombie::doGetAnimation() { return {&currentAnimation(), image}; }

std::optional<MonsterReaction> Zombie::doReact() {
  // From a countdown of 3, two counted moves give nothing and the third asks for a target.
  if (!countDown()) return std::nullopt;
  return monster::react(*board, *this);
}

void Zombie::doMove(const MonsterReaction& r, double) { monster::moveOrAttack(*this, r); }

void Zombie::doAttack(PieceId target, std::optional<Continuation>) {
  Board& b = *board;
  attacking = target;
  Piece& victim = b.piece(target);
  // The mark makes a zombie victim ignore arrivals in its doStep, so it does not strike back at
  // the one landing on it.
  if (auto* m = dynamic_cast<Monster*>(&victim)) m->underAttack = true;
  SFX.play("zombieattack");
  // The bare state replaces whatever the victim was doing, so it holds still for the jump.
  victim.state = bareState(StateName::waiting);
  // Ours: in one column, "down" unless the victim stands above.
  if (victim.x == x)
    dir = victim.y < y ? Dir::up : Dir::down;
  else
    dir = victim.x > x ? Dir::right : Dir::left;
  // The victim's id travels in the event, and doOnEvent takes it from there when the jump ends.
  state = std::make_shared<JumpState>(*this, victim.x, victim.y,
                                      PieceEvent{id, "landed", target, std::nullopt, {}},
                                      JumpOptions{.silent = true});
}

// "landed" is the one event handled here; the rest, "onstep" among them, must reach Monster or the
// step hooks would not run.
void Zombie::doOnEvent(Board& b, const PieceEvent& event) {
  if (event.event != "landed") {
    Monster::doOnEvent(b, event);
    return;
  }
  if (!event.other) return;
  Piece& victim = b.piece(*event.other);
  // The victim is laid down and drawn 3 pixels lower. Its type then settles the meal: a hero's
  // ends in a death report, any other's in removal.
  victim.state = bareState(StateName::lying);
  victim.offY = 3;
  state = std::make_shared<EatingState>(*event.other, victim.type == PieceType::character);
}

// A hero is dealt with first, so walking into a zombie starts an attack even when the zombie is
// itself being eaten. The answer is false on every path.
bool Zombie::doStep(Board& b, PieceId mover, std::optional<Continuation>) {
  Piece& arriver = b.piece(mover);
  if (arriver.type == PieceType::character) {
    attack(mover, std::nullopt);
    return false;
  }
  if (arriver.type != PieceType::monster && arriver.type != PieceType::jar) return false;
  if (underAttack || (state && state->name == StateName::falling)) return false;
  // A zombie struck while it holds a victim takes that victim off the board first, so it is not
  // left lying there with nobody to finish it.
  if (attacking) {
    const PieceId victim = *attacking;
    attacking.reset();
    b.removeObject(victim);
  }
  if (arriver.has(Hook::Attack)) arriver.attack(id, std::nullopt);
  return false;
}

// Only a jar able to attack may enter. Its attack carries onDone along, so nothing is completed
// here.
MoveOutcome Zombie::doEnter(Board& b, PieceId mover, Continuation onDone) {
  Piece& arriver = b.piece(mover);
  if (arriver.type != PieceType::jar || !arriver.has(Hook::Attack)) return MoveOutcome::Refused;
  arriver.attack(id, onDone);
  return MoveOutcome::Started;
}

void Zombie::doApplyEmitter(std::shared_ptr<Emitter> e, std::optional<PieceId> origin) {
  // Taken before the state changes, because currentAnimation depends on it: a zombie caught in
  // mid-step would otherwise melt from a resting frame.
  const FrameSource source{image, currentAnimation().currentFrame(), PieceType::monster};
  visible = false;
  state = std::make_shared<MeltState>(origin);
  emitter = std::move(e);
  FeedOptions options;
  options.speed = 0.42;
  if (emitter && board) emitter->feed(*board, source, options);
}

void Zombie::update(double dt) {
  // The particles advance before the state, which may hand them to the holder in this same update.
  if (emitter && board) emitter->update(*board, dt);
  updateState(dt);
  currentAnimation().update(dt);
}

void Zombie::draw(int px, int py, double tint) {
  if (visible && image) {
    auto& g = platform::get().graphics();
    g.setColor(255, 255, 255, 255);
    const bool clipped = monster::clipToCell(*this, px, py);
    currentAnimation().draw(*image, px + offX, py - LIFT + offY);
    if (clipped) g.clearScissor();
  }
  // Outside the visibility test, since a melting zombie is hidden while its particles show, and
  // after the clip is cleared, so they may spread beyond the cell.
  if (emitter) emitter->draw(px, py, tint);
}

void Zombie::dumpOwn(Dump& d) const {
  Monster::dumpOwn(d);
  d.field("foot", foot).field("attacking", attacking);
  d.field("animations", monster::animationsText(*const_cast<Zombie*>(this)));
}

// Passes on the piece ids held here; the running state lists its own victim or pool separately.
void Zombie::ownRefs(std::vector<PieceId>& out) const {
  Monster::ownRefs(out);
  if (attacking) out.push_back(*attacking);
}

/*
 * Runs a flying monster from its countdown to the removal of its victim. An attack goes through
 * doMove to doAttack, which installs Swoop; Swoop calls carry, and carry installs Carry, which
 * takes both pieces off the board. A piece that enters the eye's cell is slid onto it and then
 * attacked through the "caught" event. update has to run the state before the animation, as the
 * state decides which animation is current.
 */
#include "agents/monsters/fleye.h"

#include "agents/character.h"
#include "agents/hat.h"
#include "boards/board.h"
#include "boards/dump.h"
#include "platform/gfx.h"
#include "platform/image_cache.h"
#include "platform/platform.h"
#include "sfx.h"
#include "states/walkstate.h"

#include <cmath>
#include <utility>

namespace {

constexpr double LIFT = 7;
constexpr double SWOOP_TIME = 0.5, CARRY_TIME = 1;
constexpr double REACH = 18;

// The swoop: the eye draws back, then lunges 18 pixels at the target,
// shaking a little, and carries it off.
class Swoop : public PieceState {
public:
  explicit Swoop(PieceId target) : PieceState(StateName::attacking), target(target) {}
  PieceId target;
  bool hasUpdate() const override { return true; }
  // The lunge follows d = u(u - 0.65) / 0.35, with u from 0 to 1 over half a second. It is lowest
  // at u = 0.325, about -0.30, so the eye backs off some 5 pixels; at u = 1 it is 1, the full
  // reach. A target on the eye's own cell gives dx = dy = 0, which leaves just the shaking.
  void update(Piece& eye, double dt) override {
    Board& board = *eye.board;
    time += dt;
    const double u = 2 * time;
    const double d = u * (u - 0.65) / 0.35;
    const Piece& t = board.piece(target);
    const double dx = t.x - eye.x, dy = t.y - eye.y;
    eye.offX = std::floor(REACH * dx * d + 2 * board.stage().random());
    eye.offY = std::floor(Fleye::REST_OFFY + REACH * dy * d + 2 * board.stage().random());
    // carry() puts another state in the eye's slot, so nothing of this one may be touched after
    // the call.
    if (time > SWOOP_TIME) static_cast<Fleye&>(eye).carry(target);
  }

protected:
  std::shared_ptr<PieceState> cloneImpl() const override { return std::make_shared<Swoop>(*this); }
  void ownRefs(std::vector<PieceId>& out) const override { out.push_back(target); }
  void dumpOwn(Dump& d) const override { d.field("target", target); }
};

// Rising off the stage with the victim hanging below, toward the hat's
// column; then both are gone and a hero's hat falls from the sky.
class Carry : public PieceState {
public:
  Carry(PieceId target, std::optional<std::pair<int, int>> hat, int hX, double x0)
      : PieceState(StateName::carrying), target(target), hat(hat), hX(hX), x0(x0) {}
  PieceId target;
  std::optional<std::pair<int, int>> hat;
  int hX;
  double x0;
  bool wingArmed = true;
  bool gone = false;

  bool hasUpdate() const override { return true; }
  // Both pieces share one path: p is time to the power 1.75, about 0.30 at half a second and 1 at
  // the end, so the climb speeds up. The victim hangs 16 pixels lower and so starts level with its
  // own cell.
  void update(Piece& owner, double dt) override {
    if (gone) return;
    auto& eye = static_cast<Fleye&>(owner);
    Board& board = *eye.board;
    time += dt;
    // Fleye::update works the shadow out again just before it runs the state, so it has to be
    // cleared here on each update.
    eye.castshadow = false;
    const double p = std::pow(time, 1.75);
    eye.offX = std::floor((hX - x0 - 1) * 16 * p);
    eye.offY = std::floor(-16 - (board.stage().cameraY() + 108) * p);
    Piece& victim = board.piece(target);
    victim.offX = eye.offX;
    victim.offY = eye.offY + 16;
    const int frame = eye.animations.carrying.position();
    // Frame 3 may last over several updates; the flag lets it sound once, and frame 1 arms it for
    // the next beat.
    if (frame == 1) wingArmed = true;
    if (frame == 3 && wingArmed) {
      wingArmed = false;
      SFX.play("fleyewing");
    }
    if (time <= CARRY_TIME) return;
    gone = true;
    const bool heroVictim = victim.type == PieceType::character;
    const auto* hero = dynamic_cast<const Character*>(&victim);
    board.removeObject(target);
    board.removeObject(eye.id);
    if (!heroVictim) return;
    // Without a place for the hat, or with the girl as victim, no hat falls, but the death is
    // still reported.
    if (hat && !(hero && hero->isGirl))
      board.addObject(std::make_unique<Hat>(hat->first, hat->second, StateName::falling));
    monster::reportDeath(board, DeathMode::carrying);
  }

protected:
  std::shared_ptr<PieceState> cloneImpl() const override { return std::make_shared<Carry>(*this); }
  void ownRefs(std::vector<PieceId>& out) const override { out.push_back(target); }
  void dumpOwn(Dump& d) const override {
    d.field("target", target)
        .field("hX", hX)
        .field("x0", x0)
        .field("wingArmed", wingArmed)
        .field("gone", gone);
    if (hat) d.field("hat", std::to_string(hat->first) + "," + std::to_string(hat->second));
  }
};

} // namespace

Fleye::Fleye(int cx, int cy, Board& b, std::string r) : Monster(cx, cy, std::move(r), 0) {
  board = &b;
  image = platform::gfx::cachedImage("assets/sprites/fleye.png").value;
  shadowImage = platform::gfx::cachedImage("assets/sprites/fleye_shadow.png").value;
  // Opens tiles 8 and 9 and jar cells to the path search, and keeps onstep() from running step
  // hooks under the eye.
  fly = true;
  layer = 6;
  offY = REST_OFFY;
  walkSound = "fleyemovement";
  const anim::Grid grid(16, 32, 192, 160);
  for (Dir d : {Dir::up, Dir::down, Dir::left, Dir::right}) {
    animations.idle[size_t(d)] = anim::Animation(grid.frames("1-6", monster::dirRow(d)), 0.1);
    animations.ready[size_t(d)] = anim::Animation(grid.frames("7-12", monster::dirRow(d)), 0.05);
  }
  animations.attacking = anim::Animation(grid.frames("1-6", 5), 0.05);
  animations.carrying = anim::Animation(grid.frames("1-6", 5), 0.035);
  castshadow = monster::getCastShadow(b, *this);
}

Hooks Fleye::hooks() const {
  return {Hook::React,  Hook::Move,         Hook::Attack,       Hook::Step,
          Hook::Enter,  Hook::Monsterblock, Hook::GetAnimation, Hook::OnRemoveFromBoard,
          Hook::OnEvent};
}

// Call it after the initiative is set, which the constructor leaves at 0. With initiative 8 a
// six-frame animation starts at frame 1 + 8 % 6 = 3.
void Fleye::setAnimOffset() {
  forEachAnimation([this](anim::Animation& a) { monster::setPhase(a, initiative); });
}

anim::Animation& Fleye::currentAnimation() {
  const size_t d = size_t(dir);
  switch (state ? state->name : StateName::idle) {
  case StateName::idle:
    // The faster ready wings show during the last wait, when the next countDown() call will fire.
    return reaction > 1 ? animations.idle[d] : animations.ready[d];
  case StateName::attacking:
    return animations.attacking;
  case StateName::carrying:
    return animations.carrying;
  default:
    return animations.idle[d];
  }
}

SheetAnimation Fleye::doGetAnimation() { return {&currentAnimation(), image}; }

std::optional<MonsterReaction> Fleye::doReact() {
  // The countdown starts over even if react() then finds nothing to do, so a fruitless turn costs
  // another three calls.
  if (!countDown()) return std::nullopt;
  return monster::react(*board, *this);
}

void Fleye::doMove(const MonsterReaction& r, double) { monster::moveOrAttack(*this, r); }

void Fleye::doAttack(PieceId target, std::optional<Continuation>) {
  if (isAttacking) return;
  SFX.play("fleyeattack");
  isAttacking = true;
  Piece& victim = board->piece(target);
  // No longer idle, a monster victim gets nothing from react() and plans no step of its own.
  victim.state = bareState(StateName::waiting);
  // A hero clips through its own scissor, which the carry clears.
  if (auto* m = dynamic_cast<Monster*>(&victim)) m->noScissor = true;
  state = std::make_shared<Swoop>(target);
}

void Fleye::carry(PieceId target) {
  Board& b = *board;
  // Kept before x moves to the victim's column, since Carry measures the sideways drift from the
  // old one.
  const double x0 = x;
  const std::optional<std::pair<int, int>> hat = getHatPos(b);
  int hX;
  if (hat) {
    hX = hat->first;
  } else {
    const int w = b.map ? b.map->width() : b.collGrid.width();
    // A column from 1 to w: with w = 8 a random 0.5 gives 1 + 4 = 5, and min() keeps a draw that
    // reaches w inside the board.
    hX = 1 + std::min(w - 1, int(std::floor(b.stage().random() * w)));
  }
  Piece& victim = b.piece(target);
  victim.dir = hX > victim.x ? Dir::right : Dir::left;
  victim.scissor = false;
  victim.state = bareState(StateName::carried);
  // The eye takes over the victim's cell below, so the lunge's offset must go or it would be added
  // on top.
  offX = 0;
  offY = REST_OFFY;
  x = victim.x;
  y = victim.y;
  state = std::make_shared<Carry>(target, hat, hX, x0);
}

void Fleye::doOnEvent(Board& b, const PieceEvent& e) {
  if (e.event == "caught") {
    if (e.other) attack(*e.other, std::nullopt);
  } else {
    Monster::doOnEvent(b, e);
  }
}

bool Fleye::doStep(Board& b, PieceId mover, std::optional<Continuation>) {
  monster::meet(b, *this, mover);
  return false;
}

// For a monster that came through moveto() the slide set here is replaced at once by its own step,
// and doStep settles the meeting unless the arrival flies.
MoveOutcome Fleye::doEnter(Board& b, PieceId mover, Continuation) {
  Piece& arriver = b.piece(mover);
  if (arriver.type != PieceType::character && arriver.type != PieceType::monster) return MoveOutcome::Refused;
  // The mover's completion is dropped: the carry reports the death, and a
  // completed move would charge the hero and report it eaten first.
  WalkOptions slide;
  slide.state = StateName::sliding;
  arriver.state =
      std::make_shared<WalkState>(arriver, x, y, PieceEvent{id, "caught", mover, std::nullopt, {}}, slide);
  return MoveOutcome::Started;
}

void Fleye::update(double dt) {
  if (board && board->isOnBoard(id)) castshadow = monster::getCastShadow(*board, *this);
  updateState(dt);
  currentAnimation().update(dt);
}

void Fleye::draw(int px, int py, double) {
  if (!visible || !image) return;
  auto& g = platform::get().graphics();
  g.setColor(255, 255, 255, 255);
  const anim::Animation& a = currentAnimation();
  if (castshadow && shadowImage) a.draw(*shadowImage, px + offX, py - LIFT + offY);
  a.draw(*image, px + offX, py - LIFT + offY);
}

void Fleye::dumpOwn(Dump& d) const {
  Monster::dumpOwn(d);
  d.field("castshadow", castshadow).field("isAttacking", isAttacking);
  d.field("animations", monster::animationsText(*const_cast<Fleye*>(this)));
}

/*
 * Moves a hopping monster that eats by landing. A reaction or a push that finds something edible
 * leads to doAttack, which starts a jump; its "landed" event comes back to doOnEvent, where the
 * target and other food on the landing cell are taken off the board. Other pushes and their events
 * go to the jar functions. The balloon runs on its own timer beside this and changes nothing in
 * play.
 */
#include "agents/monsters/gemeater.h"

#include "agents/jar.h"
#include "boards/board.h"
#include "boards/dump.h"
#include "platform/gfx.h"
#include "platform/image_cache.h"
#include "platform/platform.h"
#include "sfx.h"
#include "states/fallingstate.h"
#include "states/jumpstate.h"

#include <cmath>

namespace {

constexpr double LIFT = 7;
constexpr double BALLOON_UP = 20;

const PieceType FOOD[] = {PieceType::collectable};
const PieceType FOES[] = {PieceType::character, PieceType::monster};

bool edible(PieceType t) {
  return t == PieceType::collectable || t == PieceType::character || t == PieceType::monster;
}

} // namespace

GemEater::GemEater(int cx, int cy, Board& b, std::string r) : Monster(cx, cy, std::move(r), 0) {
  board = &b;
  image = platform::gfx::cachedImage("assets/sprites/gemeater.png").value;
  balloonImage = platform::gfx::cachedImage("assets/sprites/balloon.png").value;
  timerImage = platform::gfx::cachedImage("assets/sprites/timer.png").value;
  movestate = MoveState::jump;
  jumpSound = "jumptim";
  picture = anim::Animation(anim::Grid(16, 16, 16, 16).frames(1, 1), 0.1);
  showBalloon();
}

Hooks GemEater::hooks() const {
  return {Hook::React,
          Hook::Move,
          Hook::Attack,
          Hook::Step,
          Hook::Push,
          Hook::GetAnimation,
          Hook::OnRemoveFromBoard,
          Hook::OnEvent};
}

// Reads reaction, so that must already hold its starting value: 3 puts the digit's cell at 0, 1
// puts it at 32. Five frames of 0.22 make up the 1.1 seconds of BALLOON_TIME, and the digit comes
// in at 0.66, as the fourth frame begins.
void GemEater::showBalloon() {
  Balloon b;
  b.animation = anim::Animation(anim::Grid(16, 16, 80, 16).frames("1-5", 1), 0.22);
  b.animation.gotoFrame(1);
  b.digitX = (3 - reaction) * 16;
  balloon = b;
}

std::optional<MonsterReaction> GemEater::doReact() {
  if (!countDown()) return std::nullopt;
  std::optional<MonsterReaction> gem = monster::react(*board, *this, FOOD);
  std::optional<MonsterReaction> hostile = monster::react(*board, *this, FOES);
  // A foe right beside it comes before a gem; one further off is followed just when react() yields
  // no gem.
  if (hostile && hostile->attack) return hostile;
  if (gem) return gem;
  return hostile;
}

void GemEater::doMove(const MonsterReaction& r, double) { monster::moveOrAttack(*this, r); }

void GemEater::doAttack(PieceId target, std::optional<Continuation>) {
  SFX.play("zombieattack");
  const Piece& t = board->piece(target);
  state = std::make_shared<JumpState>(*this, t.x, t.y, PieceEvent{id, "landed", target, std::nullopt, {}});
}

void GemEater::doOnEvent(Board& b, const PieceEvent& e) {
  if (jar::onPushEvent(*this, b, e)) return;
  if (e.event != "landed") {
    Monster::doOnEvent(b, e);
    return;
  }
  if (!e.other) return;
  const PieceId target = *e.other;
  const bool hero = b.piece(target).type == PieceType::character;
  // Something else may have taken it meanwhile; then its death is told.
  const bool there = b.isOnBoard(target);
  if (there) b.removeObject(target);
  // The sweep takes monsters and collectables on the landing cell but leaves a hero who was not
  // the target. A removal can take further pieces with it, such as a monster's claim, hence the
  // check on each.
  for (PieceId other : b.getObjects(x, y)) {
    if (other == id || !b.isOnBoard(other)) continue;
    const PieceType t = b.piece(other).type;
    if (t == PieceType::monster || t == PieceType::collectable) b.removeObject(other);
  }
  if (hero && there) monster::reportDeath(b, DeathMode::eaten);
}

bool GemEater::doStep(Board& b, PieceId mover, std::optional<Continuation>) {
  monster::meet(b, *this, mover);
  return false;
}

MoveOutcome GemEater::doPush(Board& b, PieceId mover, Continuation onDone) {
  // On its way down a hole it neither moves nor jumps out after food.
  if (isFalling(*this)) return MoveOutcome::Refused;
  const auto [ax, ay] = jar::calcPos(b.piece(mover));
  for (PieceId other : b.getObjects(ax, ay, true))
    if (edible(b.piece(other).type)) {
      // When the push turns into an attack, onDone is dropped and the pusher is refused; otherwise
      // jar::push takes it over.
      attack(other, std::nullopt);
      return MoveOutcome::Refused;
    }
  return jar::push(*this, b, mover, std::move(onDone));
}

void GemEater::update(double dt) {
  updateState(dt);
  if (!balloon) return;
  // The time runs on in any state, though the balloon is drawn just in idle.
  balloon->balloontimer += dt;
  balloon->animation.update(dt);
  if (balloon->balloontimer > BALLOON_TIME) balloon.reset();
}

void GemEater::draw(int px, int py, double) {
  if (!visible || !image) return;
  auto& g = platform::get().graphics();
  g.setColor(255, 255, 255, 255);
  // The clip must end before the balloon is drawn, which starts 20 pixels above the cell and could
  // be cut off.
  const bool clipped = monster::clipToCell(*this, px, py);
  picture.draw(*image, px + offX, py - LIFT + offY);
  if (clipped) g.clearScissor();
  if (!balloon || !state || state->name != StateName::idle || !balloonImage) return;
  balloon->animation.draw(*balloonImage, px, py - BALLOON_UP);
  if (balloon->balloontimer >= DIGIT_TIME && timerImage)
    g.draw(*timerImage, platform::gfx::Quad{float(balloon->digitX), 0, 16, 16}, float(px),
           float(py - BALLOON_UP));
}

void GemEater::dumpOwn(Dump& d) const {
  Monster::dumpOwn(d);
  if (balloon)
    d.field("balloon", monster::animText(balloon->animation))
        .field("balloontimer", balloon->balloontimer)
        .field("digitX", balloon->digitX);
}

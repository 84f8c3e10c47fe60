#include "agents/character.h"

#include "agents/emitter.h"
#include "boards/board.h"
#include "boards/dump.h"
#include "boards/makers.h"
#include "boards/stagecontext.h"
#include "platform/gfx.h"
#include "platform/image_cache.h"
#include "platform/platform.h"
#include "states/expelledstate.h"
#include "states/idlestate.h"

#include <cmath>
#include <stdexcept>

namespace {

using platform::gfx::Image;

// Rows of the main sheet and of the idle sheet, by Dir (up, down, left, right).
constexpr std::array<int, 4> MAIN_ROW = {2, 1, 4, 3};
constexpr std::array<int, 4> IDLE_ROW = {3, 2, 4, 1};

const char* const SPRITES = "assets/sprites/";

} // namespace

Character::Result Character::make(const std::string& sprite, int x, int y, Board& board) {
  auto sheet = platform::gfx::cachedImage(SPRITES + sprite + ".png");
  if (!sheet.ok()) return {nullptr, sheet.error};
  auto idle = platform::gfx::cachedImage(SPRITES + sprite + "_idle.png");
  if (!idle.ok()) return {nullptr, idle.error};
  return make(sprite, x, y, board, sheet.value, idle.value);
}

Character::Result Character::make(const std::string& sprite, int x, int y, Board& board,
                                  std::shared_ptr<const Image> sheet,
                                  std::shared_ptr<const Image> idleSheet) {
  std::unique_ptr<Character> c(new Character());
  c->sprite = sprite;
  c->type = PieceType::character;
  c->x = x;
  c->y = y;
  c->layer = 4;
  c->layerOffset = 0;
  c->board = &board;
  c->block = true;
  c->scissor = true;
  c->dir = Dir::down;
  c->isGirl = sprite == "jess";
  c->walkSound = "step";
  c->image = sheet;
  c->idleImage = idleSheet;

  const std::string mainName = SPRITES + sprite + ".png";
  const std::string idleName = SPRITES + sprite + "_idle.png";
  if (sheet->width() < 64 || sheet->height() < 80)
    return {nullptr, mainName + ": " + std::to_string(sheet->width()) + " by " +
                         std::to_string(sheet->height()) + " is smaller than 4 by 5 frames of 16"};
  const IdleTable& table = c->isGirl ? jessmatrix : timmatrix;
  int needed = 0;
  for (const auto& seg : table)
    needed = std::max({needed, seg.first, seg.last});
  const int idleFrames = idleSheet->width() / 16;
  if (idleFrames < needed || idleSheet->height() < 64)
    return {nullptr, idleName + ": " + std::to_string(idleFrames) +
                         " frames in 4 rows, the idle table needs " + std::to_string(needed)};

  const anim::Grid main(16, 16, sheet->width(), sheet->height());
  const anim::Grid idle(16, 16, idleSheet->width(), idleSheet->height());
  const std::string allIdle = "1-" + std::to_string(idleFrames);
  Animations& a = c->animations;
  for (size_t d = 0; d < 4; ++d) {
    const int row = MAIN_ROW[d];
    a.idle[d] = anim::Animation(idle.frames(allIdle, IDLE_ROW[d]), IDLE_FRAME);
    a.jumping[d] = anim::Animation(main.frames(2, row), 1);
    a.movingRightfoot[d] = anim::Animation(main.frames("1-2", row), WALK_FRAME);
    a.movingLeftfoot[d] = anim::Animation(main.frames("3-4", row), WALK_FRAME);
    a.sliding[d] = anim::Animation(main.frames(1, row), 1);
    a.done[d] = a.sliding[d];
    // Carried faces left or right only; up and down keep the standing frame.
    a.carried[d] = Dir(d) == Dir::right  ? anim::Animation(main.frames(3, 5), 1)
                   : Dir(d) == Dir::left ? anim::Animation(main.frames(4, 5), 1)
                                         : a.sliding[d];
  }
  a.lying = anim::Animation(main.frames("1-2", 5), LYING_FRAME);
  c->state = std::make_shared<IdleState>(*c);
  return {std::move(c), ""};
}

anim::Animation& Character::currentAnimation() {
  const size_t d = size_t(dir);
  const StateName n = state ? state->name : StateName::idle;
  switch (n) {
  case StateName::moving:
  case StateName::pushing:
    return foot == Foot::right ? animations.movingRightfoot[d] : animations.movingLeftfoot[d];
  case StateName::jumping:
    return animations.jumping[d];
  case StateName::lying:
    return animations.lying;
  case StateName::carried:
    return animations.carried[d];
  case StateName::sliding:
    return animations.sliding[d];
  case StateName::done:
    return animations.done[d];
  default:
    return animations.idle[d];
  }
}

const Image& Character::currentSheet() const {
  const StateName n = state ? state->name : StateName::idle;
  switch (n) {
  case StateName::moving:
  case StateName::pushing:
  case StateName::jumping:
  case StateName::lying:
  case StateName::carried:
  case StateName::sliding:
  case StateName::done:
    return *image;
  default:
    return *idleImage;
  }
}

SheetAnimation Character::doGetAnimation() {
  const anim::Animation& a = currentAnimation();
  const Image& sheet = currentSheet();
  return {&a, &sheet == idleImage.get() ? idleImage : image};
}

void Character::update(double dt) {
  if (emitter && board) emitter->update(*board, dt);
  if (!state || !state->hasUpdate()) return;
  updateState(dt);
  currentAnimation().update(dt);
}

void Character::draw(int x, int y, double tint) {
  auto& g = platform::get().graphics();
  const bool hidden = state && (state->name == StateName::done || state->invisible);
  if (!hidden) {
    g.setColor(255, 255, 255, 255);
    if (scissor) {
      const ClipRect c = board->clipRect(x, y, LIFT, CLIP_W, CLIP_H);
      g.setScissor(int(std::lround(c.x)), int(std::lround(c.y)), int(std::lround(c.w)),
                   int(std::lround(c.h)));
    }
    currentAnimation().draw(currentSheet(), x + offX, y - LIFT + offY, r);
    if (scissor) g.clearScissor();
  }
  if (emitter) emitter->draw(x, y, tint);
}

Hooks Character::hooks() const {
  return {Hook::Step, Hook::Attack, Hook::ApplyEmitter, Hook::OnMovementDone, Hook::GetAnimation};
}

StatePtr Character::restState() { return std::make_shared<IdleState>(*this); }

bool Character::doStep(Board& b, PieceId mover, std::optional<Continuation>) {
  Piece& m = b.piece(mover);
  if (m.has(Hook::Attack)) m.attack(id, std::nullopt);
  return true;
}

void Character::doAttack(PieceId target, std::optional<Continuation>) {
  Board& b = *board;
  state = std::make_shared<ExpelledState>(*this, +1, ReportDeath{DeathMode::suicide});
  Piece& other = b.piece(target);
  other.state = std::make_shared<ExpelledState>(other, -1);
  b.stage().cameraLookAt(x, y);
  b.stage().cameraShake(1);
}

void Character::doApplyEmitter(std::shared_ptr<Emitter> e, std::optional<PieceId>) {
  // The frame it shows now, before the state that hides it.
  const FrameSource source = frameSourceOf(*this);
  state = bareState(StateName::done);
  emitter = std::move(e);
  if (emitter && board) emitter->feed(*board, source);
}

void Character::doOnMovementDone() {
  foot = foot == Foot::right ? Foot::left : Foot::right;
  (foot == Foot::right ? animations.movingRightfoot : animations.movingLeftfoot)[size_t(dir)].gotoFrame(1);
}

void Character::dumpOwn(Dump& d) const {
  d.field("sprite", sprite).field("isGirl", isGirl).field("foot", foot == Foot::right ? "right" : "left");
  auto anim = [](const anim::Animation& a) {
    return std::to_string(a.position()) + "@" + Dump::number(a.timer()) + (a.paused() ? "p" : "");
  };
  std::string list;
  for (const PerDir* set : {&animations.idle, &animations.movingRightfoot, &animations.movingLeftfoot}) {
    for (const auto& a : *set)
      list += anim(a) + " ";
  }
  list += anim(animations.lying);
  d.field("animations", list);
}

Made makeHero(const MakeArgs& args) {
  Character::Result r = Character::make(args.name, args.x, args.y, args.board);
  if (!r.hero) return MakeError{r.error};
  r.hero->jumpSound = args.text;
  return args.board.addObject(std::move(r.hero));
}

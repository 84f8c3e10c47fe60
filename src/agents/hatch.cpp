#include "agents/hatch.h"

#include "agents/jar.h"
#include "agents/monsters/monster.h"
#include "boards/board.h"
#include "boards/dump.h"
#include "platform/gfx.h"
#include "platform/platform.h"
#include "sfx.h"
#include "states/fallingstate.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {
constexpr double SWING = 0.4;
constexpr double DROP_DELAY = 0.45;

bool isMoving(StateName n) { return n == StateName::opening || n == StateName::closing; }
} // namespace

void HatchState::dumpOwn(Dump& d) const { d.field("t", t); }

Hatch::Hatch(int cx, int cy, int index) : sheet("hatch") {
  x = cx;
  y = cy;
  type = PieceType::device;
  layer = 2;
  deviceIndex = index;
  image = sheet.image;
  state = std::make_shared<HatchState>(StateName::open, SWING);
  sheet.add("open", 1, 1);
  sheet.add("closed", 2, 1);
  sheet.add("closing", 1, "1-4");
  sheet.add("opening", 2, "1-4");
}

StateName Hatch::picture() const { return state ? state->name : StateName::open; }

int Hatch::frame() const {
  const auto* s = dynamic_cast<const HatchState*>(state.get());
  if (!s || !isMoving(s->name)) return 1;
  return std::min(4, 1 + int(std::floor(3 * s->t / SWING)));
}

void Hatch::doOperate(bool on) {
  auto* s = dynamic_cast<HatchState*>(state.get());
  const StateName now = s ? s->name : StateName::open;
  if ((now == StateName::closed && on) || (now == StateName::open && !on)) return;
  const double noted = s ? s->t : SWING;
  SFX.play(on ? "hatchclose" : "hatchopen");
  if (!on) {
    Board& b = *board;
    for (PieceId id : b.getObjects(x, y, true)) {
      const Piece& p = b.piece(id);
      const bool hero = p.type == PieceType::character;
      const bool walker = p.type == PieceType::monster && !flies(b, id);
      if (!hero && !walker && p.type != PieceType::jar) continue;
      if (hero) b.stage().setStopControls(true);
      b.stage().startTimer(std::to_string(int(x)) + "," + std::to_string(int(y)) + "-hatch", DROP_DELAY,
                           PieceEvent{this->id, "drop", id, {}, {}});
    }
  }
  auto next = std::make_shared<HatchState>(on ? StateName::closing : StateName::opening, 0);
  // A reversal goes on from the mirrored frame.
  if (noted < SWING) next->t = SWING - noted;
  state = next;
}

void Hatch::update(double dt) {
  auto* s = dynamic_cast<HatchState*>(state.get());
  if (!s || !isMoving(s->name)) return;
  s->t += dt;
  if (s->t > SWING) {
    s->t = SWING;
    state = std::make_shared<HatchState>(s->name == StateName::opening ? StateName::open : StateName::closed,
                                         SWING);
  }
}

void Hatch::draw(int px, int py, double) {
  anim::Animation* a = sheet.animation(std::string(stateText(picture())));
  if (!a || !image) return;
  a->gotoFrame(frame());
  platform::get().graphics().setColor(255, 255, 255, 255);
  a->draw(*image, px + offX, py + offY);
}

bool Hatch::doStep(Board& b, PieceId moverId, std::optional<Continuation> onDone) {
  const StateName now = picture();
  if (now == StateName::open || now == StateName::opening) {
    Piece& mover = b.piece(moverId);
    drop(mover);
    if (mover.type == PieceType::character) return false;
  }
  if (onDone) run(*onDone, b);
  return true;
}

bool Hatch::doMonsterblock(PieceId monster) {
  const auto* m = board->as<Monster>(monster);
  return picture() == StateName::open && m && m->race == "slime";
}

void Hatch::doOnEvent(Board& b, const PieceEvent& e) {
  if (e.event != "drop" || !e.other) return;
  Piece& p = b.piece(*e.other);
  const StateName now = picture();
  // Closed again in time, or the piece has moved off: nothing falls.
  if (b.isOnBoard(p.id) && p.x == x && p.y == y && (now == StateName::open || now == StateName::opening)) {
    if (!isFalling(p)) drop(p);
  } else if (p.type == PieceType::character) {
    b.stage().setStopControls(false);
  }
}

Made makeHatch(const MakeArgs& a) {
  auto index = wholeIndex(a);
  if (!index) return MakeError{"the trapdoor index \"" + a.name + "\" is not a whole number"};
  return a.board.addObject(std::make_unique<Hatch>(a.x, a.y, *index));
}

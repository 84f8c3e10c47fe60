#include "agents/goal.h"

#include "boards/board.h"
#include "boards/dump.h"
#include "platform/gfx.h"
#include "platform/platform.h"

Goal::Goal(int cx, int cy, Dir d) : sheet("goal") {
  x = cx;
  y = cy;
  dir = d;
  type = PieceType::goal;
  layer = 1;
  offY = d == Dir::up ? -2 : 2;
  image = sheet.image;
  sheet.add("bob", d == Dir::up ? 2 : 1, "1-6", 0.1);
}

void Goal::update(double dt) {
  if (anim::Animation* a = sheet.animation("bob")) a->update(dt);
}

void Goal::draw(int px, int py, double) {
  auto& g = platform::get().graphics();
  g.setColor(255, 255, 255, 255);
  sheet.draw("bob", px + offX, py + offY);
}

void Goal::dumpOwn(Dump& d) const {
  d.field("frame", animation().position()).field("timer", animation().timer());
}

Made makeExitArrow(const MakeArgs& a) { return a.board.addObject(std::make_unique<Goal>(a.x, a.y, a.dir)); }

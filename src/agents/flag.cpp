#include "agents/flag.h"

#include "boards/dump.h"
#include "platform/gfx.h"
#include "platform/platform.h"

Flag::Flag(int cx, int cy) : sheet("flag", 20, 20) {
  x = cx;
  y = cy;
  type = PieceType::flag;
  layer = 1;
  offX = offY = -2;
  image = sheet.image;
  sheet.add("showing", 1, "1-8", 0.07);
  sheet.add("idle", 1, 4, 1);
}

void Flag::update(double dt) {
  anim::Animation& a = *sheet.animation(curr);
  const int wraps = a.update(dt);
  if (curr != "showing") return;
  if (a.position() == 8) ending = true;
  // A long frame may step over frame 8: the wrap alone ends the raise too,
  // so it never plays twice.
  if ((ending && a.position() == 1) || wraps > 0) curr = "idle";
}

void Flag::draw(int px, int py, double) {
  auto& g = platform::get().graphics();
  g.setColor(255, 255, 255, 255);
  sheet.draw(curr, px + offX, py + offY);
}

void Flag::dumpOwn(Dump& d) const {
  d.field("curr", curr)
      .field("ending", ending)
      .field("frame", animation().position())
      .field("timer", animation().timer());
}

#include "elements/line.h"

#include "boards/dump.h"

#include "elements/drawing.h"
#include "game.h"

#include <cmath>

Line::Line(double dx, double dy, Color c) : dX(dx), dY(dy), color(c) {}

void Line::baseDraw() {
  if (!visible) return;
  auto& g = elements::gfx();
  auto [px, py] = SNAPXY(std::floor(x), std::floor(y));
  // Raised by half a virtual pixel: a horizontal line fills the row above y.
  const double half = game.s / 2.0;
  g.setColor(elements::toDrawing(color));
  g.setLineWidth(float(s));
  g.line(float(px), float(py - half), float(px + dX), float(py + dY - half));
}

void Line::copyStateFrom(const Element& other) {
  const auto& o = static_cast<const Line&>(other);
  dX = o.dX;
  dY = o.dY;
  color = o.color;
}

void Line::dumpState(Dump& out) const { out.field("dX", dX).field("dY", dY).raw("color", colorText(color)); }

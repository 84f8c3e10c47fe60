#include "elements/rectangle.h"

#include "boards/dump.h"

#include "elements/drawing.h"
#include "game.h"

#include <cmath>

namespace {

double floorMod(double v, double m) { return v - std::floor(v / m) * m; }

} // namespace

Rectangle::Rectangle(double rw, double rh, Color c, Mode m) : color(c), mode(m) {
  w = rw;
  h = rh;
}

void Rectangle::baseDraw() {
  if (!visible) return;
  auto& g = elements::gfx();
  auto [px, py] = SNAPXY(std::floor(x), std::floor(y));
  double pw = std::floor(w), ph = std::floor(h);
  // The far edges move in to the grid as well.
  pw -= floorMod(px + pw, game.s);
  ph -= floorMod(py + ph, game.s);
  g.setColor(elements::toDrawing(color));
  if (mode == Mode::Fill) {
    g.rectangle(platform::gfx::DrawMode::Fill, float(px), float(py), float(pw), float(ph));
  } else {
    g.setLineWidth(float(2 * s));
    g.rectangle(platform::gfx::DrawMode::Line, float(px), float(py), float(pw), float(ph));
  }
}

void Rectangle::copyStateFrom(const Element& other) {
  const auto& o = static_cast<const Rectangle&>(other);
  color = o.color;
  mode = o.mode;
}

void Rectangle::dumpState(Dump& out) const {
  out.raw("color", colorText(color)).field("mode", mode == Mode::Fill ? "fill" : "line");
}

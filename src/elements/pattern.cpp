#include "elements/pattern.h"

#include "boards/dump.h"

#include "elements/drawing.h"
#include "game.h"

#include <algorithm>
#include <cmath>

Pattern::Pattern(const std::string& path, double sp) : image(elements::loadImage(path)), speed(sp) {
  w = image->width();
  h = image->height();
  s = game.s;
  calcQuad();
}

void Pattern::calcQuad() { quad = {0, 0, float(w), float(h)}; }

void Pattern::baseResize(double nw, double nh) {
  Element::baseResize(nw, nh);
  calcQuad();
}

void Pattern::setScale(int ns) {
  Element::setScale(ns);
  calcQuad();
}

void Pattern::baseUpdate(double dt) {
  if (!speed) return;
  t += dt * speed;
  const double shift = std::floor(t) / image->width();
  T = shift - std::floor(shift);
}

void Pattern::baseDraw() {
  if (!visible) return;
  auto& g = elements::gfx();
  g.setColor(elements::opaque(tint));
  // Tiles of the image laid from the shift on: each column band starts at
  // the image column the scrolled repeat shows there, each row band at row
  // 0. The image is clamped, so it shares an atlas page with the others.
  const float iw = float(image->width()), ih = float(image->height());
  const float shift = float(std::lround(T * iw) % std::max(1, image->width()));
  const float sc = float(s);
  for (float cy = 0; cy < quad.h;) {
    const float th = std::min(ih, quad.h - cy);
    for (float cx = 0, u = shift; cx < quad.w;) {
      const float tw = std::min(iw - u, quad.w - cx);
      g.draw(*image, platform::gfx::Quad{u, 0, tw, th}, float(x) + cx * sc, float(y) + cy * sc, 0, sc, sc);
      cx += tw;
      u = 0;
    }
    cy += th;
  }
}

void Pattern::copyStateFrom(const Element& other) {
  const auto& o = static_cast<const Pattern&>(other);
  t = o.t;
  T = o.T;
  speed = o.speed;
  // w and h came over with the base fields; the quad is cut from them.
  calcQuad();
}

void Pattern::dumpState(Dump& out) const { out.field("t", t).field("T", T).field("speed", speed); }

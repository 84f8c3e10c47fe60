#include "elements/image.h"

#include "boards/dump.h"

#include "elements/drawing.h"
#include "game.h"

#include <cmath>

Image::Image(const std::string& path) : image(elements::loadImage(path)) {}

void Image::setScale(int ns) {
  Element::setScale(ns);
  w = s * image->width() * sfx;
  h = s * image->height() * sfy;
}

void Image::baseDraw() {
  if (!visible) return;
  auto& g = elements::gfx();
  g.setColor(elements::opaque(tint));
  auto [px, py] = SNAPXY(std::floor(x), std::floor(y));
  g.draw(*image, float(px), float(py), 0, float(s * sfx), float(s * sfy));
  g.setColor(elements::WHITE);
  drawChildren();
}

void Image::copyStateFrom(const Element& other) {
  const auto& o = static_cast<const Image&>(other);
  sfx = o.sfx;
  sfy = o.sfy;
}

void Image::dumpState(Dump& out) const { out.field("sfx", sfx).field("sfy", sfy); }

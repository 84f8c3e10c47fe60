#include "elements/pattern.h"

#include "elements/drawing.h"
#include "game.h"

#include <cmath>

const char* const Pattern::SHADER_SOURCE = R"(
uniform float T;
vec4 effect(vec4 color, sampler2D tex, vec2 uv, vec2 pixel) {
  return texture(tex, vec2(fract(uv.x + T), fract(uv.y))) * color;
}
)";

Pattern::Pattern(const std::string& path, double sp)
    : image(elements::loadImage(path, platform::gfx::Wrap::Repeat)), speed(sp) {
  w = image->width();
  h = image->height();
  s = game.s;
  shader = elements::gfx().newShaderFromSource("pattern", SHADER_SOURCE).value;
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
  if (shader) {
    g.setShader(shader);
    // Patterns may share a program, so the shift goes out with each draw.
    shader->send("T", float(T));
  }
  g.setColor(elements::opaque(tint));
  g.draw(*image, quad, float(x), float(y), 0, float(s), float(s));
  g.setShader();
}

void Pattern::copyStateFrom(const Element& other) {
  const auto& o = static_cast<const Pattern&>(other);
  t = o.t;
  T = o.T;
  speed = o.speed;
  // w and h came over with the base fields; the quad is cut from them.
  calcQuad();
}

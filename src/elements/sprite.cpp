#include "elements/sprite.h"

#include "boards/dump.h"

#include "elements/drawing.h"
#include "game.h"

#include <cmath>

Sprite::Sprite(const std::string& path, int fw, int fh) : data(path, fw, fh), _w(fw), _h(fh) {}

void Sprite::add(std::shared_ptr<Element>) {}

anim::Animation& Sprite::add(const std::string& name, int row, const anim::Columns& range,
                             const anim::Durations& speed) {
  return data.add(name, row, range, speed);
}

void Sprite::play(const std::string& name) {
  auto* a = data.animation(name);
  if (!a) return;
  a->gotoFrame(1);
  a->resume();
  curr = name;
}

void Sprite::setScale(int ns) {
  Element::setScale(ns);
  w = double(s) * _w;
  h = double(s) * _h;
}

void Sprite::baseUpdate(double dt) {
  if (!curr) return;
  if (auto* a = data.animation(*curr)) a->update(dt);
}

void Sprite::baseDraw() {
  if (!visible || !curr) return;
  if (predraw) predraw();
  auto& g = elements::gfx();
  g.push();
  g.setColor(elements::opaque(tint));
  g.scale(float(s), float(s));
  auto [px, py] = SNAPXY(std::floor(x), std::floor(y));
  data.draw(*curr, px / s, py / s);
  g.pop();
  if (postdraw) postdraw();
}

void Sprite::copyStateFrom(const Element& other) {
  const auto& o = static_cast<const Sprite&>(other);
  curr = o.curr;
  if (data.animations.size() == o.data.animations.size()) data.animations = o.data.animations;
}

void Sprite::dumpState(Dump& out) const {
  out.field("curr", curr);
  for (size_t i = 0; i < data.animations.size(); ++i)
    out.field("anim" + std::to_string(i + 1), data.animations[i]);
}

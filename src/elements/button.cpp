#include "elements/button.h"

#include "boards/dump.h"

#include "elements/drawing.h"
#include "game.h"

#include <algorithm>
#include <cmath>

Button::Button(const std::string& path, std::optional<int> fw, std::optional<int> fh, Callback c)
    : cb(std::move(c)) {
  set(path, fw, fh);
}

void Button::set(const std::string& path, std::optional<int> fw, std::optional<int> fh) {
  image = elements::loadImage(path);
  const int iw = image->width(), ih = image->height();
  _w = std::max(1, fw.value_or(iw / 2));
  _h = std::max(1, fh.value_or(ih));
  // A missing file's placeholder may be smaller than two frames: the grid
  // still holds both, drawn clamped, rather than failing.
  anim::Grid grid(_w, _h, std::max(iw, 2 * _w), std::max(ih, _h));
  idle = anim::Animation(grid.frames(1, 1), 1);
  pressed = anim::Animation(grid.frames(2, 1), 1);
  curr = Slot::Idle;
  w = double(s) * _w;
  h = double(s) * _h;
}

void Button::baseDraw() {
  if (!visible) return;
  auto& g = elements::gfx();
  g.push();
  g.setColor(elements::opaque(tint));
  g.scale(float(s), float(s));
  auto [px, py] = SNAPXY(std::floor(x), std::floor(y));
  current().draw(*image, px / s, py / s);
  g.pop();
  g.setColor(elements::WHITE);
}

Reply Button::baseTouch(PointerEvent event, const TouchRecord& info) {
  if (blocked) return Reply::None;
  if (!ISINSIDE({info.x, info.y}, {x, y, w, h})) {
    curr = Slot::Idle;
    return Reply::None;
  }
  if (event != PointerEvent::Release) {
    curr = Slot::Pressed;
    return Reply::Pressed;
  }
  if (curr != Slot::Pressed) return Reply::None;
  // The callback may drop the button (a retry rebuilds the stage): it goes
  // idle first and is not touched afterwards.
  auto keep = weak_from_this().lock();
  curr = Slot::Idle;
  if (cb) {
    auto run = cb;
    run(*this);
  }
  return Reply::Released;
}

void Button::setScale(int ns) {
  Element::setScale(ns);
  w = double(s) * _w;
  h = double(s) * _h;
}

void Button::copyStateFrom(const Element& other) {
  const auto& o = static_cast<const Button&>(other);
  curr = o.curr;
  idle = o.idle;
  pressed = o.pressed;
  blocked = o.blocked;
}

void Button::dumpState(Dump& out) const {
  out.field("curr", curr == Slot::Idle ? "idle" : "pressed").field("idle", idle).field("pressed", pressed);
  out.field("blocked", blocked).field("cb", bool(cb));
}

#include "elements/nineslicebutton.h"

#include "elements/image.h"
#include "elements/label.h"
#include "game.h"
#include "sfx.h"

NineSliceButton::NineSliceButton(const std::string& t, Callback c) : cb(std::move(c)) {
  for (const char* name : SLICES) {
    // The files are named column_row: left_top.png.
    auto slice = std::make_shared<Image>(std::string("assets/sprites/twitch/button/") + name + ".png");
    images[name] = slice;
    add(slice);
  }
  text = std::make_shared<Label>(t, std::nullopt, Color{0, 0, 0, 1});
  add(text);
  resize(0, 0);
}

void NineSliceButton::arrange() {
  const double S = game.s;
  const double lw = text->w / S, lh = text->h / S;
  struct Place {
    const char* name;
    double x, y, sfx, sfy;
  };
  // Virtual pixels. The left column lies one pixel lower at the top: its
  // corner is a notch.
  const Place places[] = {
      {"left_top", 0, 1, 1, 1},
      {"center_top", 3, 0, lw + 7, 1},
      {"right_top", lw + 10, 0, 1, 1},
      {"left_center", 0, 3, 1, lh + 1},
      {"center_center", 3, 2, lw + 7, lh + 1},
      {"right_center", lw + 10, 2, 1, lh + 1},
      {"left_bottom", 0, lh + 3, 1, 1},
      {"center_bottom", 3, lh + 3, lw + 7, 1},
      {"right_bottom", lw + 10, lh + 3, 1, 1},
  };
  text->setPos(7 * S, 2 * S);
  for (const auto& p : places) {
    auto& slice = *images.at(p.name);
    slice.sfx = p.sfx;
    slice.sfy = p.sfy;
    slice.setScale(slice.s);
    slice.setPos(p.x * S, p.y * S);
  }
}

void NineSliceButton::setText(const std::string& t) {
  text->setText(t);
  resize(0, 0);
}

Reply NineSliceButton::baseTouch(PointerEvent event, const TouchRecord& info) {
  if (blocked) return Reply::None;
  // The frame reaches past the label; the 4-pixel margin is in window pixels.
  const Rect hit{x - 4, y - 4, 1.11 * text->w, 1.45 * text->h};
  if (!ISINSIDE({info.x, info.y}, hit)) {
    setState("idle");
    return Reply::None;
  }
  if (event != PointerEvent::Release) {
    setState("pressed");
    return Reply::Pressed;
  }
  if (state != "pressed") return Reply::None;
  SFX.play("guibutton");
  // The callback may drop the button: nothing of it is touched afterwards.
  auto keep = weak_from_this().lock();
  setState("idle");
  if (cb) {
    auto run = cb;
    run(*this);
  }
  return Reply::Released;
}

void NineSliceButton::setState(const std::string& st) {
  state = st;
  const bool idle = st == "idle";
  const Color face = idle ? Color{1, 1, 1, 1} : Color{0.6, 0.6, 0.6, 1};
  for (auto& [name, slice] : images)
    slice->tint = face;
  text->color = idle ? Color{0, 0, 0, 1} : Color{0.3, 0.3, 0.3, 1};
}

void NineSliceButton::baseResize(double, double) {
  w = text->w;
  h = text->h;
  arrange();
}

void NineSliceButton::setScale(int ns) {
  Element::setScale(ns);
  resize(0, 0);
}

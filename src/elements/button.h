// An image button of two frames side by side in row 1: idle, then pressed.
// A click is a release inside after a press or drag inside.
#pragma once

#include "element.h"
#include "lib/anim.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform::gfx {
class Image;
}

class Button : public Element {
public:
  using Callback = std::function<void(Button&)>;
  // Which of the two animations shows. Owners may swap the animations held
  // in `idle` and `pressed`; the click follows the slot, not the picture.
  enum class Slot { Idle, Pressed };

  // path: a full asset path. Without w the frame is half the image's width,
  // without h its full height.
  Button(const std::string& path, std::optional<int> w = {}, std::optional<int> h = {}, Callback cb = {});

  std::shared_ptr<const platform::gfx::Image> image;
  anim::Animation idle, pressed;
  Slot curr = Slot::Idle;
  int _w = 0, _h = 0; // frame size in texels
  Callback cb;
  bool blocked = false;

  void set(const std::string& path, std::optional<int> w = {}, std::optional<int> h = {});
  anim::Animation& current() { return curr == Slot::Idle ? idle : pressed; }

  void baseDraw() override;
  Reply baseTouch(PointerEvent event, const TouchRecord& info) override;
  void setScale(int s) override;
  void copyStateFrom(const Element& other) override;
  void dumpState(Dump& out) const override;
};

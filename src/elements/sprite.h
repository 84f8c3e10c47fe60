// An element that shows one animation of a sprite sheet at a time. It takes
// no children.
#pragma once

#include "../sprite.h" // the sprite-sheet utility
#include "element.h"

#include <functional>
#include <optional>
#include <string>

class Sprite : public Element {
public:
  // The sheet "assets/sprites/" + path + ".png" in frames of w by h texels;
  // w and h of the element stay 0 until the first setScale.
  Sprite(const std::string& path, int w = 16, int h = 16);

  SpriteSheet data;
  int _w, _h; // frame size in texels
  std::optional<std::string> curr;
  // Around the frame's drawing, as the stage HUD clips a digit to a shape.
  std::function<void()> predraw, postdraw;

  // Refused: a sprite takes no children.
  void add(std::shared_ptr<Element> child) override;
  anim::Animation& add(const std::string& name, int row, const anim::Columns& range,
                       const anim::Durations& speed = 0.1);
  // Restarts the named animation at its first frame, also when it is current
  // or paused. An unknown name changes nothing.
  void play(const std::string& name);
  anim::Animation* animation(const std::string& name) { return data.animation(name); }

  void setScale(int s) override;
  void baseUpdate(double dt) override;
  void baseDraw() override;
  void copyStateFrom(const Element& other) override;
  void dumpState(Dump& out) const override;
};

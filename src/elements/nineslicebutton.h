// A text button whose frame of nine slices stretches around its label.
#pragma once

#include "element.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>

class Image;
class Label;

class NineSliceButton : public Element {
public:
  using Callback = std::function<void(NineSliceButton&)>;

  // Row by row, left to right: also the drawing order.
  static constexpr std::array<const char*, 9> SLICES = {"left_top",    "center_top",    "right_top",
                                                        "left_center", "center_center", "right_center",
                                                        "left_bottom", "center_bottom", "right_bottom"};

  NineSliceButton(const std::string& text, Callback cb = {});

  std::map<std::string, std::shared_ptr<Image>> images;
  std::shared_ptr<Label> text;
  Callback cb;
  std::string state = "idle"; // "idle" or "pressed"
  bool blocked = false;

  void arrange();
  void setText(const std::string& t);
  void setCallback(Callback c) { cb = std::move(c); }
  Reply baseTouch(PointerEvent event, const TouchRecord& info) override;
  // Assigns the slices' tint directly; a parent's setTint replaces it.
  void setState(const std::string& state);
  // The size is always the label's; the arguments are ignored.
  void baseResize(double w, double h) override;
  void setScale(int s) override;
};

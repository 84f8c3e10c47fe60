// A nine-slice frame around an area, from an 8 by 8 image; the inside stays
// clear. Its x, y are absolute until it is added to a parent.
#pragma once

#include "element.h"
#include "platform/gfx.h"

#include <array>
#include <memory>

class Panel : public Element {
public:
  Panel(double x, double y, double w, double h);

  std::shared_ptr<const platform::gfx::Image> img;
  std::array<platform::gfx::Quad, 8> quads; // drawing order around the frame

  void baseDraw() override;
};

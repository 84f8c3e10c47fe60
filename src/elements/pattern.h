// An image repeated over an area and scrolled left in whole texels. Unlike
// other elements its w and h are texels. It is drawn as tiles cut from the
// image, so it needs no shader of its own and batches with other images.
#pragma once

#include "element.h"
#include "platform/gfx.h"

#include <memory>
#include <string>

class Pattern : public Element {
public:
  Pattern(const std::string& path, double speed = 0);

  std::shared_ptr<const platform::gfx::Image> image;
  double t = 0;
  double speed;             // texels a second; 0 stands still
  platform::gfx::Quad quad; // the area covered, in texels
  double T = 0;             // the shift, a fraction of the image's width

  void calcQuad();
  void baseResize(double w, double h) override;
  void setScale(int s) override;
  void baseUpdate(double dt) override;
  void baseDraw() override;
  void copyStateFrom(const Element& other) override;
  void dumpState(Dump& out) const override;
};

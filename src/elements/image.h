// A picture at the snapped position, magnified by the scale and its own
// stretch factors, with its children over it.
#pragma once

#include "element.h"

#include <memory>
#include <string>

namespace platform::gfx {
class Image;
}

class Image : public Element {
public:
  explicit Image(const std::string& path); // a full file name in the asset tree

  std::shared_ptr<const platform::gfx::Image> image;
  double sfx = 1, sfy = 1; // stretch; w and h follow at the next setScale

  void setScale(int s) override;
  void baseDraw() override;
  void copyStateFrom(const Element& other) override;
  void dumpState(Dump& out) const override;
};

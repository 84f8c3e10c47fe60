// A filled or outlined rectangle whose four edges lie on the virtual pixel grid.
#pragma once

#include "element.h"

#include <string>

class Rectangle : public Element {
public:
  enum class Mode { Fill, Line };

  Rectangle(double w, double h, Color color = {}, Mode mode = Mode::Fill);

  Color color; // alpha included
  Mode mode;

  void baseDraw() override;
  void copyStateFrom(const Element& other) override;
  void dumpState(Dump& out) const override;
};

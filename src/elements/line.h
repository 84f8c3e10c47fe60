// A rough line, s window pixels wide, from the snapped position.
#pragma once

#include "element.h"

class Line : public Element {
public:
  Line(double dX, double dY, Color color = {});

  double dX, dY; // window pixels
  Color color;   // alpha included

  void baseDraw() override;
  void copyStateFrom(const Element& other) override;
  void dumpState(Dump& out) const override;
};

// A label that shows a sliding window of a text too wide for its width,
// swinging from the start to the end and back, a full swing every pi seconds.
#pragma once

#include "elements/label.h"

#include <optional>
#include <string>

class MarqueeLabel : public Label {
public:
  MarqueeLabel(std::string text, std::optional<double> width = {}, Color color = {},
               std::string font = "regular");

  std::string originalText;
  double t = 0;
  // Set only when the text does not fit, in characters.
  std::optional<int> maxOffset, visibleW;

  void calcVisibleW();
  void baseUpdate(double dt) override;
  void copyStateFrom(const Element& other) override;
  void dumpState(Dump& out) const override;
};

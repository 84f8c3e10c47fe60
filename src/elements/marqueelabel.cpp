#include "elements/marqueelabel.h"

#include "boards/dump.h"

#include "util_utf8.h"

#include <algorithm>
#include <cmath>

MarqueeLabel::MarqueeLabel(std::string text, std::optional<double> width, Color color, std::string font)
    : Label(text, width, color, std::move(font)), originalText(std::move(text)) {
  calcVisibleW();
}

void MarqueeLabel::calcVisibleW() {
  maxOffset.reset();
  visibleW.reset();
  if (!textWidth || !fontData) return;
  const int n = int(util::utf8Length(originalText));
  // Prefix widths grow one character at a time, measured in virtual pixels.
  for (int i = 1; i <= n; ++i) {
    if (fontData->width(util::utf8Sub(originalText, 0, size_t(i))) > *textWidth) {
      maxOffset = n - i + 3;
      visibleW = i - 2;
      return;
    }
  }
}

void MarqueeLabel::baseUpdate(double dt) {
  updateChildren(dt);
  if (!maxOffset) {
    if (text != originalText) setText(originalText);
    return;
  }
  t += 2 * dt;
  const int offset = int(std::floor((1 + std::sin(t)) * *maxOffset / 2));
  // Characters from offset to offset + visibleW, counted from 1; offset 0
  // counts as 1, and those past the end are dropped.
  const int first = std::max(offset, 1);
  const int last = offset + *visibleW;
  const int count = std::max(last - first + 1, 0);
  // The window moves a character at a time; an unchanged one keeps its size.
  auto shown = util::utf8Sub(originalText, size_t(first - 1), size_t(count));
  if (shown != text) setText(std::string(shown));
}

void MarqueeLabel::copyStateFrom(const Element& other) {
  Label::copyStateFrom(other);
  const auto& o = static_cast<const MarqueeLabel&>(other);
  originalText = o.originalText;
  t = o.t;
  maxOffset = o.maxOffset;
  visibleW = o.visibleW;
}

void MarqueeLabel::dumpState(Dump& out) const {
  Label::dumpState(out);
  out.field("originalText", originalText).field("t", t).field("maxOffset", maxOffset);
  out.field("visibleW", visibleW);
}

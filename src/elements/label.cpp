#include "elements/label.h"

#include "boards/dump.h"

#include "elements/drawing.h"
#include "fonts.h"
#include "game.h"

#include <cmath>

Label::Label(std::string t, std::optional<double> width, Color c, std::string f)
    : text(std::move(t)), font(std::move(f)), fontData(Fonts.byName(font)), textWidth(width), color(c) {
  updateDimensions();
}

Label::Label(long long number, std::optional<double> width, Color c, std::string f)
    : Label(std::to_string(number), width, c, std::move(f)) {}

void Label::setText(std::string t, std::optional<std::string> f) {
  text = std::move(t);
  if (f) {
    font = std::move(*f);
    fontData = Fonts.byName(font);
  }
  updateDimensions();
}

void Label::setText(long long number, std::optional<std::string> f) {
  setText(std::to_string(number), std::move(f));
}

void Label::updateDimensions() {
  if (!fontData) {
    w = h = 0;
    return;
  }
  if (textWidth) {
    auto wrapped = fontData->wrap(text, float(*textWidth));
    w = wrapped.width * s;
    h = double(wrapped.lines.size()) * fontData->height() * s;
  } else {
    w = fontData->width(text) * s;
    h = fontData->height() * s;
  }
}

void Label::setScale(int ns) {
  s = ns;
  updateDimensions();
}

void Label::baseDraw() {
  if (!visible || !fontData) return;
  auto& g = elements::gfx();
  auto [px, py] = SNAPXY(std::floor(x + offset.x), std::floor(y + offset.y));
  g.setColor(elements::toDrawing(color));
  g.push();
  g.scale(float(s), float(s));
  g.printLaidOut(*fontData, text, laidOut(), float(px / s), float(py / s));
  g.pop();
  g.setColor(elements::WHITE);
}

const std::vector<platform::gfx::GlyphPlacement>& Label::laidOut() {
  const auto wrapAlign = textWidth ? align : platform::gfx::Align::Left;
  if (!layout.valid || layout.text != text || layout.font != fontData.get() || layout.width != textWidth ||
      layout.align != wrapAlign) {
    layout.glyphs.clear();
    std::optional<float> limit;
    if (textWidth) limit = float(*textWidth);
    fontData->layout(text, limit, wrapAlign, layout.glyphs);
    layout.text = text;
    layout.font = fontData.get();
    layout.width = textWidth;
    layout.align = wrapAlign;
    layout.valid = true;
  }
  return layout.glyphs;
}

void Label::copyStateFrom(const Element& other) {
  const auto& o = static_cast<const Label&>(other);
  text = o.text;
  font = o.font;
  fontData = o.fontData;
  textWidth = o.textWidth;
  color = o.color;
  align = o.align;
  offset = o.offset;
}

void Label::dumpState(Dump& out) const {
  out.field("text", text).field("font", font).field("textWidth", textWidth).raw("color", colorText(color));
  out.field("align", int(align)).field("offset.x", offset.x).field("offset.y", offset.y);
}

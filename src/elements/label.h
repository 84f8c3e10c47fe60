// A text in one of the game's fonts, unwrapped or wrapped at a width in
// virtual pixels. It draws in its own colour and ignores the tint.
#pragma once

#include "element.h"
#include "platform/gfx.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class Label : public Element {
public:
  Label(std::string text, std::optional<double> width = {}, Color color = {}, std::string font = "regular");
  Label(long long number, std::optional<double> width = {}, Color color = {}, std::string font = "regular");

  std::string text;
  std::string font = "regular"; // "regular", "double" or "tight"
  std::shared_ptr<const platform::gfx::Font> fontData;
  std::optional<double> textWidth;                         // wrap width in virtual pixels; none: one line
  Color color;                                             // alpha included
  platform::gfx::Align align = platform::gfx::Align::Left; // within textWidth; owners may centre it
  struct Offset {
    double x = 0, y = 0;
  } offset; // moves the drawn text only, not the element

  void setText(std::string text, std::optional<std::string> font = {});
  void setText(long long number, std::optional<std::string> font = {});
  void updateDimensions();

  // Keeps the scale and resizes; the children do not receive it.
  void setScale(int s) override;
  void baseDraw() override;
  void copyStateFrom(const Element& other) override;
  void dumpState(Dump& out) const override;

private:
  // The glyphs as last laid out, kept until the text, font, width or
  // alignment changes, so a label does not wrap again every frame.
  struct Layout {
    std::string text;
    const platform::gfx::Font* font = nullptr;
    std::optional<double> width;
    platform::gfx::Align align = platform::gfx::Align::Left;
    std::vector<platform::gfx::GlyphPlacement> glyphs;
    bool valid = false;
  };
  Layout layout;
  const std::vector<platform::gfx::GlyphPlacement>& laidOut();
};

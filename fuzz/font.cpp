// A BDF font as a modder hands it: read, packed into its atlas, and used to
// measure, wrap and lay out text, including broken UTF-8.
#include "platform/gfx.h"

#include <cstdint>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace gfx = platform::gfx;
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  // The game draws its font at several magnifications.
  const int magnification = 1 + int(size % 3);
  auto font = gfx::Font::fromBDF(in, "fuzz.bdf", magnification, 1.25f);
  if (!font.ok()) {
    if (font.error.empty()) __builtin_trap();
    return 0;
  }
  static const std::string_view texts[] = {
      "The quick brown fox\njumps over the lazy dog.", "  spaces   and\r\nbreaks  ",
      "\xc3\xa9t\xc3\xa9 \xe2\x86\x92 \xf0\x9f\x99\x82", "bad \xff\xfe utf-8 \xc3", ""};
  std::vector<gfx::GlyphPlacement> out;
  for (std::string_view t : texts) {
    (void)font.value->width(t);
    (void)font.value->wrap(t, 40);
    for (gfx::Align a : {gfx::Align::Left, gfx::Align::Center, gfx::Align::Right})
      font.value->layout(t, 60.f, a, out);
    font.value->layout(t, std::nullopt, gfx::Align::Left, out);
  }
  for (const gfx::GlyphPlacement& p : out)
    if (!p.glyph) __builtin_trap();
  return 0;
}

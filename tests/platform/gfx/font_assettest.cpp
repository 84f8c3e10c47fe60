// The shipped font through our BDF reader: the glyphs the game prints are
// there, and its metrics are the ones the text layout relies on.
#include "platform/files.h"
#include "platform/gfx.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::gfx;

TEST(ShippedFont, ReadsWithEveryPrintableAsciiGlyphAndTheDefault) {
  platform::AssetTree assets(QUORVATH_SOURCE_DIR);
  auto font = Font::load(assets, "assets/fonts/quorvath.bdf");
  ASSERT_TRUE(font.ok()) << font.error;
  const BitmapFont& bdf = font.value->bitmapFont();
  EXPECT_TRUE(bdf.glyphs.count(bdf.defaultChar));
  for (char32_t c = 0x20; c < 0x7F; ++c) {
    ASSERT_TRUE(bdf.glyphs.count(c)) << "no glyph for " << int(c);
    const Glyph& g = bdf.glyphs.at(c);
    EXPECT_GT(g.advance, 0) << int(c);
    // Every lit pixel lies inside the glyph box (ascent over descent).
    EXPECT_LE(g.offsetY + g.height, bdf.ascent) << int(c);
    EXPECT_GE(g.offsetY, -bdf.descent) << int(c);
  }
  EXPECT_EQ(font.value->height(), float(bdf.ascent + bdf.descent));
  // The layout of a plain line matches the sum of advances.
  EXPECT_EQ(font.value->width("Tower"),
            float(bdf.glyphs.at(U'T').advance + bdf.glyphs.at(U'o').advance + bdf.glyphs.at(U'w').advance +
                  bdf.glyphs.at(U'e').advance + bdf.glyphs.at(U'r').advance));
}

} // namespace

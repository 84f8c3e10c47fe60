#include "gfx_fixture.h"
#include "platform/headless/recording_graphics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace platform::gfx;
using platform::headless::Bounds;
using platform::headless::RecordingGraphics;

// Fixture advances: default 5, space 3, W 6, a 4, b 4, g 4, i 2, ã 4.

TEST(BDFReader, ReadsTheFixture) {
  auto r = parseBDF(gfxtest::fixtureBDF(), "fixture.bdf");
  ASSERT_TRUE(r.ok()) << r.error;
  const BitmapFont& f = *r.value;
  EXPECT_EQ(f.ascent, 6);
  EXPECT_EQ(f.descent, 2);
  EXPECT_EQ(f.defaultChar, 0u);
  ASSERT_EQ(f.glyphs.size(), 8u);
  const Glyph& g = f.glyphs.at(U'g');
  EXPECT_EQ(g.offsetY, -2);
  EXPECT_EQ(g.height, 5);
  // Row 4 of "g" is C0: the first two columns lit.
  EXPECT_EQ(std::vector<uint8_t>(g.bits.begin() + 12, g.bits.end()), (std::vector<uint8_t>{1, 1, 0}));
  EXPECT_EQ(f.glyphs.at(U'W').advance, 6);
  EXPECT_EQ(f.glyphs.at(0xE3).bits[0], 1);
  EXPECT_EQ(f.glyphs.at(U' ').width, 0);
}

struct BadBDF {
  const char* what;
  std::string from, to;  // the fixture with `from` replaced once by `to`
  std::string error;     // expected in the message
  bool cutAfter = false; // the file ends right after `to`
};

void PrintTo(const BadBDF& c, std::ostream* os) { *os << c.what; }

class BDFErrors : public testing::TestWithParam<BadBDF> {};

TEST_P(BDFErrors, NameTheFileAndLine) {
  std::string text = gfxtest::fixtureBDF();
  const size_t at = text.find(GetParam().from);
  ASSERT_NE(at, std::string::npos);
  text.replace(at, GetParam().from.size(), GetParam().to);
  if (GetParam().cutAfter) text.resize(at + GetParam().to.size());
  auto r = parseBDF(text, "broken.bdf");
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error.find(GetParam().error), std::string::npos) << r.error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BDFErrors,
    testing::Values(
        // The default glyph's ENDCHAR (line 23) dropped: the next STARTCHAR, now line 23, is the fault.
        BadBDF{"missing ENDCHAR", "F0\nENDCHAR\nSTARTCHAR space", "F0\nSTARTCHAR space",
               "broken.bdf:23: STARTCHAR before"},
        // The first bitmap row of "W" (line 37) cut to one digit.
        BadBDF{"short row", "BITMAP\n88\n88\nA8", "BITMAP\n8\n88\nA8", "broken.bdf:37: bitmap row has 1"},
        BadBDF{"too few rows", "60\nA0\nE0\nENDCHAR", "60\nA0\nENDCHAR", "broken.bdf:51: bitmap has 2 rows"},
        BadBDF{"no default glyph", "DEFAULT_CHAR 0", "DEFAULT_CHAR 120", "DEFAULT_CHAR names no glyph"},
        BadBDF{"not hex", "BITMAP\n80\n80\nC0", "BITMAP\n80\n8Z\nC0", "bad hex digit"},
        BadBDF{"no end", "ENDFONT", "", "without ENDFONT"},
        BadBDF{"ends inside a glyph", "60\nA0\nE0\nENDCHAR", "60\nA0\n", "broken.bdf:51: file ends before",
               true},
        // Sizes that would overflow or allocate gigabytes are refused before use.
        BadBDF{"absurd bounding box", "BBX 5 5 0 0", "BBX 2000000000 2000000000 0 0",
               "broken.bdf:35: BBX out of range"},
        BadBDF{"negative width", "BBX 5 5 0 0", "BBX -5 5 0 0", "broken.bdf:35: BBX out of range"},
        BadBDF{"offset far away", "BBX 3 3 0 0", "BBX 3 3 0 -100000", "broken.bdf:47: BBX out of range"},
        BadBDF{"absurd advance", "DWIDTH 6 0", "DWIDTH 100000 0",
               "broken.bdf:34: DWIDTH 100000 out of range"},
        BadBDF{"absurd ascent", "FONT_ASCENT 6", "FONT_ASCENT 2147483647", "broken.bdf:6: FONT_ASCENT"},
        BadBDF{"code beyond Unicode", "ENCODING 87", "ENCODING 99999999",
               "broken.bdf:32: ENCODING 99999999"}),
    [](const testing::TestParamInfo<BadBDF>& info) {
      std::string n = info.param.what;
      for (char& c : n) {
        if (c == ' ') c = '_';
      }
      return n;
    });

// Fonts the fuzz target once crashed on, kept as files under regressions/.
TEST(BDFReader, RefusesTheFontsThatOnceCrashedIt) {
  const std::pair<const char*, const char*> cases[] = {
      {"bbx-overflow.bdf", "bbx-overflow.bdf:8: BBX out of range"},
  };
  for (const auto& [file, error] : cases) {
    SCOPED_TRACE(file);
    auto r = parseBDF(
        gfxtest::readFile(QUORVATH_SOURCE_DIR "/tests/platform/gfx/regressions/" + std::string(file)), file);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error.find(error), 0u) << r.error;
  }
}

// The atlas makes room for what the font holds: wider for a glyph wider than
// its usual 256 pixels, taller for more glyphs, and a font that would need
// more than the atlas can be is refused at the glyph that does not fit.
TEST(FontAtlas, GrowsForAWideGlyph) {
  BitmapFont wide;
  wide.name = "wide";
  Glyph g;
  g.width = 300, g.height = 2, g.advance = 300;
  g.bits.assign(600, 1);
  wide.glyphs[0] = g;
  const Font f(wide, 1, 1);
  const Glyph& placed = f.glyphFor(0);
  ASSERT_GE(f.atlas()->width(), 302);
  EXPECT_EQ(f.atlas()->pixel(placed.atlasX + 299, placed.atlasY + 1).a, 255);
  EXPECT_EQ(f.atlas()->pixel(placed.atlasX + 300, placed.atlasY + 1).a, 0);
}

TEST(FontAtlas, RefusesAFontTooLargeForIt) {
  // 64 x 64 glyphs go three to a shelf of 65 rows: 378 fill 8192 rows.
  auto font = [](int glyphs, int* lineOf) {
    std::string text = "STARTFONT 2.1\nFONT_ASCENT 64\nFONT_DESCENT 0\nDEFAULT_CHAR 0\n";
    int line = 4;
    for (int code = 0; code < glyphs; ++code) {
      if (code == glyphs - 1) *lineOf = line + 1;
      text += "STARTCHAR g\nENCODING " + std::to_string(code) + "\nDWIDTH 64 0\nBBX 64 64 0 0\nBITMAP\n";
      for (int row = 0; row < 64; ++row)
        text += "FFFFFFFFFFFFFFFF\n";
      text += "ENDCHAR\n";
      line += 70;
    }
    return text + "ENDFONT\n";
  };
  int last = 0;
  auto fits = Font::fromBDF(font(378, &last), "big.bdf");
  ASSERT_TRUE(fits.ok()) << fits.error;
  EXPECT_LE(fits.value->atlas()->height(), 8192);
  EXPECT_EQ(fits.value->atlas()->pixel(fits.value->glyphFor(377).atlasX, fits.value->glyphFor(377).atlasY).a,
            255);
  auto refused = Font::fromBDF(font(379, &last), "big.bdf");
  EXPECT_EQ(refused.error, "big.bdf:" + std::to_string(last) +
                               ": glyph 378 does not fit in the font's atlas (8192 pixels high)");
}

TEST(FontMetrics, HeightAdvanceAndWidth) {
  auto f = gfxtest::fixtureFont();
  EXPECT_EQ(f->height(), 8);
  EXPECT_EQ(f->advance(U'W'), 6);
  EXPECT_EQ(f->advance(U'\n'), 0);
  EXPECT_EQ(f->advance(U'\r'), 0);
  EXPECT_EQ(f->advance(U'x'), 5); // the default glyph
  EXPECT_EQ(f->width(""), 0);
  EXPECT_EQ(f->width("ab"), 8);
  EXPECT_EQ(f->width("W\nabi"), 10); // the widest line
  EXPECT_EQ(f->width("ab\nW"), 8);
  EXPECT_EQ(f->width("a\rb"), 8);
  EXPECT_EQ(f->width("\xC3\xA3"), 4);  // ã
  EXPECT_EQ(f->width("\xFF\xC3"), 10); // two malformed bytes, two default glyphs
  EXPECT_EQ(gfxtest::fixtureFont(2)->width("ab"), 16);
  EXPECT_EQ(gfxtest::fixtureFont(2)->height(), 16);
}

struct WrapCase {
  const char* what;
  std::string text;
  float limit;
  std::vector<std::string> lines;
  float width;
};

void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.what; }

class Wrapping : public testing::TestWithParam<WrapCase> {};

TEST_P(Wrapping, BreaksGreedily) {
  auto f = gfxtest::fixtureFont();
  const WrappedText w = f->wrap(GetParam().text, GetParam().limit);
  EXPECT_EQ(w.lines, GetParam().lines);
  EXPECT_EQ(w.width, GetParam().width);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Wrapping,
    testing::Values(WrapCase{"fits", "ab ab", 19, {"ab ab"}, 19},
                    WrapCase{"break at the space", "ab ab", 18, {"ab", "ab"}, 8},
                    WrapCase{"break at the last space that fits", "ab ab ab", 20, {"ab ab", "ab"}, 19},
                    WrapCase{"newline always breaks", "ab\nab ab", 100, {"ab", "ab ab"}, 19},
                    WrapCase{"newline at the end", "ab\n", 100, {"ab", ""}, 8},
                    WrapCase{"word wider than the limit", "abababab", 10, {"ab", "ab", "ab", "ab"}, 8},
                    WrapCase{"long word after a short one", "i ababa", 10, {"i", "ab", "ab", "a"}, 8},
                    WrapCase{"trailing spaces", "ab   ", 100, {"ab"}, 8},
                    WrapCase{"spaces at a break", "ab  ab", 15, {"ab", "ab"}, 8},
                    WrapCase{"one glyph wider than the limit", "W", 3, {"W"}, 6},
                    WrapCase{"empty text", "", 10, {""}, 0}),
    [](const testing::TestParamInfo<WrapCase>& info) {
      std::string n = info.param.what;
      for (char& c : n) {
        if (c == ' ') c = '_';
      }
      return n;
    });

TEST(TextLayout, AlignedOffsetsFloorToFontPixels) {
  RecordingGraphics g;
  struct Case {
    int magnification;
    Align align;
    float limit;
    float firstX;
  } cases[] = {
      {1, Align::Left, 13, 0},   {1, Align::Center, 13, 2},
      {1, Align::Right, 13, 5},  {2, Align::Center, 27, 4}, // room 11: 5.5 floored to 2 font pixels
      {2, Align::Right, 27, 10},
  };
  for (const Case& c : cases) {
    auto f = gfxtest::fixtureFont(c.magnification);
    g.printWrapped(*f, "ab", 100, 50, c.limit, c.align);
    ASSERT_EQ(g.last().glyphs.size(), 2u);
    EXPECT_EQ(g.last().glyphs[0].x, c.firstX) << c.magnification << " " << int(c.align);
    EXPECT_EQ(g.last().bounds().x0, 100 + c.firstX);
  }
}

TEST(TextLayout, GlyphBoxesSitOnTheBaseline) {
  RecordingGraphics g;
  auto f = gfxtest::fixtureFont();
  g.print(*f, "ag", 10, 20);
  const auto& glyphs = g.last().glyphs;
  ASSERT_EQ(glyphs.size(), 2u);
  // "a": 3 rows ending on the baseline (row 6); "g" hangs 2 below it.
  EXPECT_EQ(Bounds({glyphs[0].x, glyphs[0].y, glyphs[0].x + glyphs[0].w, glyphs[0].y + glyphs[0].h}),
            Bounds({0, 3, 3, 6}));
  EXPECT_EQ(Bounds({glyphs[1].x, glyphs[1].y, glyphs[1].x + glyphs[1].w, glyphs[1].y + glyphs[1].h}),
            Bounds({4, 3, 7, 8}));
  EXPECT_EQ(g.last().bounds(), Bounds({10, 23, 17, 28}));
  EXPECT_EQ(g.last().texture, f->atlas().get());
  EXPECT_EQ(g.last().quads.size(), 2u);
}

TEST(TextLayout, LineSpacingFollowsTheFactorInWholeFontPixels) {
  RecordingGraphics g;
  struct Case {
    int magnification;
    float factor;
    float spacing;
  } cases[] = {{1, 1, 8}, {2, 0.75f, 12}, {1, 0.7f, 5}};
  for (const Case& c : cases) {
    auto f = gfxtest::fixtureFont(c.magnification, c.factor);
    EXPECT_EQ(f->lineSpacing(), c.spacing);
    EXPECT_EQ(f->height(), 8.f * float(c.magnification)); // height stays the glyph box
    g.print(*f, "b\nb", 0, 0);
    ASSERT_EQ(g.last().glyphs.size(), 2u);
    EXPECT_EQ(g.last().glyphs[1].y - g.last().glyphs[0].y, c.spacing);
    g.printWrapped(*f, "b b", 0, 0, 5, Align::Left);
    ASSERT_EQ(g.last().glyphs.size(), 2u);
    EXPECT_EQ(g.last().glyphs[1].y - g.last().glyphs[0].y, c.spacing);
  }
}

TEST(TextLayout, MirroredGlyphLandsLeftOfItsPoint) {
  RecordingGraphics g;
  auto f = gfxtest::fixtureFont();
  g.printGlyph(*f, U'a', 20, 10, -2, 2);
  EXPECT_EQ(g.last().kind, DrawKind::Glyph);
  EXPECT_EQ(g.last().bounds(), Bounds({14, 16, 20, 22}));
  g.printGlyph(*f, U'a', 20, 10, 2, 2);
  EXPECT_EQ(g.last().bounds(), Bounds({20, 16, 26, 22}));
  const size_t before = g.draws().size();
  g.printGlyph(*f, U'\n', 20, 10);
  g.printGlyph(*f, U'\r', 20, 10);
  EXPECT_EQ(g.draws().size(), before);
}

TEST(TextLayout, MissingAndMalformedCharactersDrawTheDefaultGlyph) {
  RecordingGraphics g;
  auto f = gfxtest::fixtureFont();
  g.print(*f,
          "x\xFF"
          "a\r",
          0, 0);
  const auto& glyphs = g.last().glyphs;
  ASSERT_EQ(glyphs.size(), 3u); // "\r" draws nothing
  EXPECT_EQ(glyphs[0].code, 0u);
  EXPECT_EQ(glyphs[1].code, 0u);
  EXPECT_EQ(glyphs[2].code, U'a');
  EXPECT_EQ(glyphs[1].x, 5);
  EXPECT_EQ(glyphs[2].x, 10);
  g.printGlyph(*f, 0x4E2D, 0, 0);
  ASSERT_EQ(g.last().glyphs.size(), 1u);
  EXPECT_EQ(g.last().glyphs[0].code, 0u);
}

} // namespace

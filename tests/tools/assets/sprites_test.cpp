#include "assetgen_fixture.h"
#include "tree.h"

#include <gtest/gtest.h>

using namespace assettest;

namespace {

// The picture as legend text, so expectations read like the art.
std::vector<std::string> asLegend(const Picture& p) {
  std::vector<std::string> rows;
  for (int y = 0; y < p.h; ++y) {
    std::string row;
    for (int x = 0; x < p.w; ++x) {
      const uint8_t* c = p.at(x, y);
      if (c[3] == 0)
        row += '.';
      else if (c[0] == 0)
        row += '0';
      else if (c[0] == 85)
        row += '1';
      else if (c[0] == 170)
        row += '2';
      else if (c[0] == 255)
        row += '3';
      else
        row += '?';
    }
    rows.push_back(row);
  }
  return rows;
}

Picture picture(const assetgen::Outputs& outs, const std::string& path) {
  auto p = decodePng(outputNamed(outs, path).bytes);
  EXPECT_TRUE(p.has_value());
  return p.value_or(Picture{});
}

} // namespace

TEST(Sprites, EveryPixelOfTheTinySheetHasItsLegendValue) {
  auto outs = generateText(readText(ASSETGEN_FIXTURES "/art/sprites/tiny.txt"));
  Picture p = picture(outs, "assets/sprites/tiny.png");
  ASSERT_EQ(p.w, 6);
  ASSERT_EQ(p.h, 2);
  // rows ".013.2" and "23aa10": value and alpha per pixel
  const int grey[2][6] = {{0, 0, 85, 255, 0, 170}, {170, 255, 200, 200, 85, 0}};
  const int alpha[2][6] = {{0, 255, 255, 255, 0, 255}, {255, 255, 255, 255, 255, 255}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 6; ++x) {
      SCOPED_TRACE("pixel " + std::to_string(x) + "," + std::to_string(y));
      const uint8_t* c = p.at(x, y);
      EXPECT_EQ(c[3], alpha[y][x]);
      if (alpha[y][x] == 0) continue;
      EXPECT_EQ(c[0], grey[y][x]);
      EXPECT_EQ(c[1], c[0]);
      EXPECT_EQ(c[2], c[0]);
    }
}

TEST(Sprites, CopiesMirrorsShiftsAndRowsGiveTheExpectedPixels) {
  const std::string head = "sprite\nframe 3x2\ngrid 2x2\noutput assets/sprites/t.png\nat 1 1\n01.\n2..\n\n";
  struct Case {
    const char* name;
    std::string directives;
    std::vector<std::string> expected;
  } cases[] = {
      {"mirror h", "copy 2 1 from 1 1 mirror h\n", {"01..10", "2....2"}},
      {"mirror v", "copy 2 1 from 1 1 mirror v\n", {"01.2..", "2..01."}},
      {"shift right", "copy 2 1 from 1 1 shift 1 0\n", {"01..01", "2...2."}},
      {"shift down", "copy 2 1 from 1 1 shift 0 1\n", {"01....", "2..01."}},
      {"both mirrors", "copy 2 1 from 1 1 mirror h mirror v\n", {"01...2", "2...10"}},
      {"row mirror", "at 2 1\n3..\n33.\n\nrow 2 mirror 1\n", {"01.3..", "2..33.", ".10..3", "..2.33"}},
      {"untouched frames stay clear", "", {"01....", "2....."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Picture p = picture(generateText(head + c.directives), "assets/sprites/t.png");
    ASSERT_EQ(p.w, 6);
    ASSERT_EQ(p.h, 4);
    auto rows = asLegend(p);
    for (size_t y = 0; y < c.expected.size(); ++y)
      EXPECT_EQ(rows[y], c.expected[y]) << "row " << y;
  }
}

TEST(Sprites, ASliceWritesItsRectangle) {
  auto outs = generateText("sprite\nsize 4x3\nslice assets/a.png 1 1 2 2\nslice assets/b.png 3 0 1 3\n"
                           "at 1 1\n0123\n1230\n2301\n");
  EXPECT_EQ(outs.size(), 2u);
  EXPECT_EQ(asLegend(picture(outs, "assets/a.png")), (std::vector<std::string>{"23", "30"}));
  EXPECT_EQ(asLegend(picture(outs, "assets/b.png")), (std::vector<std::string>{"3", "0", "1"}));
}

TEST(Sprites, ColourSourcesKeepTheirColours) {
  auto outs = generateText("sprite\ncolour\nsize 2x1\nlegend r #ff000080\nlegend g #00ff00\n"
                           "output icons/t.png\nat 1 1\nrg\n");
  Picture p = picture(outs, "icons/t.png");
  EXPECT_EQ(std::vector<uint8_t>(p.rgba.begin(), p.rgba.end()),
            (std::vector<uint8_t>{255, 0, 0, 128, 0, 255, 0, 255}));
}

TEST(Sources, BadSourcesNameTheFileAndLine) {
  struct Case {
    const char* file;
    int line;
    const char* message;
  } cases[] = {
      {"short-line", 6, "short line"},
      {"unknown-character", 6, "unknown character 'x'"},
      {"outside-grid", 5, "outside the 2x1 grid"},
      {"frame-size", 4, "block is 2x2, frame is 3x2"},
      {"colour-in-grey", 3, "in a grey source"},
      {"outside-tree", 3, "outside assets/ and icons/"},
      {"climbing-path", 3, "bad path component"},
      {"font-missing", 7, "required character U+0062"},
      {"palette-missing-key", 6, "missing ramp key at row 85"},
      {"palette-row-range", 6, "out of range"},
      {"sound-unnumbered", 2, "{n} or {nn}"},
      {"music-part-bar", 6, "not whole bars"},
      {"unknown-kind", 2, "unknown kind of source 'stage'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::string name = std::string("bad/") + c.file + ".txt";
    std::string text = readText(std::string(ASSETGEN_FIXTURES "/") + name);
    ASSERT_FALSE(text.empty());
    try {
      generateText(text, name);
      ADD_FAILURE() << "accepted";
    } catch (const assetgen::AssetError& e) {
      EXPECT_EQ(e.file(), name);
      EXPECT_EQ(e.line(), c.line) << e.what();
      EXPECT_NE(e.message().find(c.message), std::string::npos) << e.what();
      EXPECT_EQ(std::string(e.what()).rfind(name + ":" + std::to_string(c.line) + ": ", 0), 0u);
    }
  }
}

TEST(Sources, TwoSourcesWritingOneOutputAreRefused) {
  try {
    assetgen::generateTree(ASSETGEN_FIXTURES "/bad-tree", 2);
    FAIL() << "accepted";
  } catch (const assetgen::AssetError& e) {
    EXPECT_EQ(e.file(), "art/b.txt");
    EXPECT_EQ(e.line(), 4);
    EXPECT_NE(e.message().find("also written by art/a.txt:3"), std::string::npos) << e.what();
  }
}

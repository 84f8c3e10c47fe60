#include "assetgen_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace assettest;

namespace {

const std::string GOOD =
    "palette\noutput assets/p.png\n"
    "ramp 0 #101010\nramp 42 #603828\nramp 60 #806048\nramp 85 #b09070\nramp 127 #fff0e0\n"
    "glitch 0 #ff0000\nglitch 100 #0000ff\nglitch 127 #00ff00\n";

std::string refusal(const std::string& text) {
  try {
    generateText(text);
  } catch (const assetgen::AssetError& e) {
    return e.what();
  }
  return "";
}

} // namespace

TEST(Palettes, KeysHoldAndTheRampRunsSmoothlyBetweenThem) {
  auto p = decodePng(generateText(GOOD).at(0).bytes);
  ASSERT_TRUE(p);
  ASSERT_EQ(p->w, 33);
  ASSERT_EQ(p->h, 128);
  struct Key {
    int row, r, g, b;
  } keys[] = {{0, 0x10, 0x10, 0x10},
              {42, 0x60, 0x38, 0x28},
              {60, 0x80, 0x60, 0x48},
              {85, 0xb0, 0x90, 0x70},
              {127, 0xff, 0xf0, 0xe0}};
  for (const auto& k : keys) {
    SCOPED_TRACE("key row " + std::to_string(k.row));
    const uint8_t* c = p->at(0, k.row);
    EXPECT_EQ(c[0], k.r);
    EXPECT_EQ(c[1], k.g);
    EXPECT_EQ(c[2], k.b);
  }
  int distinct = 0;
  for (size_t k = 0; k + 1 < std::size(keys); ++k)
    for (int row = keys[k].row + 1; row < keys[k + 1].row; ++row) {
      SCOPED_TRACE("row " + std::to_string(row));
      const uint8_t* c = p->at(0, row);
      const int lo[3] = {keys[k].r, keys[k].g, keys[k].b},
                hi[3] = {keys[k + 1].r, keys[k + 1].g, keys[k + 1].b};
      for (int ch = 0; ch < 3; ++ch) {
        EXPECT_GE(c[ch], std::min(lo[ch], hi[ch]));
        EXPECT_LE(c[ch], std::max(lo[ch], hi[ch]));
      }
      const uint8_t* before = p->at(0, row - 1);
      if (c[0] != before[0] || c[1] != before[1] || c[2] != before[2]) ++distinct;
    }
  // Smooth, not steps: nearly every row between keys is a colour of its own.
  EXPECT_GT(distinct, 110);
}

TEST(Palettes, ColumnsRepeatTheRampAndTheGroundIsBlack) {
  auto p = decodePng(generateText(GOOD).at(0).bytes);
  ASSERT_TRUE(p);
  for (int row = 0; row < 128; ++row) {
    for (int x = 1; x < 32; ++x)
      ASSERT_EQ(0, std::memcmp(p->at(x, row), p->at(0, row), 4)) << "column " << x << " row " << row;
    const uint8_t* g = p->at(32, row);
    EXPECT_EQ(g[3], 255);
    if (row == 120) {
      EXPECT_EQ(g[0] | g[1] | g[2], 0);
    } else {
      EXPECT_GE(std::max({g[0], g[1], g[2]}), 96) << "glitch row " << row;
    }
  }
  const uint8_t* mid = p->at(32, 50); // halfway between red and blue
  EXPECT_NEAR(mid[0], 128, 2);
  EXPECT_NEAR(mid[2], 127, 2);
}

TEST(Palettes, BadPalettesAreRefused) {
  struct Case {
    const char* name;
    std::string from, to, expected;
  } cases[] = {
      {"missing art row", "ramp 42 #603828\n", "", "missing ramp key at row 42"},
      {"key row out of range", "ramp 127 #fff0e0\n", "ramp 128 #fff0e0\n", "out of range"},
      {"ramp gets darker", "ramp 60 #806048\n", "ramp 60 #300000\n", "gets darker"},
      {"art rows too close", "ramp 60 #806048\nramp 85 #b09070\n", "ramp 85 #705040\n", "less than 15 apart"},
      {"glitch on the ground row", "glitch 100 #0000ff\n", "glitch 120 #0000ff\n", "ground"},
      {"glitch near black", "glitch 100 #0000ff\n", "glitch 100 #202020\n", "too dark"},
      {"not a colour", "ramp 0 #101010\n", "ramp 0 101010\n", "not a colour"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = GOOD;
    auto at = text.find(c.from);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, c.from.size(), c.to);
    std::string error = refusal(text);
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
}

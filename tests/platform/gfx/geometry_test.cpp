#include "gfx_fixture.h"
#include "platform/headless/recording_graphics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

namespace {

using namespace platform::gfx;
using platform::headless::Bounds;
using platform::headless::DrawRecord;
using platform::headless::RecordingGraphics;

constexpr float QUARTER = std::numbers::pi_v<float> / 2;

struct Corners {
  Vec2 p[4]; // top-left, top-right, bottom-right, bottom-left of the image
};

struct TransformCase {
  const char* what;
  int imageW, imageH;
  std::function<void(Graphics&, const Texture&)> draw;
  Corners expected;
};

void PrintTo(const TransformCase& c, std::ostream* os) { *os << c.what; }

class Transforms : public testing::TestWithParam<TransformCase> {};

TEST_P(Transforms, PlaceTheCorners) {
  const TransformCase& c = GetParam();
  RecordingGraphics g;
  auto img = Image::fromPixels(c.imageW, c.imageH, std::vector<Rgba8>(size_t(c.imageW * c.imageH)));
  c.draw(g, *img);
  ASSERT_EQ(g.draws().size(), 1u);
  const QuadGeometry& q = g.last().quads.at(0);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(q.corner[i].x, c.expected.p[i].x, 1e-4) << "corner " << i;
    EXPECT_NEAR(q.corner[i].y, c.expected.p[i].y, 1e-4) << "corner " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Transforms,
    testing::Values(TransformCase{"translate",
                                  2,
                                  2,
                                  [](Graphics& g, const Texture& t) {
                                    g.translate(10, 20);
                                    g.draw(t, 1, 1);
                                  },
                                  {{{11, 21}, {13, 21}, {13, 23}, {11, 23}}}},
                    TransformCase{"whole scale",
                                  2,
                                  2,
                                  [](Graphics& g, const Texture& t) {
                                    g.scale(3, 3);
                                    g.draw(t, 1, 1);
                                  },
                                  {{{3, 3}, {9, 3}, {9, 9}, {3, 9}}}},
                    TransformCase{"negative scale mirrors",
                                  2,
                                  2,
                                  [](Graphics& g, const Texture& t) {
                                    g.scale(-1, 1);
                                    g.draw(t, 1, 0);
                                  },
                                  {{{-1, 0}, {-3, 0}, {-3, 2}, {-1, 2}}}},
                    TransformCase{"call scale per axis",
                                  2,
                                  2,
                                  [](Graphics& g, const Texture& t) { g.draw(t, 5, 5, 0, 2, -1); },
                                  {{{5, 5}, {9, 5}, {9, 3}, {5, 3}}}},
                    TransformCase{
                        "quarter turn about an origin point",
                        2,
                        2,
                        [](Graphics& g, const Texture& t) { g.draw(t, 10, 10, QUARTER, 1, 1, 1, 1); },
                        {{{11, 9}, {11, 11}, {9, 11}, {9, 9}}}},
                    // The hat: 8 by 6, turned a quarter about its point (4, 3) under the board's scale.
                    TransformCase{"hat about image point (4, 3)",
                                  8,
                                  6,
                                  [](Graphics& g, const Texture& t) {
                                    g.push();
                                    g.translate(100, 50);
                                    g.scale(2, 2);
                                    g.draw(t, 5, 5, QUARTER, 1, 1, 4, 3);
                                    g.pop();
                                  },
                                  {{{116, 52}, {116, 68}, {104, 68}, {104, 52}}}},
                    TransformCase{"rotate on the stack",
                                  2,
                                  1,
                                  [](Graphics& g, const Texture& t) {
                                    g.translate(10, 0);
                                    g.rotate(QUARTER);
                                    g.draw(t, 0, 0);
                                  },
                                  {{{10, 0}, {10, 2}, {9, 2}, {9, 0}}}},
                    TransformCase{"pop without push is ignored, origin resets",
                                  2,
                                  2,
                                  [](Graphics& g, const Texture& t) {
                                    g.translate(7, 7);
                                    g.pop();
                                    g.push();
                                    g.scale(4, 4);
                                    g.origin();
                                    g.draw(t, 0, 0);
                                  },
                                  {{{0, 0}, {2, 0}, {2, 2}, {0, 2}}}}),
    [](const testing::TestParamInfo<TransformCase>& info) {
      std::string n = info.param.what;
      for (char& c : n) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return n;
    });

TEST(Transforms, PopRestoresTheOuterTransform) {
  RecordingGraphics g;
  g.translate(5, 0);
  g.push();
  g.scale(10, 10);
  g.pop();
  g.point(0, 0);
  EXPECT_EQ(g.last().bounds(), Bounds({5, 0, 6, 1}));
}

TEST(QuadDraws, TexelRectangleGivesTextureCoordinates) {
  RecordingGraphics g;
  auto sheet = gfxtest::twoFrameSheet();
  g.draw(*sheet, Quad{4, 0, 4, 4}, 10, 10, 0, 3, 3);
  const DrawRecord& d = g.last();
  EXPECT_EQ(d.kind, DrawKind::Quad);
  EXPECT_EQ(d.quad, (Quad{4, 0, 4, 4}));
  EXPECT_EQ(d.bounds(), Bounds({10, 10, 22, 22}));
  // Inside the frame by the inset, never on its neighbour's side.
  EXPECT_FLOAT_EQ(d.quads[0].corner[0].u, (4 + QUAD_INSET) / 8);
  EXPECT_FLOAT_EQ(d.quads[0].corner[0].v, QUAD_INSET / 4);
  EXPECT_FLOAT_EQ(d.quads[0].corner[2].u, (8 - QUAD_INSET) / 8);
  EXPECT_FLOAT_EQ(d.quads[0].corner[2].v, (4 - QUAD_INSET) / 4);
}

TEST(Lines, AreQuadsOfTheWidthCentredOnTheSegment) {
  RecordingGraphics g;
  g.setLineWidth(2);
  g.line(0, 5, 10, 5);
  EXPECT_EQ(g.last().kind, DrawKind::Line);
  EXPECT_EQ(g.last().bounds(), Bounds({0, 4, 10, 6}));
  // The width is in current units: one unit under scale 3 is 3 pixels.
  g.setLineWidth(1);
  g.scale(3, 3);
  g.line(0, 5, 10, 5);
  EXPECT_EQ(g.last().bounds(), Bounds({0, 13.5f, 30, 16.5f}));
  g.origin();
  g.line(0, 0, 0, 8); // vertical: width across x
  EXPECT_EQ(g.last().bounds(), Bounds({-0.5f, 0, 0.5f, 8}));
  const size_t before = g.draws().size();
  g.line(3, 3, 3, 3);
  EXPECT_EQ(g.draws().size(), before); // no length, nothing drawn
}

// How many of a record's quads hold the point.
int coverage(const DrawRecord& d, float x, float y) {
  int n = 0;
  for (const auto& q : d.quads) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const auto& v : q.corner) {
      x0 = std::min(x0, v.x), y0 = std::min(y0, v.y), x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
    }
    if (x >= x0 && x < x1 && y >= y0 && y < y1) ++n;
  }
  return n;
}

TEST(Outlines, TriggerOutlineCoversWholeWindowPixelsEachOnce) {
  RecordingGraphics g;
  // A trigger over cell (1, 1) of 16-pixel cells, outlined at (x - 0.5, y - 0.5) under scale 5.
  g.scale(5, 5);
  g.setLineWidth(1);
  g.rectangle(DrawMode::Line, 16 - 0.5f, 16 - 0.5f, 16, 16);
  const DrawRecord& d = g.last();
  ASSERT_EQ(d.quads.size(), 4u);
  EXPECT_EQ(d.bounds(), Bounds({75, 75, 160, 160}));
  for (int y = 70; y < 165; ++y) {
    for (int x = 70; x < 165; ++x) {
      const bool onRing =
          x >= 75 && x < 160 && y >= 75 && y < 160 && (x < 80 || x >= 155 || y < 80 || y >= 155);
      ASSERT_EQ(coverage(d, float(x) + 0.5f, float(y) + 0.5f), onRing ? 1 : 0) << x << "," << y;
    }
  }
}

TEST(Outlines, WidthTwoIsCentredOnTheEdges) {
  RecordingGraphics g;
  g.setLineWidth(2);
  g.rectangle(DrawMode::Line, 10, 10, 20, 10);
  EXPECT_EQ(g.last().bounds(), Bounds({9, 9, 31, 21}));
  EXPECT_EQ(coverage(g.last(), 9.5f, 9.5f), 1);   // a corner, once
  EXPECT_EQ(coverage(g.last(), 30.5f, 20.5f), 1); // the opposite corner
  EXPECT_EQ(coverage(g.last(), 20, 15), 0);       // the inside is open
  g.rectangle(DrawMode::Fill, 10, 10, 20, 10);
  EXPECT_EQ(g.last().quads.size(), 1u);
  EXPECT_EQ(g.last().bounds(), Bounds({10, 10, 30, 20}));
}

TEST(Points, AreOneByOneQuads) {
  RecordingGraphics g;
  g.point(10, 10);
  EXPECT_EQ(g.last().kind, DrawKind::Point);
  EXPECT_EQ(g.last().bounds(), Bounds({10, 10, 11, 11}));
  EXPECT_EQ(g.last().texture, nullptr);
}

} // namespace

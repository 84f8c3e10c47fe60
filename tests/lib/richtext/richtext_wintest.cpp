// Rich text drawn by the GL back end straight into the window at scale 4,
// in the shipped font, and read back.
#include "fonts.h"
#include "lib/richtext.h"
#include "platform/files.h"
#include "support/gl_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

using platform::gfx::Rgba8;

constexpr int S = 4;

class RichTextWindow : public testing::Test {
protected:
  void SetUp() override {
    window = std::make_unique<support::OwnGLWindow>(ELEMENTS_FIXTURE_TREE, 640, 576);
    ASSERT_TRUE(window->opened());
    ASSERT_EQ(makeFonts(window->host().assets()), "");
  }
  void TearDown() override {
    Fonts = {};
    window.reset();
  }

  platform::gfx::Graphics& g() { return window->host().graphics(); }

  std::shared_ptr<richtext::RichText> at(const std::string& markup, double x, double y) {
    auto t = richtext::newText(markup);
    t->x = x, t->y = y;
    return t;
  }

  std::unique_ptr<support::OwnGLWindow> window;
};

// Lit pixels of a box of virtual pixels.
int litIn(const platform::gfx::Pixels& px, int vx, int vy, int vw, int vh) {
  int n = 0;
  for (int y = vy * S; y < (vy + vh) * S; ++y)
    for (int x = vx * S; x < (vx + vw) * S; ++x)
      n += px.at(x, y).r > 0;
  return n;
}

// The centre of virtual pixel (vx, vy).
Rgba8 pixel(const platform::gfx::Pixels& px, int vx, int vy) { return px.at(vx * S + S / 2, vy * S + S / 2); }

TEST_F(RichTextWindow, LettersDrawInTheirColourMirroredAndMagnified) {
  auto white = at("#wL", 10, 10);
  auto bold = at("_L", 30, 10);
  auto mirrored = at("$#wL", 50, 10);
  auto swelling = at("#wL", 70, 10);
  swelling->addEffect(richtext::newEffect("scroll", 0, 40));
  for (auto* t : {&white, &bold, &mirrored, &swelling})
    (*t)->update(1.0 / 40);

  g().clear({0, 0, 0, 255});
  g().push();
  g().scale(S, S);
  for (auto* t : {&white, &bold, &mirrored, &swelling})
    (*t)->draw();
  g().pop();
  auto px = g().readPixels({0, 0, 640, 576});
  EXPECT_EQ(g().saveScreenshot(std::string(QUORVATH_BINARY_DIR) + "/tests/lib/richtext/richtext_window.png"),
            "");

  // The glyph "L": a 7-pixel stem at column 0 from row 3 of its box, a foot
  // of 4 on row 9.
  const Rgba8 WHITE{255, 255, 255, 255}, BLACK{0, 0, 0, 255};
  EXPECT_EQ(pixel(px, 10, 13), WHITE);
  EXPECT_EQ(pixel(px, 13, 13), BLACK);
  EXPECT_EQ(pixel(px, 13, 19), WHITE);

  // Bold at clock 1 + 4/40.
  const double grey = 80 + 40 * (std::sin(1 + 4.0 / 40) + 1) / 2;
  const Rgba8 b = pixel(px, 30, 13);
  EXPECT_NEAR(b.r, grey, 1.5);
  EXPECT_EQ(b.r, b.g);
  EXPECT_EQ(b.r, b.b);

  // Mirrored: the stem on the right, the foot running left.
  const int w = int(mirrored->letters[0].getWidth());
  EXPECT_EQ(pixel(px, 50 + w - 2, 13), WHITE);
  EXPECT_EQ(pixel(px, 50 + w - 5, 13), BLACK);
  EXPECT_EQ(pixel(px, 50 + w - 5, 19), WHITE);

  // The newest letter of a reveal at 1.5 covers more than twice the pixels.
  const int plain = litIn(px, 8, 8, 12, 20);
  EXPECT_GT(plain, 0);
  EXPECT_GT(litIn(px, 68, 8, 12, 20), 2 * plain);
}

} // namespace

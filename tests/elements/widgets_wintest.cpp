// A composed tree drawn by the GL back end at scale 4 and read back.
#include "elements/image.h"
#include "elements/label.h"
#include "elements/panel.h"
#include "elements/pattern.h"
#include "elements/rectangle.h"
#include "elements/sprite.h"
#include "fonts.h"
#include "game.h"
#include "platform/files.h"
#include "platform/gl/gl_graphics.h"
#include "platform/gl/sdl_platform.h"
#include "support/gl_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using platform::gfx::Rgba8;

class WidgetWindow : public testing::Test {
protected:
  void SetUp() override {
    host = std::make_unique<platform::gl::SdlPlatform>(platform::AssetTree(ELEMENTS_FIXTURE_TREE),
                                                       platform::SaveFolder(""));
    host->setGraphicsFactory([this] { return std::make_shared<platform::gl::GLGraphics>(host->window()); });
    platform::set(host.get());
    opener = std::make_unique<support::WindowOpener>(*host, 640, 576);
    ASSERT_TRUE(host->start(*opener));
    ASSERT_TRUE(opener->opened);
    savedScale = game.s;
    game.s = 4;
    ASSERT_EQ(makeFonts(host->assets()), "");
  }
  void TearDown() override {
    Fonts = {};
    game.s = savedScale;
    host.reset();
    platform::set(nullptr);
  }

  platform::gfx::Graphics& g() { return host->graphics(); }
  Rgba8 at(const platform::gfx::Pixels& px, int x, int y) { return px.at(x, y); }

  std::unique_ptr<platform::gl::SdlPlatform> host;
  std::unique_ptr<support::WindowOpener> opener;
  int savedScale = 1;
};

const Rgba8 BLACK{0, 0, 0, 255};
const Rgba8 WHITE{255, 255, 255, 255};
const Rgba8 GREY85{85, 85, 85, 255};

TEST_F(WidgetWindow, ComposedTreeLandsOnThePixelGrid) {
  auto root = std::make_shared<Element>();

  auto rect = std::make_shared<Rectangle>(10, 8, Color{1, 1, 1, 1});
  root->add(rect);
  rect->setPos(5, 0);

  auto panel = std::make_shared<Panel>(0, 0, 320, 160);
  root->add(panel);
  panel->setPos(40, 40);

  auto stripe = std::make_shared<Pattern>("assets/sprites/stripe.png", 5);
  root->add(stripe);
  stripe->setPos(0, 300);

  auto sprite = std::make_shared<Sprite>("marks");
  auto& frames = sprite->add("all", 1, "1-4", 0.25);
  root->add(sprite);
  sprite->setPos(400, 0);
  sprite->play("all");
  frames.gotoFrame(3);

  auto bright = std::make_shared<Image>("assets/sprites/grey85.png");
  root->add(bright);
  bright->setPos(500, 100);
  bright->setTint(Color{6.5, 6.5, 6.5, 1});

  auto label = std::make_shared<Label>("Quorvath", std::nullopt, Color{1, 1, 1, 1});
  root->add(label);
  label->setPos(16, 480);

  root->setScale(4);

  g().clear({0, 0, 0, 255});
  root->draw();
  auto px = g().readPixels({0, 0, 640, 576});
  const std::string shot = std::string(QUORVATH_BINARY_DIR) + "/tests/elements/widgets_window.png";
  EXPECT_EQ(g().saveScreenshot(shot), "");

  // The rectangle from x = 5, 10 wide, covers columns 4 to 11.
  EXPECT_EQ(at(px, 3, 2), BLACK);
  EXPECT_EQ(at(px, 4, 2), WHITE);
  EXPECT_EQ(at(px, 11, 2), WHITE);
  EXPECT_EQ(at(px, 12, 2), BLACK);

  // The panel's top edge: texel row 1 is one colour all along its stretch;
  // inside the 3-texel frame it is clear.
  const Rgba8 edge = at(px, 40 + 16, 40 + 6);
  EXPECT_EQ(edge, WHITE);
  for (int x = 40 + 16; x < 40 + 320 - 16; ++x)
    ASSERT_EQ(at(px, x, 40 + 6), edge) << "x=" << x;
  for (int x = 40 + 12; x < 40 + 320 - 12; x += 7)
    for (int y = 40 + 12; y < 40 + 160 - 12; y += 7)
      ASSERT_EQ(at(px, x, y), BLACK) << x << "," << y;

  // The sprite shows frame 3, whose mark is its texel (2, 2).
  auto markOf = [&](const platform::gfx::Pixels& p) {
    int found = -1;
    for (int ty = 0; ty < 16; ++ty)
      for (int tx = 0; tx < 16; ++tx)
        if (at(p, 400 + tx * 4 + 2, ty * 4 + 2) == WHITE) found = ty * 16 + tx;
    return found;
  };
  EXPECT_EQ(markOf(px), 2 * 16 + 2);
  EXPECT_EQ(at(px, 400 + 2, 2), GREY85);

  // Grey 85 tinted 6.5 saturates to white.
  EXPECT_EQ(at(px, 502, 102), WHITE);

  // The label lit some pixels of its box.
  int lit = 0;
  for (int y = int(label->y); y < label->y + label->h; ++y)
    for (int x = int(label->x); x < label->x + label->w; ++x)
      lit += at(px, x, y) == WHITE;
  EXPECT_GT(lit, 0);

  // The stripe's marked column (texel 10) moves one texel left in 0.2 s.
  EXPECT_EQ(at(px, 40 + 1, 302), WHITE);
  EXPECT_EQ(at(px, 36 + 1, 302), GREY85);
  for (int i = 0; i < 4; ++i)
    root->update(0.05);
  frames.flipH();
  frames.gotoFrame(3);
  g().clear({0, 0, 0, 255});
  root->draw();
  px = g().readPixels({0, 0, 640, 576});
  EXPECT_EQ(at(px, 36 + 1, 302), WHITE);
  EXPECT_EQ(at(px, 40 + 1, 302), GREY85);

  // Flipped, the mark of frame 3 moves to texel (13, 2).
  EXPECT_EQ(markOf(px), 2 * 16 + 13);
  host->frame();
}

} // namespace

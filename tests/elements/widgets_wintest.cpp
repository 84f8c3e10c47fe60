// A composed tree drawn by the GL back end at scale 4 and read back.
#include "elements/drawing.h"
#include "elements/image.h"
#include "elements/label.h"
#include "elements/menu.h"
#include "elements/nineslicebutton.h"
#include "elements/panel.h"
#include "elements/pattern.h"
#include "elements/rectangle.h"
#include "elements/sprite.h"
#include "elements/textfield.h"
#include "fonts.h"
#include "game.h"
#include "platform/files.h"
#include "platform/gl/gl_graphics.h"
#include "platform/gl/sdl_platform.h"
#include "support/gl_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using platform::gfx::Rgba8;

class WidgetWindow : public testing::Test {
protected:
  void SetUp() override {
    support::holdDisplay();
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

// The tiled pattern against the repeat it replaces: the image on a repeating
// texture, scrolled by a shader, over the same area. Every pixel matches.
// (Off the grid, a pixel centre exactly on a texel edge is a tie either
// picture breaks by rounding, so the cases keep off those.)
TEST_F(WidgetWindow, PatternTilesMatchAScrolledRepeatingTexture) {
  const char* const scrolled = R"(
uniform float T;
vec4 effect(vec4 color, sampler2D tex, vec2 uv, vec2 pixel) {
  return texture(tex, vec2(fract(uv.x + T), fract(uv.y))) * color;
}
)";
  auto repeating = elements::loadImage("assets/sprites/stripe.png", platform::gfx::Wrap::Repeat);
  auto shader = g().newShaderFromSource("scrolled repeat", scrolled).value;
  ASSERT_TRUE(shader);
  struct Case {
    const char* what;
    double w, h;
    int updates; // of 0.05 s at 5 texels a second
    double x, y;
  };
  const Case cases[] = {
      {"as loaded", 100, 2, 0, 0, 0},
      {"shifted by 3", 100, 2, 12, 8, 4},
      {"narrower, across the seam", 30, 2, 390, 0, 0},
      {"wider and taller", 250, 7, 200, 2, 6},
      {"off the pixel grid", 130, 3, 37, 1.25, 2.25},
  };
  for (const auto& c : cases) {
    auto p = std::make_shared<Pattern>("assets/sprites/stripe.png", 5);
    p->setScale(2);
    p->resize(c.w, c.h);
    p->setPos(c.x, c.y);
    p->setTint({0.75, 1, 0.5, 1});
    for (int i = 0; i < c.updates; ++i)
      p->update(0.05);
    g().clear({0, 0, 0, 255});
    p->draw();
    const auto tiled = g().readPixels({0, 0, 640, 576});

    g().clear({0, 0, 0, 255});
    g().setShader(shader);
    shader->send("T", float(p->T));
    g().setColor(0.75f * 255, 255, 0.5f * 255, 255);
    g().draw(*repeating, platform::gfx::Quad{0, 0, float(c.w), float(c.h)}, float(c.x), float(c.y), 0, 2, 2);
    g().setShader();
    const auto reference = g().readPixels({0, 0, 640, 576});
    size_t differing = 0;
    for (size_t i = 0; i < tiled.data.size(); ++i)
      differing += tiled.data[i] != reference.data[i];
    EXPECT_EQ(differing, 0u) << c.what;
  }
  host->frame();
}

// The widgets that answer the player, drawn on a grey 85 ground.
TEST_F(WidgetWindow, MenuTextButtonAndTextFieldDrawWhereTheirLayoutSays) {
  const Rgba8 BAR{153, 153, 153, 255};
  auto root = std::make_shared<Element>();
  auto menu = std::make_shared<Menu>(
      std::vector<Menu::Entry>{{.text = "Play"}, {.text = "Options"}, {.text = "Quit"}});
  root->add(menu);
  auto button = std::make_shared<NineSliceButton>("Twitch");
  root->add(button);
  auto paper = std::make_shared<Rectangle>(200, 60, Color{1, 1, 1, 1});
  root->add(paper);
  auto field = std::make_shared<TextField>("name");
  root->add(field);
  root->setScale(4);
  menu->setPos(40, 40);
  menu->resize();
  menu->setVisible(true);
  menu->setIndex(2);
  button->setPos(40, 320);
  paper->setPos(40, 440);
  field->setPos(48, 448);
  field->update(0.1); // cursor shown

  auto frame = [&] {
    g().clear({85, 85, 85, 255});
    root->draw();
    return g().readPixels({0, 0, 640, 576});
  };
  auto px = frame();
  const std::string shot = std::string(QUORVATH_BINARY_DIR) + "/tests/elements/interactive_window.png";
  EXPECT_EQ(g().saveScreenshot(shot), "");

  auto count = [&](const platform::gfx::Pixels& p, double x0, double y0, double x1, double y1, Rgba8 c) {
    int n = 0;
    for (int y = int(y0); y < int(y1); ++y)
      for (int x = int(x0); x < int(x1); ++x)
        n += at(p, x, y) == c;
    return n;
  };

  // The selected entry's glyphs are black on the bar; another entry's are
  // white on the black ground.
  const auto& bar = *menu->arrowBG;
  const auto& options = *menu->entries[1];
  const double top = std::max(options.y, bar.y), bottom = std::min(options.y + options.h, bar.y + bar.h);
  ASSERT_LT(top, bottom);
  EXPECT_GT(count(px, options.x, top, options.x + options.w, bottom, BLACK), 10);
  EXPECT_GT(count(px, options.x, top, options.x + options.w, bottom, BAR), 10);
  const auto& play = *menu->entries[0];
  EXPECT_GT(count(px, play.x, play.y, play.x + play.w, play.y + play.h, WHITE), 10);
  EXPECT_EQ(count(px, play.x, play.y, play.x + play.w, play.y + play.h, BAR), 0);
  EXPECT_EQ(at(px, int(menu->x + menu->w - 20), int(bar.y + bar.h / 2)), BAR);

  // The envelope beside it: outline, flap, face, and the bar to its left.
  // Drawn on the virtual pixel grid: (14 x 4 - 28) / 2 puts it half a pixel off.
  const int ax = int(SNAP(menu->arrow->x)), ay = int(SNAP(menu->arrow->y));
  EXPECT_EQ(ay, int(SNAP(40 - 8 + menu->entries[1]->relY + 14)));
  EXPECT_EQ(at(px, ax + 2, ay + 3 * 4 + 2), BLACK);
  EXPECT_EQ(at(px, ax + 4 * 4 + 2, ay + 1 * 4 + 2), GREY85);
  EXPECT_EQ(at(px, ax + 1 * 4 + 2, ay + 5 * 4 + 2), WHITE);
  EXPECT_EQ(at(px, ax - 2, ay + 10), BAR);
  EXPECT_EQ(ax, 40 + 80 - 36 - 16);

  // The panel frame: its outline, then its light row, above the menu.
  const int fx = int(menu->panel->x) + 40, fy = int(menu->panel->y);
  EXPECT_EQ(at(px, fx, fy + 2), BLACK);
  EXPECT_EQ(at(px, fx, fy + 6), WHITE);

  // The text button: a white face left of its label, the outline above, the
  // top-left notch open to the ground.
  const int bx = int(button->x), by = int(button->y);
  EXPECT_EQ(at(px, bx + 4 * 4 + 2, by + 6 * 4 + 2), WHITE);
  EXPECT_EQ(at(px, bx + 5 * 4 + 2, by + 2), BLACK);
  EXPECT_EQ(at(px, bx + 2, by + 2), GREY85);
  EXPECT_GT(count(px, button->text->x, button->text->y, button->text->x + button->text->w,
                  button->text->y + button->text->h, BLACK),
            10);

  // The cursor after the text, drawn.
  const int cx = int(field->x + field->w) + 2, cy = int(field->y) + 8 + 10;
  EXPECT_EQ(at(px, cx, cy), BLACK);

  // Pressed, the face is grey 0.6; a blink later the cursor is gone.
  button->setState("pressed");
  field->update(0.1);
  px = frame();
  EXPECT_EQ(at(px, bx + 4 * 4 + 2, by + 6 * 4 + 2), BAR);
  EXPECT_EQ(at(px, cx, cy), WHITE);
  host->frame();
}

} // namespace

#include "elements/image.h"
#include "elements/label.h"
#include "elements/line.h"
#include "elements/marqueelabel.h"
#include "elements/panel.h"
#include "elements/pattern.h"
#include "elements/rectangle.h"
#include "elements/sprite.h"
#include "widget_fixture.h"

#include <cmath>
#include <functional>
#include <set>
#include <string>

namespace {

using platform::gfx::DrawKind;
using platform::headless::Bounds;

const platform::gfx::Color WHITE{255, 255, 255, 255};

// ---- Label ----

TEST_F(WidgetTest, LabelSizes) {
  const std::string words = std::string(100, 'a') + " " + std::string(100, 'b') + " " + std::string(100, 'c');
  struct Case {
    const char* name;
    std::optional<double> width;
    const char* font;
    double w, h; // at scale 4
  };
  const Case cases[] = {
      {"wrapped at 120 into three lines", 120, "regular", 100 * 4, 3 * 12 * 4},
      {"unwrapped is one line", std::nullopt, "regular", 302 * 4, 12 * 4},
      {"tight keeps the font's own height", 120, "tight", 100 * 4, 3 * 12 * 4},
      {"double is twice as wide and tall", 240, "double", 200 * 4, 3 * 24 * 4},
  };
  for (const auto& c : cases) {
    auto label = std::make_shared<Label>(words, c.width, Color{}, c.font);
    label->setScale(4);
    EXPECT_DOUBLE_EQ(label->w, c.w) << c.name;
    EXPECT_DOUBLE_EQ(label->h, c.h) << c.name;
  }
}

TEST_F(WidgetTest, LabelTextNumbersAndScale) {
  auto label = std::make_shared<Label>(42);
  EXPECT_EQ(label->text, "42");
  label->setScale(3);
  EXPECT_DOUBLE_EQ(label->w, 2 * 3);
  label->setText(-1234);
  EXPECT_EQ(label->text, "-1234");
  EXPECT_DOUBLE_EQ(label->w, 5 * 3);
  label->setText("abc", "double");
  EXPECT_EQ(label->font, "double");
  EXPECT_DOUBLE_EQ(label->w, 6 * 3);
  EXPECT_DOUBLE_EQ(label->h, 24 * 3);
  // "\n" breaks lines with or without a wrap width.
  label->setText("ab\ncdef", "regular");
  EXPECT_DOUBLE_EQ(label->w, 4 * 3);
  label->textWidth = 50;
  label->updateDimensions();
  EXPECT_DOUBLE_EQ(label->h, 2 * 12 * 3);

  // The scale stops at a label.
  auto child = std::make_shared<Element>();
  label->add(child);
  label->setScale(5);
  EXPECT_EQ(label->s, 5);
  EXPECT_EQ(child->s, 3);
}

TEST_F(WidgetTest, LabelDrawsAtSnappedPositionPlusOffsetInItsOwnColour) {
  auto label = std::make_shared<Label>("hi", std::nullopt, Color{0.5, 0.25, 1, 0.5});
  label->setScale(4);
  label->setPos(13.7, 9);
  label->offset = {.x = 2, .y = -6};
  label->setTint(Color{6.5, 0, 0, 1}); // labels ignore the tint
  label->draw();
  auto texts = drawsOf(DrawKind::Text);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->text, "hi");
  EXPECT_EQ(texts[0]->color, drawn(0.5, 0.25, 1, 0.5));
  Bounds b = texts[0]->bounds();
  EXPECT_FLOAT_EQ(b.x0, 12); // floor(15.7) snapped to 4
  EXPECT_FLOAT_EQ(b.x1, 12 + 2 * 4);
  EXPECT_EQ(gfx->color(), WHITE);
}

TEST_F(WidgetTest, LabelWrapsAndAlignsWhenDrawn) {
  auto label = std::make_shared<Label>("aaa bbbbb", 6.0);
  label->align = platform::gfx::Align::Center;
  label->setScale(4);
  label->draw();
  auto texts = drawsOf(DrawKind::Text);
  ASSERT_EQ(texts.size(), 1u);
  ASSERT_EQ(texts[0]->glyphs.size(), 8u);
  // "aaa" centred in 6 starts 1 font pixel in (floored from 1.5), "bbbbb" at 0.
  const auto& glyphs = texts[0]->glyphs;
  EXPECT_FLOAT_EQ(glyphs[0].x, 1);
  EXPECT_FLOAT_EQ(glyphs[3].x, 0);
  EXPECT_FLOAT_EQ(glyphs[3].y - glyphs[0].y, 12);
  // Under magnification 4, the second line's baseline is at (12 + 10) * 4.
  EXPECT_FLOAT_EQ(texts[0]->bounds().x0, 0);
  EXPECT_FLOAT_EQ(texts[0]->bounds().y1, (12 + 10) * 4);
}

// ---- MarqueeLabel ----

TEST_F(WidgetTest, MarqueeThatFitsNeverChanges) {
  auto m = std::make_shared<MarqueeLabel>("short", 10.0);
  EXPECT_FALSE(m->maxOffset);
  for (int i = 0; i < 100; ++i)
    m->update(0.0625);
  EXPECT_EQ(m->text, "short");
}

TEST_F(WidgetTest, MarqueeSwingsFromTheMiddleToBothEnds) {
  const std::string text = "abcdefghijklmnopqrst"; // 20 characters, 1 pixel each
  auto m = std::make_shared<MarqueeLabel>(text, 10.0);
  ASSERT_TRUE(m->maxOffset && m->visibleW);
  EXPECT_EQ(*m->maxOffset, 20 - 11 + 3);
  EXPECT_EQ(*m->visibleW, 11 - 2);
  EXPECT_EQ(m->text, text); // whole until the first update

  m->update(0.0625); // t = 0.125: offset floor(1.1247 * 6) = 6
  EXPECT_EQ(m->text, "fghijklmno");
  m->update(0.0625);
  EXPECT_EQ(m->text, "ghijklmnop"); // towards the end first

  // Over a full swing the window reaches both ends and stays inside the text.
  std::set<std::string> shown;
  for (int i = 0; i < 400; ++i) {
    m->update(0.0078125);
    shown.insert(m->text);
    EXPECT_NE(text.find(m->text), std::string::npos) << m->text;
    EXPECT_LE(m->text.size(), 10u);
  }
  EXPECT_TRUE(shown.count("abcdefghi"));  // offset 0 counts as 1
  EXPECT_TRUE(shown.count("klmnopqrst")); // the last character
}

TEST_F(WidgetTest, MarqueeNarrowerThanItsFirstCharacterShowsNothing) {
  auto m = std::make_shared<MarqueeLabel>("abc", 0.5);
  ASSERT_TRUE(m->visibleW);
  EXPECT_EQ(*m->visibleW, -1);
  m->update(0.5);
  EXPECT_EQ(m->text, "");
}

TEST_F(WidgetTest, MarqueeOfMalformedUtf8StaysWithinTheText) {
  // A viewer's name: a stray continuation, a truncated sequence, a valid
  // two-byte letter and a bad lead, mixed with ASCII.
  const std::string name = "x\x80y\xe2\x82z\xc3\xa3w\xffqrstuvwxyz\xe2";
  auto m = std::make_shared<MarqueeLabel>(name, 5.0);
  ASSERT_TRUE(m->maxOffset);
  EXPECT_EQ(*m->maxOffset, 20 - 6 + 3); // 20 characters, each malformed byte one
  for (int i = 0; i < 200; ++i) {
    m->update(0.015625);
    EXPECT_NE(name.find(m->text), std::string::npos);
    m->draw();
  }
}

// ---- Image ----

TEST_F(WidgetTest, ImageDrawsSnappedAndStretchedWithOpaqueTint) {
  auto img = std::make_shared<Image>("assets/sprites/grey85.png");
  img->setScale(4);
  EXPECT_DOUBLE_EQ(img->w, 16);
  img->sfx = 3;
  EXPECT_DOUBLE_EQ(img->w, 16); // follows at the next setScale only
  img->setScale(4);
  EXPECT_DOUBLE_EQ(img->w, 48);
  EXPECT_DOUBLE_EQ(img->h, 16);

  img->setPos(-3, 7.9);
  img->setTint(Color{6.5, 6.5, 6.5, 0.25});
  auto child = std::make_shared<Rectangle>(4, 4);
  img->add(child);
  img->draw();
  ASSERT_EQ(gfx->draws().size(), 2u);
  const auto& d = gfx->draws()[0];
  EXPECT_EQ(d.textureName, "assets/sprites/grey85.png");
  EXPECT_EQ(d.color, drawn(6.5, 6.5, 6.5, 1)); // unclamped, alpha opaque
  EXPECT_EQ(d.bounds(), (Bounds{-4, 4, -4 + 48, 4 + 16}));
  EXPECT_EQ(gfx->draws()[1].kind, DrawKind::Rectangle); // children after the image
}

TEST_F(WidgetTest, MissingImageGivesThePlaceholder) {
  auto img = std::make_shared<Image>("assets/sprites/nothing-here.png");
  img->setScale(2);
  const int size = platform::gfx::Image::PLACEHOLDER_SIZE;
  EXPECT_DOUBLE_EQ(img->w, 2 * size);
  img->draw();
  EXPECT_EQ(gfx->draws().size(), 1u);
}

// ---- Colour left behind ----

TEST_F(WidgetTest, OnlyImageAndLabelResetTheColour) {
  const Color c{0.25, 0.5, 0.75, 0.5};
  struct Case {
    const char* name;
    std::function<ElementPtr()> make;
    bool resets;
  };
  const Case cases[] = {
      {"image", [] { return std::make_shared<Image>("assets/sprites/grey85.png"); }, true},
      {"label", [&] { return std::make_shared<Label>("a", std::nullopt, c); }, true},
      {"marquee", [&] { return std::make_shared<MarqueeLabel>("a", std::nullopt, c); }, true},
      {"line", [&] { return std::make_shared<Line>(8, 0, c); }, false},
      {"rectangle", [&] { return std::make_shared<Rectangle>(8, 8, c); }, false},
      {"pattern", [] { return std::make_shared<Pattern>("assets/sprites/stripe.png"); }, false},
  };
  for (const auto& k : cases) {
    auto e = k.make();
    e->setScale(4);
    e->setTint(c);
    gfx->setColor(1, 2, 3, 4);
    e->draw();
    if (k.resets)
      EXPECT_EQ(gfx->color(), WHITE) << k.name;
    else
      EXPECT_NE(gfx->color(), WHITE) << k.name;
  }
}

// ---- Line and Rectangle ----

TEST_F(WidgetTest, LineCoversTheRowAboveY) {
  auto line = std::make_shared<Line>(40, 0, Color{1, 1, 1, 0.5});
  line->setScale(4);
  line->setPos(9, 21);
  line->draw();
  auto lines = drawsOf(DrawKind::Line);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]->bounds(), (Bounds{8, 16, 48, 20}));
  EXPECT_EQ(lines[0]->color, drawn(1, 1, 1, 0.5));
}

TEST_F(WidgetTest, RectangleEdgesLieOnTheGrid) {
  struct Case {
    double x, y, w, h;
    Bounds want;
  };
  const Case cases[] = {
      {5, 0, 10, 8, {4, 0, 12, 8}},     // from 4 to 12: the width becomes 8
      {-3, -1, 8, 9.5, {-4, -4, 4, 4}}, // negative positions snap down
      {8, 8, 3, 3, {8, 8, 8, 8}},       // shorter than a virtual pixel: nothing left
      {0.5, 0, 16.9, 4, {0, 0, 16, 4}}, // floored before snapping
  };
  for (const auto& c : cases) {
    gfx->forget();
    auto r = std::make_shared<Rectangle>(c.w, c.h, Color{0, 0, 0, 0.5});
    r->setScale(4);
    r->setPos(c.x, c.y);
    r->draw();
    auto rects = drawsOf(DrawKind::Rectangle);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0]->bounds(), c.want) << c.x << "," << c.y << " " << c.w << "x" << c.h;
  }
}

TEST_F(WidgetTest, RectangleOutlineIsTwiceTheScaleWideCentredOnTheEdges) {
  auto r = std::make_shared<Rectangle>(16, 16, Color{}, Rectangle::Mode::Line);
  r->setScale(4);
  r->setPos(8, 8);
  r->draw();
  auto rects = drawsOf(DrawKind::Rectangle);
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0]->bounds(), (Bounds{4, 4, 28, 28}));
  EXPECT_EQ(gfx->lineWidth(), 8);
}

// ---- Panel ----

TEST_F(WidgetTest, PanelAtMostFifteenVirtualPixelsTallDrawsNothing) {
  auto panel = std::make_shared<Panel>(0, 0, 80, 15 * 4);
  panel->setScale(4);
  panel->add(std::make_shared<Rectangle>(8, 8));
  panel->draw();
  EXPECT_TRUE(gfx->draws().empty());
  panel->h = 16 * 4;
  panel->draw();
  EXPECT_EQ(drawsOf(DrawKind::Quad).size(), 8u);
  EXPECT_EQ(drawsOf(DrawKind::Rectangle).size(), 1u);
}

TEST_F(WidgetTest, PanelRegionsAreUnsnappedAndAbsoluteUntilAdded) {
  auto panel = std::make_shared<Panel>(5, 7, 80, 64); // W = 20, H = 16 virtual pixels
  panel->setScale(4);
  panel->draw();
  auto quads = drawsOf(DrawKind::Quad);
  ASSERT_EQ(quads.size(), 8u);
  const Bounds want[8] = {
      {5, 7, 5 + 16, 7 + 16},           // top-left
      {5 + 16, 7, 5 + 64, 7 + 12},      // top, stretched over W - 8
      {5 + 64, 7, 5 + 80, 7 + 16},      // top-right
      {5 + 68, 7 + 16, 5 + 80, 7 + 48}, // right
      {5 + 64, 7 + 48, 5 + 80, 7 + 64}, // bottom-right
      {5 + 16, 7 + 52, 5 + 64, 7 + 64}, // bottom
      {5, 7 + 48, 5 + 16, 7 + 64},      // bottom-left
      {5, 7 + 16, 5 + 12, 7 + 48},      // left
  };
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(quads[size_t(i)]->bounds(), want[i]) << "region " << i;
    EXPECT_EQ(quads[size_t(i)]->color, WHITE);
    EXPECT_EQ(*quads[size_t(i)]->quad, panel->quads[size_t(i)]);
  }

  auto parent = std::make_shared<Element>();
  parent->setPos(100, 40);
  parent->add(panel);
  EXPECT_DOUBLE_EQ(panel->x, 100);
  EXPECT_DOUBLE_EQ(panel->y, 40);
}

TEST_F(WidgetTest, HiddenPanelStillDrawsItsFrameButNotItsChildren) {
  auto panel = std::make_shared<Panel>(0, 0, 80, 80);
  panel->setScale(4);
  panel->add(std::make_shared<Rectangle>(8, 8));
  panel->setVisible(false);
  panel->draw();
  EXPECT_EQ(drawsOf(DrawKind::Quad).size(), 8u);
  EXPECT_TRUE(drawsOf(DrawKind::Rectangle).empty());
}

// ---- Pattern ----

TEST_F(WidgetTest, PatternShiftsOneTexelEveryFifthOfASecond) {
  auto p = std::make_shared<Pattern>("assets/sprites/stripe.png", 5);
  EXPECT_DOUBLE_EQ(p->w, 100); // texels
  EXPECT_DOUBLE_EQ(p->h, 2);
  EXPECT_EQ(p->s, 4); // the game's scale at construction
  struct Step {
    int updates;
    double T;
  };
  const Step steps[] = {{3, 0}, {1, 0.01}, {3, 0.01}, {1, 0.02}, {388, 0.99}, {4, 0}};
  for (const auto& s : steps) {
    for (int i = 0; i < s.updates; ++i)
      p->update(0.05); // adds exactly 0.25
    EXPECT_DOUBLE_EQ(p->T, s.T) << "t=" << p->t;
  }
  EXPECT_DOUBLE_EQ(p->t, 100);
}

// The stripe is 100 by 2 texels; drawn at scale 4 from (3, 5). Each tile is
// a quad of the image at its place in the area, so the scroll needs no
// shader.
TEST_F(WidgetTest, PatternTilesItsAreaFromTheShiftedColumn) {
  struct Tile {
    platform::gfx::Quad quad;
    float x, y; // in texels of the area
  };
  struct Case {
    const char* what;
    double w, h, T;
    std::vector<Tile> tiles;
  };
  const Case cases[] = {
      {"unshifted, narrower", 30, 2, 0, {{{0, 0, 30, 2}, 0, 0}}},
      {"shift within the first copy", 30, 2, 0.25, {{{25, 0, 30, 2}, 0, 0}}},
      {"shift across the seam", 30, 2, 0.9, {{{90, 0, 10, 2}, 0, 0}, {{0, 0, 20, 2}, 10, 0}}},
      {"wider and taller than the image",
       250,
       5,
       0.5,
       {{{50, 0, 50, 2}, 0, 0},
        {{0, 0, 100, 2}, 50, 0},
        {{0, 0, 100, 2}, 150, 0},
        {{50, 0, 50, 2}, 0, 2},
        {{0, 0, 100, 2}, 50, 2},
        {{0, 0, 100, 2}, 150, 2},
        {{50, 0, 50, 1}, 0, 4},
        {{0, 0, 100, 1}, 50, 4},
        {{0, 0, 100, 1}, 150, 4}}},
  };
  for (const auto& c : cases) {
    gfx->forget();
    auto p = std::make_shared<Pattern>("assets/sprites/stripe.png", 5);
    p->resize(c.w, c.h);
    p->setPos(3, 5);
    p->setTint(Color{0.5, 0.5, 0.5, 0.25});
    p->T = c.T;
    p->draw();
    const auto& draws = gfx->draws();
    ASSERT_EQ(draws.size(), c.tiles.size()) << c.what;
    for (size_t i = 0; i < draws.size(); ++i) {
      const auto& d = draws[i];
      const Tile& t = c.tiles[i];
      EXPECT_EQ(*d.quad, t.quad) << c.what << ", tile " << i;
      const float x0 = 3 + t.x * 4, y0 = 5 + t.y * 4;
      EXPECT_EQ(d.bounds(), (Bounds{x0, y0, x0 + t.quad.w * 4, y0 + t.quad.h * 4}))
          << c.what << ", tile " << i;
      EXPECT_EQ(d.color, drawn(0.5, 0.5, 0.5, 1)) << c.what;
      EXPECT_EQ(d.state.shader, nullptr) << c.what;
    }
  }
}

// Scrolling patterns between images of other files still reach the back end
// as one draw call: they share the images' atlas page and send no uniform.
TEST_F(WidgetTest, PatternsAndImagesInterleavedDrawInOneBatch) {
  auto root = std::make_shared<Element>();
  for (int i = 0; i < 5; ++i) {
    auto p = std::make_shared<Pattern>("assets/sprites/stripe.png", 5);
    p->resize(250, 3);
    root->add(p);
    root->add(std::make_shared<Image>("assets/sprites/grey85.png"));
    auto other = std::make_shared<Pattern>("assets/sprites/panel.png", 7);
    root->add(other);
  }
  root->setScale(4);
  for (int frame = 0; frame < 3; ++frame) {
    gfx->forget();
    root->update(0.3);
    root->draw();
    gfx->endFrame();
    EXPECT_EQ(gfx->lastFrameStats().drawCalls, 1) << "frame " << frame;
  }
}

TEST_F(WidgetTest, PatternWithoutSpeedStandsStill) {
  auto p = std::make_shared<Pattern>("assets/sprites/stripe.png");
  for (int i = 0; i < 10; ++i)
    p->update(1);
  EXPECT_DOUBLE_EQ(p->t, 0);
  EXPECT_DOUBLE_EQ(p->T, 0);
}

// ---- Sprite ----

TEST_F(WidgetTest, SpriteWithoutAnimationDrawsNothingAndCallsNoHook) {
  auto sp = std::make_shared<Sprite>("marks");
  int hooks = 0;
  sp->predraw = [&] { ++hooks; };
  sp->postdraw = [&] { ++hooks; };
  sp->setScale(4);
  sp->draw();
  sp->add("walk", 1, "1-4");
  sp->play("nothing");
  sp->draw();
  EXPECT_FALSE(sp->curr);
  EXPECT_TRUE(gfx->draws().empty());
  EXPECT_EQ(hooks, 0);
}

TEST_F(WidgetTest, SpriteSizeFollowsTheFirstSetScaleAndRefusesChildren) {
  auto sp = std::make_shared<Sprite>("marks", 16, 16);
  EXPECT_DOUBLE_EQ(sp->w, 0);
  sp->setScale(3);
  EXPECT_DOUBLE_EQ(sp->w, 48);
  EXPECT_DOUBLE_EQ(sp->h, 48);
  sp->add(std::make_shared<Element>());
  EXPECT_TRUE(sp->elements.empty());
}

TEST_F(WidgetTest, SpritePlaysUpdatesAndDrawsTheCurrentFrame) {
  auto sp = std::make_shared<Sprite>("marks");
  auto& walk = sp->add("walk", 1, "1-4", 0.25);
  auto& idle = sp->add("idle", 2, "4-1", 0.25);
  sp->setScale(4);
  sp->setPos(10, 21);
  std::string order;
  // The hooks bracket the frame's draw (the HUD clips with them).
  sp->predraw = [&] { order += "pre" + std::to_string(gfx->draws().size()) + " "; };
  sp->postdraw = [&] { order += "post" + std::to_string(gfx->draws().size()); };
  sp->play("walk");
  sp->update(0.5);
  EXPECT_EQ(walk.position(), 3);
  EXPECT_EQ(idle.position(), 1); // only the current one advances
  sp->setTint(Color{0.5, 0.5, 0.5, 0.5});
  sp->draw();
  EXPECT_EQ(order, "pre0 post1");
  EXPECT_EQ(gfx->transform().a, 1); // the magnification is undone
  EXPECT_EQ(gfx->transform().tx, 0);
  ASSERT_EQ(gfx->draws().size(), 1u);
  const auto& d = gfx->draws()[0];
  EXPECT_EQ(*d.quad, (platform::gfx::Quad{32, 0, 16, 16}));
  EXPECT_EQ(d.bounds(), (Bounds{8, 20, 8 + 64, 20 + 64}));
  EXPECT_EQ(d.color, drawn(0.5, 0.5, 0.5, 1));

  // play restarts, also the current one, and resumes a paused one.
  walk.pause();
  sp->play("walk");
  EXPECT_EQ(walk.position(), 1);
  EXPECT_FALSE(walk.paused());
  sp->update(0.25);
  EXPECT_EQ(walk.position(), 2);
  sp->play("idle");
  sp->update(0.25);
  EXPECT_EQ(*sp->curr, "idle");
  EXPECT_EQ(idle.currentFrame().x, 32); // the sheet's third column, running backwards
}

TEST_F(WidgetTest, SpriteFlipMirrorsWithinTheFrameBox) {
  auto sp = std::make_shared<Sprite>("marks");
  auto& a = sp->add("a", 1, 2);
  sp->setScale(4);
  sp->play("a");
  sp->draw();
  a.flipH();
  sp->draw();
  ASSERT_EQ(gfx->draws().size(), 2u);
  const auto& plain = gfx->draws()[0];
  const auto& flipped = gfx->draws()[1];
  EXPECT_EQ(plain.bounds(), flipped.bounds());
  EXPECT_EQ(*plain.quad, *flipped.quad);
  ASSERT_EQ(plain.quads.size(), 1u);
  // The texel at the box's left edge is the frame's right edge when flipped.
  const auto& pc = plain.quads[0].corner;
  const auto& fc = flipped.quads[0].corner;
  EXPECT_FLOAT_EQ(pc[0].x, fc[1].x);
  EXPECT_FLOAT_EQ(pc[1].x, fc[0].x);
  EXPECT_FLOAT_EQ(pc[0].u, fc[0].u);
}

} // namespace

#include "sprite.h"
#include "widget_fixture.h"

#include <stdexcept>

namespace {

using platform::gfx::DrawKind;

TEST_F(WidgetTest, SheetCutsTheSpriteFolderImageIntoItsGrid) {
  SpriteSheet sheet("marks");
  EXPECT_EQ(sheet.image->name(), "assets/sprites/marks.png");
  EXPECT_EQ(sheet.image->width(), 64);
  EXPECT_EQ(sheet.grid.columns, 4);
  EXPECT_EQ(sheet.grid.rows, 2);
  SpriteSheet wide("marks", 32, 16);
  EXPECT_EQ(wide.grid.columns, 2);
  EXPECT_THROW(sheet.add("x", 3, 1), std::invalid_argument);
  EXPECT_THROW(wide.add("x", 1, "1-3"), std::invalid_argument);
}

TEST_F(WidgetTest, SheetNamesShareOneAnimationWithTheDefaultSpeed) {
  SpriteSheet sheet("marks");
  auto& open = sheet.add({"open", "opening"}, 1, "1-4");
  auto& shut = sheet.add("shut", 2, {1, "3-4"}, {0.5, 0.25, 0.25});
  EXPECT_EQ(sheet.animation("open"), &open);
  EXPECT_EQ(sheet.animation("opening"), &open);
  EXPECT_EQ(sheet.animation("shut"), &shut);
  EXPECT_EQ(sheet.animation("nothing"), nullptr);
  EXPECT_DOUBLE_EQ(open.totalDuration(), 4 * 0.1);
  EXPECT_DOUBLE_EQ(shut.totalDuration(), 1.0);
  sheet.animation("opening")->gotoFrame(3);
  EXPECT_EQ(sheet.animation("open")->position(), 3);
}

TEST_F(WidgetTest, SheetDrawShowsTheCurrentFrameAndNeverAdvances) {
  SpriteSheet sheet("marks");
  auto& a = sheet.add("a", 2, "1-4", 0.25);
  a.gotoFrame(2);
  for (int i = 0; i < 3; ++i)
    sheet.draw("a", 10, 20);
  sheet.draw("unknown", 0, 0);
  EXPECT_EQ(a.position(), 2);
  EXPECT_DOUBLE_EQ(a.timer(), 0.25);
  auto quads = drawsOf(DrawKind::Quad);
  ASSERT_EQ(quads.size(), 3u);
  EXPECT_EQ(*quads[0]->quad, (platform::gfx::Quad{16, 16, 16, 16}));
  EXPECT_EQ(quads[0]->bounds(), (platform::headless::Bounds{10, 20, 26, 36}));
}

TEST_F(WidgetTest, AnimationDrawPlacesTheFrameBoxByItsOriginAndFlipsInsideIt) {
  SpriteSheet sheet("marks");
  auto& a = sheet.add("a", 1, 1);
  using platform::headless::Bounds;
  struct Case {
    bool flipH, flipV;
  };
  for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
    gfx->forget();
    if (a.flippedH() != c.flipH) a.flipH();
    if (a.flippedV() != c.flipV) a.flipV();
    // Scale 2 about the frame's point (4, 8): the box runs from 100 - 8 to 100 + 24.
    a.draw(*sheet.image, 100, 50, 0, 2, 2, 4, 8);
    ASSERT_EQ(gfx->draws().size(), 1u);
    EXPECT_EQ(gfx->draws()[0].bounds(), (Bounds{92, 34, 124, 66})) << c.flipH << c.flipV;
    const auto& corner = gfx->draws()[0].quads[0].corner;
    // Texture corner 0 (the frame's top-left texel) lands on the mirrored side.
    EXPECT_FLOAT_EQ(corner[0].x, c.flipH ? 124 : 92);
    EXPECT_FLOAT_EQ(corner[0].y, c.flipV ? 66 : 34);
  }
}

TEST_F(WidgetTest, SheetCopyKeepsItsSharingAndIsIndependent) {
  SpriteSheet sheet("marks");
  sheet.add({"a", "b"}, 1, "1-4", 0.25);
  SpriteSheet copy = sheet;
  copy.animation("a")->update(0.5);
  EXPECT_EQ(copy.animation("b")->position(), 3);
  EXPECT_EQ(sheet.animation("a")->position(), 1);
  EXPECT_EQ(copy.image, sheet.image); // the picture itself is shared, read-only
  sheet.animation("b")->flipH();
  EXPECT_FALSE(copy.animation("a")->flippedH());
}

} // namespace

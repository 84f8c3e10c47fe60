#include "platform/headless/headless_platform.h"
#include "platform/headless/recording_graphics.h"
#include "testpieces.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using platform::gfx::Color;
using platform::headless::Bounds;
using platform::headless::RecordingGraphics;

class BoardDraw : public ::testing::Test {
protected:
  BoardDraw() {
    auto m = std::make_shared<TestMap>(4, 3);
    m->log = &log;
    map = m;
    board = std::make_unique<Board>(map);
    host.installGraphics(g);
    platform::set(&host);
  }
  ~BoardDraw() override { platform::set(nullptr); }

  PieceId on(const std::string& name, int layer, double x, double y, PieceType t = PieceType::nothing,
             double offset = 0) {
    auto p = makePiece(name, &log, x, y, t);
    p->layer = layer;
    p->layerOffset = offset;
    return board->addObject(std::move(p));
  }
  // The pieces drawn, in order.
  std::vector<std::string> drawn() {
    std::vector<std::string> out;
    for (const std::string& l : log)
      if (l.rfind("draw ", 0) == 0) out.push_back(l.substr(5, l.find(' ', 5) - 5));
    return out;
  }
  void drawOnce(std::optional<DrawLayer> layer = std::nullopt) {
    log.clear();
    g->forget();
    board->draw(layer);
  }

  Log log;
  platform::headless::HeadlessPlatform host;
  std::shared_ptr<RecordingGraphics> g = std::make_shared<RecordingGraphics>();
  std::shared_ptr<const BoardMap> map;
  std::unique_ptr<Board> board;
};

using Names = std::vector<std::string>;

TEST_F(BoardDraw, MapPassDrawsTheMapThenLayerOneInListOrder) {
  on("rug", 1, 2, 2);
  on("hero", 2, 1, 1, PieceType::character);
  on("button", 1, 1, 0);
  on("arrow", 1, 0, 2);
  board->update(0);
  drawOnce(DrawLayer::map);
  EXPECT_EQ(log, (Log{"map", "draw rug 32,32 1", "draw button 16,0 1", "draw arrow 0,32 1"}));
  ASSERT_EQ(g->draws().size(), 4u);
  EXPECT_EQ(g->draws()[0].bounds(), (Bounds{0, 0, 64, 48}));
  EXPECT_EQ(g->draws()[0].color, (Color{255, 255, 255, 255}));

  drawOnce(DrawLayer::objects);
  EXPECT_EQ(drawn(), Names{"hero"});
  drawOnce();
  EXPECT_EQ(drawn(), (Names{"rug", "button", "arrow", "hero"}));
}

TEST_F(BoardDraw, ObjectsPassDrawsTheLastSortByLayerAndDepth) {
  on("gem", 3, 1, 1, PieceType::collectable, 0.1); // added first, drawn after the hero
  on("hero", 3, 1, 1, PieceType::character);
  PieceId walker = on("walker", 3, 2, 0);
  on("first", 2, 0, 2);
  on("second", 2, 3, 2); // equal key: board order
  on("high", 6, 0, 0);
  on("ground", 1, 0, 0);

  // Never updated: nothing above layer 1.
  drawOnce(DrawLayer::objects);
  EXPECT_TRUE(drawn().empty());
  EXPECT_TRUE(g->draws().empty());

  board->update(0);
  drawOnce(DrawLayer::objects);
  EXPECT_EQ(drawn(), (Names{"first", "second", "walker", "hero", "gem", "high"}));

  // Walking down past the hero: the order changes in mid-step.
  board->piece(walker).y = 0.9;
  board->update(0);
  drawOnce(DrawLayer::objects);
  EXPECT_EQ(drawn(), (Names{"first", "second", "walker", "hero", "gem", "high"}));
  board->piece(walker).y = 1.05;
  board->update(0);
  drawOnce(DrawLayer::objects);
  EXPECT_EQ(drawn(), (Names{"first", "second", "hero", "walker", "gem", "high"}));

  // Moved without a pass since: still drawn where the last pass sorted it,
  // at its live position.
  board->piece(walker).y = 0;
  drawOnce(DrawLayer::objects);
  EXPECT_EQ(drawn(), (Names{"first", "second", "hero", "walker", "gem", "high"}));
  EXPECT_NE(std::find(log.begin(), log.end(), "draw walker 32,0 1"), log.end());
}

TEST_F(BoardDraw, PieceRemovedAfterThePassIsNotDrawn) {
  on("a", 2, 0, 0);
  PieceId b = on("b", 2, 0, 1);
  PieceId c = on("c", 1, 1, 1);
  on("d", 4, 0, 2);
  board->update(0);
  board->removeObject(b);
  board->removeObject(c);
  drawOnce();
  EXPECT_EQ(drawn(), (Names{"a", "d"}));
}

TEST_F(BoardDraw, TranslatesByTheFlooredCameraAndBack) {
  on("ground", 1, 1, 2);
  on("hero", 2, 2, 1, PieceType::character);
  board->update(0);
  struct Case {
    double camX, camY;
    float dx, dy;
  } cases[] = {{0, 0, 0, 0}, {-3.5, 2.75, -4, 2}, {10.25, -0.5, 10, -1}, {-16, 32, -16, 32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cam " << c.camX << "," << c.camY);
    board->setCam(c.camX, c.camY, 1);
    drawOnce();
    ASSERT_EQ(g->draws().size(), 3u);
    EXPECT_EQ(g->draws()[0].bounds(), (Bounds{c.dx, c.dy, c.dx + 64, c.dy + 48}));
    EXPECT_EQ(g->draws()[1].bounds(), (Bounds{c.dx + 16, c.dy + 32, c.dx + 32, c.dy + 48}));
    EXPECT_EQ(g->draws()[2].bounds(), (Bounds{c.dx + 32, c.dy + 16, c.dx + 48, c.dy + 32}));
    const auto& t = g->transform();
    EXPECT_EQ((std::vector<float>{t.a, t.b, t.c, t.d, t.tx, t.ty}), (std::vector<float>{1, 0, 0, 1, 0, 0}));
  }
}

TEST_F(BoardDraw, HeroesAndMonstersAreDrawnOpaqueWhiteTheRestInTint) {
  // The game never changes the tint; a dimmed board shows who ignores it.
  board->tint = 128;
  on("floor", 1, 0, 0);
  on("jar", 2, 1, 0, PieceType::jar);
  on("hero", 2, 2, 0, PieceType::character);
  on("zombie", 2, 3, 0, PieceType::monster);
  on("gem", 2, 0, 1, PieceType::collectable);
  board->update(0);
  drawOnce();
  const Color dim{128, 128, 128, 128}, white{255, 255, 255, 255};
  ASSERT_EQ(g->draws().size(), 6u);
  std::vector<Color> colours;
  for (const auto& d : g->draws())
    colours.push_back(d.color);
  EXPECT_EQ(colours, (std::vector<Color>{dim, dim, dim, white, white, dim}));
  EXPECT_NE(std::find(log.begin(), log.end(), "draw jar 16,0 0.5019607843137255"), log.end());
}

TEST_F(BoardDraw, BoardWithoutMapDrawsItsPieces) {
  Board bare(nullptr);
  auto p = makePiece("ground", &log, 1, 1);
  bare.addObject(std::move(p));
  bare.update(0);
  log.clear();
  bare.draw(DrawLayer::map);
  EXPECT_EQ(log, (Log{"draw ground 16,16 1"}));
}

} // namespace

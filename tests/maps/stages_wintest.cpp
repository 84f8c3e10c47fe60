// Each shipped stage drawn by the real stage screen with its HUD in the
// 1280 by 720 window, through world 1's palette: once its show transition is
// over and again at the victory sign after its solution, with screenshots to
// look at. The hero stands on its start cell and, where the map fits, the
// whole map lies inside the window; the hall that does not is dragged with
// the mouse, and its tiles move by as much as the mouse did.
#include "boards/stagemap.h"
#include "game.h"
#include "gesture.h"
#include "screens/gamescreen.h"
#include "support/gl_window.h"
#include "support/shipped.h"
#include "support/stagedriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>

namespace {

using platform::gfx::Pixels;
using platform::gfx::Rgba8;
using Picture = platform::gfx::Image;

constexpr int W = 1280, H = 720;
constexpr double DT = 1.0 / 64;

using support::near;
using support::paletteColour;

// What one shipped stage's window shows.
class StageView {
public:
  StageView(GameScreen& s, const Pixels& px, const Picture& tiles, const Picture& palette)
      : s_(s), map_(static_cast<const StageMap&>(*s.board().map).tmx()), px_(px), tiles_(tiles),
        palette_(palette), scale_(int(s.drawScale())) {}

  // The window pixel at the middle of a virtual pixel of cell (cx, cy).
  Rgba8 at(int cx, int cy, int tx, int ty) const {
    const int ox = int((cx * 16 + std::floor(s_.board().cam.x)) * scale_);
    const int oy = int((cy * 16 + std::floor(s_.board().cam.y)) * scale_);
    return px_.at(ox + tx * scale_ + scale_ / 2, oy + ty * scale_ + scale_ / 2);
  }
  // The map's rectangle in the window.
  int left() const { return int(std::floor(s_.board().cam.x) * scale_); }
  int top() const { return int(std::floor(s_.board().cam.y) * scale_); }
  int right() const { return left() + map_.width * 16 * scale_; }
  int bottom() const { return top() + map_.height * 16 * scale_; }

  // Whether the whole cell is drawn inside the window.
  bool shows(int cx, int cy) const {
    const int x = left() + cx * 16 * scale_, y = top() + cy * 16 * scale_;
    return x >= 0 && y >= 0 && x + 16 * scale_ <= px_.width && y + 16 * scale_ <= px_.height;
  }

  // The opaque texels of the cell's terrain tile that show something else.
  int notTerrain(int cx, int cy) const {
    auto tile = map_.layer("Map")->tile(cx, cy);
    if (!tile) return -1;
    const int sx = int(tile->id - 1) % 8 * 16, sy = int(tile->id - 1) / 8 * 16;
    int differ = 0;
    for (int ty = 0; ty < 16; ++ty)
      for (int tx = 0; tx < 16; ++tx) {
        const Rgba8 texel = tiles_.pixel(sx + tx, sy + ty);
        if (texel.a == 255 && !near(at(cx, cy, tx, ty), paletteColour(palette_, texel.r))) ++differ;
      }
    return differ;
  }

  // A floor cell in view that nothing is drawn on: no event, decoration or
  // piece on it or on the cell below, whose picture may reach up into it.
  std::optional<std::pair<int, int>> bareFloor() const {
    for (int y = 1; y + 1 < map_.height; ++y)
      for (int x = 1; x < map_.width; ++x) {
        auto t = map_.layer("Map")->tile(x, y);
        if (!t || t->id < 1 || t->id > 7 || !shows(x, y)) continue;
        bool bare = true;
        for (const tmx::Layer& l : map_.layers)
          if (l.name() != "Map" && (l.tile(x, y) || l.tile(x, y + 1))) bare = false;
        if (bare) return std::pair(x, y);
      }
    return std::nullopt;
  }

  // The cells of a column whose middle shows the window's margin colour
  // although the map has a tile there, and how many tiles it has.
  std::pair<int, int> blankTiles(int cx) const {
    const Rgba8 margin = paletteColour(palette_, 30);
    int blank = 0, tiles = 0;
    for (int cy = 0; cy < map_.height; ++cy) {
      if (!map_.layer("Map")->tile(cx, cy)) continue;
      ++tiles;
      if (near(at(cx, cy, 8, 8), margin, 0)) ++blank;
    }
    return {blank, tiles};
  }

  int width() const { return map_.width; }

private:
  GameScreen& s_;
  const tmx::Map& map_;
  const Pixels& px_;
  const Picture& tiles_;
  const Picture& palette_;
  int scale_;
};

// The direction a held key gives the stage for each move of a solution.
const std::map<Move, Dir> DIRECTIONS = {
    {Move::up, Dir::up}, {Move::down, Dir::down}, {Move::left, Dir::left}, {Move::right, Dir::right}};

TEST(FirstFloorWindow, EachStageIsDrawnWholeAndWon) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
  support::StageWindow window(QUORVATH_SOURCE_DIR, W, H);
  ASSERT_EQ(window.error(), "");
  auto& p = window.host();
  auto& g = p.graphics();
  auto tiles = Picture::load(p.assets(), "assets/worlds/tiles/terrain.png");
  ASSERT_TRUE(tiles.ok()) << tiles.error;
  const std::filesystem::path out = std::filesystem::path(QUORVATH_BINARY_DIR) / "screenshots";

  for (const ShippedStage& stage : shippedStages()) {
    SCOPED_TRACE(stage.name());
    // A fresh game each time, so no timer of the last stage reaches this one.
    ASSERT_EQ(window.restart(), "");
    const Picture& palette = *game.worlds[stage.address.world].palette;

    auto options = std::make_shared<StageOptions>();
    options->played = stage.played;
    auto made = GameScreen::create(stage.address, options);
    ASSERT_TRUE(made.screen) << made.error->text();
    std::shared_ptr<GameScreen> s = made.screen;
    game.setScreen(s);
    auto step = [&] {
      ASSERT_TRUE(p.frame());
      game.update(DT);
      game.draw();
    };
    for (int i = 0; i < 400 && (game.transition || game.screen != s); ++i)
      game.update(DT);
    ASSERT_FALSE(game.transition) << "the show transition never ended";
    for (int i = 0; i < 32; ++i) // the camera comes to rest
      step();
    const std::string name = "stage-" + stage.address.text() + (stage.played ? "-complete" : "");
    // A start panel is pictured open, then closed a page at a time; the
    // read-back below sees the stage without it.
    auto panelWaiting = [&] {
      return s->tutorialPanels && s->tutorialPanels->started() && s->tutorialPanels->tutorial->waitingInput;
    };
    for (int i = 0; i < 120 && s->tutorialPanels && s->tutorialPanels->started() && !panelWaiting(); ++i)
      step();
    if (panelWaiting()) {
      game.draw();
      EXPECT_EQ(g.saveScreenshot((out / (name + "-panel.png")).string()), "");
      g.endFrame();
      for (int i = 0; i < 600 && !s->inputOpen(); ++i) {
        if (panelWaiting()) s->keypressed("return", false);
        step();
      }
      ASSERT_TRUE(s->inputOpen()) << "the panel never closed";
      for (int i = 0; i < 32; ++i)
        step();
    }

    game.draw();
    const Pixels shown = g.readPixels({0, 0, W, H});
    EXPECT_EQ(g.saveScreenshot((out / (name + ".png")).string()), "");
    g.endFrame();
    const bool fits = s->camera.fits(s->board(), CameraView::ofGame(0));
    {
      StageView view(*s, shown, *tiles.value, palette);
      if (fits) {
        EXPECT_GE(view.left(), 0);
        EXPECT_GE(view.top(), 0);
        EXPECT_LE(view.right(), W);
        EXPECT_LE(view.bottom(), H);
        for (int column : {0, view.width() - 1}) {
          const auto [blank, count] = view.blankTiles(column);
          EXPECT_GT(count, 0) << "column " << column;
          EXPECT_EQ(blank, 0) << "column " << column << " has tiles not drawn";
        }
      } else {
        EXPECT_TRUE(view.left() < 0 || view.top() < 0 || view.right() > W || view.bottom() > H)
            << "the whole hall is in view";
      }
      const Piece& hero = s->board().piece(s->character());
      EXPECT_TRUE(view.shows(int(hero.x), int(hero.y))) << "the start cell is out of view";
      EXPECT_GT(view.notTerrain(int(hero.x), int(hero.y)), 20) << "no hero on the start cell";
      // Pictures loaded with the stage show too, not only those drawn before.
      for (PieceId jar : s->board().getObjectsOfType(PieceType::jar)) {
        const Piece& j = s->board().piece(jar);
        if (!fits && !view.shows(int(j.x), int(j.y))) continue;
        EXPECT_GT(view.notTerrain(int(j.x), int(j.y)), 20) << "no jar drawn at " << j.x << ", " << j.y;
      }
      const auto bare = view.bareFloor();
      ASSERT_TRUE(bare);
      EXPECT_EQ(view.notTerrain(bare->first, bare->second), 0)
          << "bare floor at " << bare->first << ", " << bare->second;
    }

    // The mouse drags the hall that does not fit: pressed on empty board, it
    // carries the view with it, so every tile moves as far as the mouse.
    if (!fits) {
      game.gesture = std::make_shared<GestureTracker>(
          [](PointerEvent event, const std::shared_ptr<TouchRecord>& record) { game.on(event, *record); });
      const Piece& hero = s->board().piece(s->character());
      const int cell = 16 * int(s->drawScale());
      const int left = StageView(*s, shown, *tiles.value, palette).left();
      const int top = StageView(*s, shown, *tiles.value, palette).top();
      const int px = W * 2 / 5, py = H / 2;
      ASSERT_FALSE(int(hero.x) == (px - left) / cell && int(hero.y) == (py - top) / cell)
          << "the press would take the hero";
      // Whole cells, so the view comes to rest on the same virtual pixels.
      const int dx = -4 * cell, dy = 3 * cell;
      game.touch(1, px, py);
      step();
      for (int i = 1; i <= 8; ++i) {
        game.touchmoved(1, px + dx * i / 8, py + dy * i / 8);
        step();
      }
      game.touchreleased(1, px + dx, py + dy);
      for (int i = 0; i < 64; ++i) // the view glides after the pan point
        step();
      game.draw();
      const Pixels panned = g.readPixels({0, 0, W, H});
      EXPECT_EQ(g.saveScreenshot((out / (name + "-panned.png")).string()), "");
      g.endFrame();
      const StageView after(*s, panned, *tiles.value, palette);
      EXPECT_EQ(after.left() - left, dx);
      EXPECT_EQ(after.top() - top, dy);
      // Whether the cell was inside the window before the drag.
      auto shownBefore = [&](int x, int y) {
        return left + x * cell >= 0 && top + y * cell >= 0 && left + (x + 1) * cell <= W &&
               top + (y + 1) * cell <= H;
      };
      // A wall cell edged on its left, in view before and after: its picture is
      // where the drag left it, and no longer where it was.
      std::optional<std::pair<int, int>> known;
      const tmx::Map& map = static_cast<const StageMap&>(*s->board().map).tmx();
      for (int x = 1; x + 1 < map.width && !known; ++x)
        for (int y = 1; y + 1 < map.height && !known; ++y) {
          auto t = map.layer("Map")->tile(x, y);
          auto beside = map.layer("Map")->tile(x - 1, y);
          if (t && t->id == 20 && beside && beside->id <= 7 && shownBefore(x, y) && after.shows(x, y))
            known = std::pair(x, y);
        }
      ASSERT_TRUE(known) << "no wall cell in view before and after the drag";
      const int kx = left + known->first * cell, ky = top + known->second * cell;
      int moved = 0, stayed = 0;
      for (int y = 0; y < cell; ++y)
        for (int x = 0; x < cell; ++x) {
          if (near(shown.at(kx + x, ky + y), panned.at(kx + dx + x, ky + dy + y))) ++moved;
          if (near(shown.at(kx + x, ky + y), panned.at(kx + x, ky + y))) ++stayed;
        }
      EXPECT_EQ(moved, cell * cell) << "the wall at " << known->first << ", " << known->second;
      EXPECT_LT(stayed, cell * cell);
    }

    // The solution, each move as a held direction hands it to the stage.
    const MoveList moves = support::StageDriver::solutionOf(stage.address, stage.played);
    ASSERT_FALSE(moves.empty());
    // Unseen frames need no drawing.
    auto run = [] { game.update(DT); };
    // A character's lines go by a return each; its ending puts a new stage
    // screen in this one's place, and the solution plays on there.
    auto ready = [&] {
      if (auto now = std::dynamic_pointer_cast<GameScreen>(game.screen); now && now != s && !game.transition)
        s = now;
      if (s->hud->stateName() == "conversation") {
        s->keypressed("return", false);
        return false;
      }
      return s->inputOpen() || s->outcome.kind != StageOutcome::Kind::none;
    };
    for (Move m : moves) {
      for (int i = 0; i < 640 && !ready(); ++i)
        run();
      ASSERT_TRUE(ready());
      ASSERT_TRUE(DIRECTIONS.count(m)) << "no switch on this floor";
      s->handleMovement(DIRECTIONS.at(m));
    }
    for (int i = 0; i < 640 && s->outcome.kind == StageOutcome::Kind::none; ++i)
      run();
    EXPECT_EQ(s->outcome.kind, StageOutcome::Kind::victory);
    for (int i = 0; i < 80; ++i) // the sign comes in and shows its text
      step();
    game.draw();
    EXPECT_EQ(g.saveScreenshot((out / (name + "-won.png")).string()), "");
    g.endFrame();
  }
}

} // namespace

// A fixture stage on real GL under the X server, through the whole render
// pipeline with world 1's palette: the margin and a floor cell read back
// from the window, a hero walked by a held key, and screenshots to look at.
#include "game.h"
#include "screens/gamescreen.h"
#include "support/gl_window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

using namespace platform::gfx;
using support::near;
using support::paletteColour;

constexpr int W = 1280, H = 720;
constexpr double DT = 1.0 / 64;

TEST(StageWindow, TheStageDrawsThroughThePalette) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
  support::StageWindow window(STAGE_FIXTURE_TREE, W, H);
  ASSERT_EQ(window.error(), "");
  auto& p = window.host();
  auto& g = p.graphics();
  ASSERT_TRUE(game.worlds[1].palette);

  auto made = GameScreen::create(*StageAddress::parse("1-1-1"), nullptr);
  ASSERT_TRUE(made.screen) << made.error->text();
  auto s = made.screen;
  game.setScreen(s, "nothing");
  for (int i = 0; i < 8; ++i)
    game.update(DT);
  game.draw();
  const Pixels px = g.readPixels({0, 0, W, H});
  EXPECT_EQ(g.saveScreenshot(QUORVATH_BINARY_DIR "/screenshots/stage_1-1-1.png"), "");

  const Image& palette = *game.worlds[1].palette;
  const int S = int(s->drawScale());
  // The right-hand margin, in the middle of a virtual pixel.
  EXPECT_TRUE(near(px.at(W - 3 * S + S / 2, H - 3 * S + S / 2), paletteColour(palette, 30)));

  // A floor cell with nothing on it: its tile's texels, each through the palette.
  auto tiles = Image::load(p.assets(), "assets/worlds/tiles/terrain.png");
  ASSERT_TRUE(tiles.ok()) << tiles.error;
  const int cx = 5, cy = 4;
  const double ox = (cx * 16 + std::floor(s->board().cam.x)) * S,
               oy = (cy * 16 + std::floor(s->board().cam.y)) * S;
  int checked = 0;
  for (int ty = 2; ty < 16; ty += 5)
    for (int tx = 2; tx < 16; tx += 5) {
      const Rgba8 texel = tiles.value->pixel(tx, ty); // tile 1 is the sheet's first
      if (texel.a < 255) continue;
      const int wx = int(ox) + tx * S + S / 2, wy = int(oy) + ty * S + S / 2;
      ASSERT_TRUE(wx >= 0 && wy >= 0 && wx < W && wy < H);
      EXPECT_TRUE(near(px.at(wx, wy), paletteColour(palette, texel.r))) << "texel " << tx << ", " << ty;
      ++checked;
    }
  EXPECT_GT(checked, 4);
}

// How many texels of a floor cell (tile 1) show something else at that
// cell of the window.
int notFloor(const Pixels& px, const Image& tiles, const Image& palette, int S, BoardCam cam, double cx,
             double cy) {
  const double ox = (cx * 16 + std::floor(cam.x)) * S, oy = (cy * 16 + std::floor(cam.y)) * S;
  int differ = 0;
  for (int ty = 0; ty < 16; ++ty)
    for (int tx = 0; tx < 16; ++tx) {
      const Rgba8 texel = tiles.pixel(tx, ty);
      if (texel.a < 255) continue;
      if (!near(px.at(int(ox) + tx * S + S / 2, int(oy) + ty * S + S / 2), paletteColour(palette, texel.r)))
        ++differ;
    }
  return differ;
}

// Steps until the drawn camera has come to rest, and gives where it rests.
template <class Step> BoardCam settled(GameScreen& s, Step step) {
  BoardCam last = s.board().cam;
  for (int i = 0, still = 0; i < 400 && still < 4; ++i) {
    step();
    const BoardCam now = s.board().cam;
    // The draw snaps the camera to whole pixels.
    const bool same = std::floor(now.x) == std::floor(last.x) && std::floor(now.y) == std::floor(last.y) &&
                      std::abs(now.k - last.k) < 1e-3;
    still = same ? still + 1 : 0;
    last = now;
  }
  return last;
}

// The X server's own key events, as a player's keyboard makes them.
bool xkey(const char* action) {
  return std::system((std::string("xdotool ") + action + " d >/dev/null 2>&1").c_str()) == 0;
}

TEST(StageWindow, AHeldKeyWalksTheHeroOneCell) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xdotool";
  support::StageWindow window(STAGE_FIXTURE_TREE, W, H);
  ASSERT_EQ(window.error(), "");
  auto& p = window.host();
  auto& g = p.graphics();
  SDL_Window* sdlWindow = SDL_GL_GetCurrentWindow();
  ASSERT_NE(sdlWindow, nullptr);
  SDL_RaiseWindow(sdlWindow);
  SDL_SetWindowInputFocus(sdlWindow);

  auto made = GameScreen::create(*StageAddress::parse("1-1-1"), nullptr);
  ASSERT_TRUE(made.screen) << made.error->text();
  auto s = made.screen;
  game.setScreen(s, "nothing");
  // The platform's frame pumps SDL's events; the game runs at a fixed step.
  auto step = [&] {
    ASSERT_TRUE(p.frame());
    game.update(DT);
    game.draw();
  };
  const BoardCam camBefore = settled(*s, step);
  Piece& hero = s->stageBoard->piece(s->controlled);
  const double x0 = hero.x, y0 = hero.y;
  ASSERT_TRUE(s->heroIdle());
  game.draw();
  const Pixels before = g.readPixels({0, 0, W, H});
  EXPECT_EQ(g.saveScreenshot(QUORVATH_BINARY_DIR "/screenshots/stage_before_walk.png"), "");
  g.endFrame();

  ASSERT_TRUE(xkey("keydown"));
  bool held = false;
  for (int i = 0; i < 60 && s->heroIdle(); ++i) {
    step();
    held = held || p.isKeyDown("d");
  }
  xkey("keyup");
  EXPECT_TRUE(held) << "SDL never saw the key down";
  ASSERT_FALSE(s->heroIdle()) << "the held key never reached the stage";
  for (int i = 0; i < 60 && !s->heroIdle(); ++i)
    step();
  const BoardCam camAfter = settled(*s, step);
  EXPECT_FALSE(p.isKeyDown("d"));
  ASSERT_TRUE(s->heroIdle());
  EXPECT_EQ(hero.x, x0 + 1);
  EXPECT_EQ(hero.y, y0);

  const int S = int(s->drawScale());
  game.draw();
  const Pixels after = g.readPixels({0, 0, W, H});
  EXPECT_EQ(g.saveScreenshot(QUORVATH_BINARY_DIR "/screenshots/stage_walked.png"), "");

  // Before, the sprite stands on its first cell and the next is bare floor;
  // after, the other way round.
  auto tiles = Image::load(p.assets(), "assets/worlds/tiles/terrain.png");
  ASSERT_TRUE(tiles.ok()) << tiles.error;
  const Image& palette = *game.worlds[1].palette;
  EXPECT_GT(notFloor(before, *tiles.value, palette, S, camBefore, x0, y0), 20);
  EXPECT_EQ(notFloor(before, *tiles.value, palette, S, camBefore, x0 + 1, y0), 0);
  EXPECT_EQ(notFloor(after, *tiles.value, palette, S, camAfter, x0, y0), 0);
  EXPECT_GT(notFloor(after, *tiles.value, palette, S, camAfter, x0 + 1, y0), 20);
}

} // namespace

// The board's pieces on real GL at scale 3, through the whole render
// pipeline with world 1's palette: switches and devices at rest, mid-move
// and after a fall; exits and pickups locked, open and drowning. Each
// moment is read back from the window and kept as a screenshot.
#include "agents/acid.h"
#include "agents/button.h"
#include "agents/collectable.h"
#include "agents/device.h"
#include "agents/door.h"
#include "agents/flag.h"
#include "agents/goal.h"
#include "agents/hatch.h"
#include "agents/jar.h"
#include "agents/lever.h"
#include "game.h"
#include "screens/gamescreen.h"
#include "support/gl_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

using namespace platform::gfx;
using support::near;
using support::paletteColour;

constexpr int W = 480, H = 432, S = 3;
constexpr double DT = 1.0 / 64;

// A rectangle of the board's virtual pixels; unbounded by default.
struct Clip {
  double left = -1e9, top = -1e9, right = 1e9, bottom = 1e9;
};

// The stage on a window of its own, with world 1's palette.
class PiecesWindow : public testing::Test {
protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    window = std::make_unique<support::StageWindow>(STAGE_FIXTURE_TREE, W, H);
    ASSERT_EQ(window->error(), "");
    ASSERT_EQ(game.s, S);
    ASSERT_TRUE(game.worlds[1].palette);
  }

  std::shared_ptr<GameScreen> open(const char* address) {
    auto made = GameScreen::create(*StageAddress::parse(address), nullptr);
    EXPECT_TRUE(made.screen) << (made.error ? made.error->text() : "");
    if (!made.screen) return nullptr;
    game.setScreen(made.screen, "nothing");
    // The camera comes to rest over the middle of the board.
    run(2);
    EXPECT_EQ(made.screen->drawScale(), S);
    return made.screen;
  }
  void run(double seconds) {
    for (int i = 0; i < int(std::lround(seconds / DT)); ++i)
      game.update(DT);
  }
  // Draws a frame, keeps it as a screenshot and reads it back.
  void shoot(const std::string& name) {
    auto& g = window->host().graphics();
    game.draw();
    px = g.readPixels({0, 0, W, H});
    EXPECT_EQ(g.saveScreenshot(QUORVATH_BINARY_DIR "/screenshots/" + name + ".png"), "");
    g.endFrame();
    cam = game.screen ? std::static_pointer_cast<GameScreen>(game.screen)->board().cam : BoardCam{};
  }
  // The window's colour at a virtual pixel of the board.
  Rgba8 at(double vx, double vy) const {
    return px.at(int((vx + std::floor(cam.x)) * S) + S / 2, int((vy + std::floor(cam.y)) * S) + S / 2);
  }
  // How many opaque texels of the frame, drawn with its corner at the
  // board's virtual pixel (vx, vy), show another colour; only those inside
  // the clip are asked.
  int misses(const Image& image, anim::Rect f, double vx, double vy, Clip clip = {}) const {
    const Image& palette = *game.worlds.at(1).palette;
    int n = 0;
    for (int j = 0; j < f.h; ++j)
      for (int i = 0; i < f.w; ++i) {
        const Rgba8 t = image.pixel(f.x + i, f.y + j);
        if (t.a < 255 || vx + i < clip.left || vx + i >= clip.right || vy + j < clip.top ||
            vy + j >= clip.bottom)
          continue;
        n += !near(at(vx + i, vy + j), paletteColour(palette, t.r));
      }
    return n;
  }
  // The opaque texels of a frame, to be sure a check looked at something.
  static int opaque(const Image& image, anim::Rect f) {
    int n = 0;
    for (int j = 0; j < f.h; ++j)
      for (int i = 0; i < f.w; ++i)
        n += image.pixel(f.x + i, f.y + j).a == 255;
    return n;
  }

  std::unique_ptr<support::StageWindow> window;
  Pixels px;
  BoardCam cam;
};

anim::Rect frame(int column, int row, int w = 16, int h = 16) {
  return {(column - 1) * w, (row - 1) * h, w, h};
}

TEST_F(PiecesWindow, SwitchesAndDevicesAtRestMidMoveAndAfterAFall) {
  auto s = open("1-6-1");
  ASSERT_TRUE(s);
  Board& b = *s->stageBoard;
  const PieceId jar = b.getObjects(1, 3).front(), other = b.getObjectsOfType(PieceType::jar).back();
  const PieceId gate = b.getObjects(4, 3).front();
  auto* button = b.as<FloorButton>(b.getObjects(2, 3).front());
  auto* lever = b.as<Lever>(b.getObjects(1, 1).front());
  auto* pulled = b.as<Lever>(b.getObjects(3, 1).front());
  auto* hatch = b.as<Hatch>(b.getObjects(3, 2).front());
  ASSERT_TRUE(button && lever && pulled && hatch && b.as<Gate>(gate));
  const Image& fence = *b.piece(gate).image;
  const Image& levers = *button->sheet.image;

  shoot("pieces_at_rest");
  // The jar 6 px up, the button up 7 px up, the closed fence 17 px up.
  const Image& jarSheet = *b.as<Jar>(jar)->sheet.image;
  EXPECT_GT(opaque(jarSheet, frame(1, 1)), 40);
  EXPECT_EQ(misses(jarSheet, frame(1, 1), 1 * 16, 3 * 16 - 6), 0);
  EXPECT_EQ(misses(levers, frame(1, 3), 2 * 16, 3 * 16 - 7), 0);
  EXPECT_EQ(misses(levers, frame(1, 2), 1 * 16, 1 * 16), 0);
  EXPECT_GT(opaque(fence, {0, 0, 16, 26}), 40);
  EXPECT_EQ(misses(fence, {0, 0, 16, 26}, 4 * 16, 3 * 16 - 17), 0);

  // The button pressed, which sinks the gate; a lever pulled, which starts
  // closing its trapdoor a little later.
  ASSERT_TRUE(button->step(b, jar, std::nullopt));
  lever->press();
  run(0.3);
  pulled->press();
  operateDevices(b, 2, true);
  run(0.2);
  const auto* moving = dynamic_cast<const GateMoving*>(b.piece(gate).state.get());
  ASSERT_TRUE(moving);
  ASSERT_EQ(hatch->picture(), StateName::closing);
  const double sunk = moving->offY, jitter = moving->offX;
  ASSERT_GT(sunk, 5);
  shoot("pieces_mid_move");
  EXPECT_EQ(misses(levers, frame(2, 3), 2 * 16, 3 * 16 - 7), 0) << "pressed";
  EXPECT_EQ(misses(levers, frame(2, 2), 1 * 16, 1 * 16), 0) << "pulled";
  EXPECT_EQ(misses(levers, frame(2, 2), 3 * 16, 1 * 16), 0) << "pulled";
  EXPECT_EQ(misses(*hatch->sheet.image, frame(hatch->frame(), 1), 3 * 16, 2 * 16), 0) << "closing";
  // The fence, its top `sunk` pixels lower than at rest, cut at the clip
  // 9 px below the cell's top; under the clip the floor shows.
  const double clip = 3 * 16 + 9;
  EXPECT_EQ(
      misses(fence, {0, 0, 16, 26}, 4 * 16 + jitter, 3 * 16 - 17 + sunk, {4 * 16, 3 * 16 - 17, 5 * 16, clip}),
      0);
  auto tiles = Image::load(window->host().assets(), "assets/worlds/tiles/terrain.png");
  ASSERT_TRUE(tiles.ok());
  int fenceBelowClip = 0;
  for (int j = 9; j < 16; ++j)
    for (int i = 0; i < 16; ++i) {
      const double fy = 3 * 16 + j - (3 * 16 - 17 + sunk), fx = i - jitter;
      if (fx < 0 || fx >= 16 || fy >= 26 || fence.pixel(int(fx), int(fy)).a < 255) continue;
      const Rgba8 floor = tiles.value->pixel(i, j);
      fenceBelowClip += !near(at(4 * 16 + i, 3 * 16 + j), paletteColour(*game.worlds[1].palette, floor.r));
    }
  EXPECT_EQ(fenceBelowClip, 0);

  // The hero pushes the other jar up into the open trapdoor: it falls and
  // is gone.
  ASSERT_EQ(s->handleMovement(Dir::up), MoveOutcome::Started);
  run(0.6);
  EXPECT_FALSE(b.isOnBoard(other));
  shoot("pieces_after_a_fall");
  auto* hole = b.as<Hatch>(b.getObjects(6, 2).front());
  ASSERT_TRUE(hole);
  // The hero below stands over the hole's lower half.
  EXPECT_EQ(misses(*hole->sheet.image, frame(1, 1), 6 * 16, 2 * 16, {.bottom = 2 * 16 + 6}), 0)
      << "an open hole, nothing in it";
}

TEST_F(PiecesWindow, ExitsAndPickupsLockedOpenAndDrowning) {
  auto s = open("1-6-2");
  ASSERT_TRUE(s);
  Board& b = *s->stageBoard;
  b.addObject(std::make_unique<Goal>(4, 5, Dir::down));
  MakeArgs hat{b, 6, 3};
  hat.number = Collectable::MAGIC_HAT;
  ASSERT_TRUE(std::holds_alternative<PieceId>(makePickup(hat)));
  b.addObject(std::make_unique<Flag>(2, 5));
  auto* pool = b.as<AcidPool>(b.addObject(std::make_unique<AcidPool>(6, 5)));
  const auto* door = b.as<Door>(b.getObjectsOfType(PieceType::end).front());
  ASSERT_TRUE(door && door->locked);
  run(0.1);

  shoot("exits_locked");
  // The lock 5 px down on its door; a gem 7 px up on its cell.
  const Image& lock = *door->lockSheet.image;
  EXPECT_GT(opaque(lock, frame(1, 1, 16, 12)), 20);
  EXPECT_EQ(misses(lock, frame(1, 1, 16, 12), 1 * 16, 1 * 16 + 5), 0);
  for (int x = 1; x <= 5; ++x) {
    const auto* gem = b.as<Collectable>(b.getObjects(x, 4).front());
    ASSERT_TRUE(gem);
    SCOPED_TRACE(gem->shape);
    EXPECT_EQ(misses(*gem->sheet.image, gem->animation().currentFrame(), x * 16, 4 * 16 - 7), 0);
  }

  // Left for the keys, left and up into the door: it unlocks and opens.
  // The skull rises in the pool meanwhile, and rests 14 px above its cell.
  ASSERT_EQ(s->handleMovement(Dir::left), MoveOutcome::Started);
  run(0.5);
  ASSERT_TRUE(s->keyCollected);
  ASSERT_EQ(s->handleMovement(Dir::left), MoveOutcome::Started);
  run(0.5);
  ASSERT_EQ(s->handleMovement(Dir::up), MoveOutcome::Started);
  pool->drowning = Drowning::rising;
  for (int i = 0; i < 64 * 4 && s->outcome.kind != StageOutcome::Kind::victory; ++i)
    run(DT);
  ASSERT_EQ(s->outcome.kind, StageOutcome::Kind::victory) << "the hero vanished through the door";
  ASSERT_FALSE(door->locked);
  ASSERT_EQ(door->state->name, StateName::open);
  ASSERT_EQ(pool->drowning, Drowning::done);
  shoot("exits_open");
  EXPECT_EQ(door->doorFrame(), 4);
  EXPECT_EQ(misses(*door->sheet.image, frame(4, 1), 1 * 16, 1 * 16), 0);
  const Image& skull = *pool->skull.image;
  EXPECT_GT(opaque(skull, frame(6, 1, 16, 32)), 20);
  EXPECT_EQ(misses(skull, frame(6, 1, 16, 32), 6 * 16, 5 * 16 - 14), 0);
}

} // namespace

// Belts and teleporters drawn by the GL back end at scale 3 and read back:
// the eight belt pictures, two teleporters with their pads, one lit. The pad
// lies 2 pixels up, the portal reaches into the cell above, and the light's
// twinkles fall only in the lit one's block. A second picture is taken mid
// teleport.
#include "agents/base.h"
#include "agents/emitter.h"
#include "agents/flux.h"
#include "agents/jar.h"
#include "agents/particle.h"
#include "agents/teleporter.h"
#include "agents/walkingfloor.h"
#include "support/gl_window.h"
#include "support/stage_env.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

using platform::gfx::Image;
using platform::gfx::Rgba8;

using support::GROUND;
constexpr int S = 3;

// The belts around each belt, the last of a cell counting, as construction
// finds them.
void setUpBelts(Board& b) {
  const std::vector<PieceId> belts = b.getObjectsOfType(PieceType::walkingfloor);
  auto at = [&](double x, double y) {
    std::optional<PieceId> found;
    for (PieceId id : belts)
      if (b.piece(id).x == x && b.piece(id).y == y) found = id;
    return found;
  };
  for (PieceId id : belts) {
    Piece& p = b.piece(id);
    p.setup({at(p.x, p.y - 1), at(p.x, p.y + 1), at(p.x - 1, p.y), at(p.x + 1, p.y)});
  }
}

TEST(BeltsWindow, EightBeltsAndTwoTeleportersOneLit) {
  support::OwnGLWindow window(QUORVATH_SOURCE_DIR, 480, 336);
  ASSERT_TRUE(window.opened());
  Log log;
  RecStage stage{&log};
  stage.randoms.assign(10000, 0.1); // every twinkle shows
  Board board(std::make_shared<GridMap>(10, 7));
  board.setStage(stage);
  board.collGrid = CollGrid(10, 7);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 10; ++x)
      board.collGrid.set(x, y, 0);
  board.fluxMaker = std::make_shared<GameFluxMaker>();
  board.setDrawScale(S);
  auto belt = [&](int x, int y, Dir d) { board.addObject(std::make_unique<Walkingfloor>(x, y, d)); };
  belt(1, 1, Dir::right);
  belt(2, 1, Dir::right);
  belt(3, 1, Dir::right);
  belt(5, 1, Dir::left);
  belt(1, 3, Dir::down);
  belt(1, 4, Dir::down);
  belt(1, 5, Dir::down);
  belt(3, 4, Dir::up);
  belt(4, 4, Dir::right);
  setUpBelts(board);
  const PieceId padA = board.addObject(std::make_unique<TeleporterPad>(6, 5));
  const PieceId padB = board.addObject(std::make_unique<TeleporterPad>(8, 5));
  const PieceId a = board.addObject(std::make_unique<Teleporter>(6, 4));
  const PieceId b = board.addObject(std::make_unique<Teleporter>(8, 4));
  board.piece(a).setup({});
  board.piece(b).setup({});
  Teleporter& lit = *board.as<Teleporter>(a);
  Teleporter& dark = *board.as<Teleporter>(b);
  lit.setOn(true);
  for (int i = 0; i < 64; ++i)
    board.update(1.0 / 64);
  ASSERT_NEAR(dynamic_cast<TeleporterGlow*>(lit.emitter.get())->a, 0.728, 0.001);

  // The twinkles' pixel, loaded before the first draw as the game's
  // particle set loads it at start-up.
  ASSERT_TRUE(particleImage());
  auto& g = window.host().graphics();
  auto shoot = [&](const std::string& name) {
    support::clearToGround(g);
    g.push();
    g.scale(S, S);
    board.draw();
    g.pop();
    const std::string dir = std::string(QUORVATH_BINARY_DIR) + "/tests/agents";
    std::filesystem::create_directories(dir);
    EXPECT_EQ(g.saveScreenshot(dir + "/" + name), "");
    return g.readPixels({0, 0, 480, 336});
  };
  auto px = shoot("belts_window.png");

  // Every belt's current frame on its own cell.
  for (PieceId id : board.getObjectsOfType(PieceType::walkingfloor)) {
    Piece& w = board.piece(id);
    const PixelPos p = board.getPos(w);
    const anim::Rect f = w.getAnimation().animation->currentFrame();
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        ASSERT_EQ(px.at((p.x + x) * S + 1, (p.y + y) * S + 1),
                  support::overGround(*w.image, f.x + x, f.y + y))
            << board.as<Walkingfloor>(id)->picture << " " << x << "," << y;
  }
  // The pads' "down" frame 2 pixels up: rows 2 to 15 lie in their own cell.
  for (PieceId id : {padA, padB}) {
    const PixelPos p = board.getPos(id);
    const Image& sheet = *board.piece(id).image;
    for (int y = 2; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        ASSERT_EQ(px.at((p.x + x) * S + 1, (p.y - 2 + y) * S + 1), support::overGround(sheet, 16 + x, y))
            << x << "," << y;
  }
  // The portals 18 pixels up: their top rows stand in the cell above; the
  // light's block (columns 6 to 10, rows 16 to 23) twinkles only when lit.
  int twinkles[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    const PieceId id = i == 0 ? a : b;
    const PixelPos p = board.getPos(id);
    const Image& sheet = *board.piece(id).image;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 16; ++x) {
        const Rgba8 got = px.at((p.x + x) * S + 1, (p.y - 18 + y) * S + 1);
        const Rgba8 want = support::overGround(sheet, 16 + x, y);
        const bool block = x >= 6 && x <= 10 && y >= 16 && y <= 23;
        if (block && got != want) {
          ++twinkles[i];
        } else if (y < 18) {
          ASSERT_EQ(got, want) << "portal " << i << " " << x << "," << y;
        }
      }
  }
  EXPECT_GT(twinkles[0], 10);
  EXPECT_EQ(twinkles[1], 0);
  EXPECT_EQ(dynamic_cast<TeleporterGlow*>(dark.emitter.get())->a, 0);

  // A jar sent from the lit pad, caught while it is away.
  const PieceId jar = board.addObject(std::make_unique<Jar>(6, 5));
  teleporter::check(board);
  ASSERT_TRUE(lit.on.value_or(false));
  lit.push(board, jar, Nothing{});
  for (int i = 0; i < 32; ++i)
    board.update(1.0 / 64);
  ASSERT_EQ(board.piece(jar).state->name, StateName::teleporting);
  shoot("belts_window_teleporting.png");
}

} // namespace

// Zombies drawn by the GL back end at scale 3 and read back: idle, ready,
// mid-walk, eating a victim and sinking, each frame 7 pixels above its cell
// and clipped to the cell's column.
#include "agents/monsters/zombie.h"
#include "support/gl_window.h"
#include "support/scripted_monster.h"
#include "support/stage_env.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

using platform::gfx::Rgba8;

using support::GROUND;

TEST(ZombieWindow, IdleReadyWalkingEatingAndSinking) {
  const int S = 3;
  support::OwnGLWindow window(QUORVATH_SOURCE_DIR, 480, 240);
  ASSERT_TRUE(window.opened());
  {
    Log log;
    RecStage stage{&log};
    Board board(std::make_shared<GridMap>(10, 5));
    board.setStage(stage);
    board.collGrid = CollGrid(10, 5);
    board.setDrawScale(S);
    auto add = [&board](int x) {
      return board.as<Zombie>(board.addObject(std::make_unique<Zombie>(x, 2, board)));
    };
    Zombie& idle = *add(1);
    Zombie& ready = *add(2);
    ready.reaction = 1;
    Zombie& walking = *add(3);
    walking.dir = Dir::right;
    walking.state = bareState(StateName::moving);
    walking.currentAnimation().gotoFrame(2);
    Zombie& eating = *add(5);
    const PieceId victim = board.addObject(std::make_unique<ScriptedMonster>("victim", &log, 6, 2, 0));
    eating.attack(victim, std::nullopt);
    for (int i = 0; i < 20; ++i)
      board.update(1.0 / 64);
    ASSERT_EQ(eating.state->name, StateName::eating);
    Zombie& sinking = *add(8);
    sinking.offY = 10;

    auto& g = window.host().graphics();
    support::clearToGround(g);
    g.push();
    g.scale(S, S);
    for (Zombie* z : {&idle, &ready, &walking, &eating, &sinking}) {
      const PixelPos p = board.getPos(*z);
      z->draw(p.x, p.y, 1);
    }
    g.pop();
    const std::string dir = std::string(QUORVATH_BINARY_DIR) + "/tests/agents/monsters";
    std::filesystem::create_directories(dir);
    EXPECT_EQ(g.saveScreenshot(dir + "/zombies_window.png"), "");
    auto px = g.readPixels({0, 0, 480, 240});

    // Every virtual pixel of the standing ones, 7 pixels above the cell.
    for (Zombie* z : {&idle, &ready, &walking, &eating}) {
      const PixelPos p = board.getPos(*z);
      const anim::Rect f = z->currentAnimation().currentFrame();
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
          ASSERT_EQ(px.at((p.x + x) * S + 1, (p.y - 7 + y) * S + 1),
                    support::overGround(*z->image, f.x + x, f.y + y))
              << z->getAnimation().animation << " " << x << "," << y;
    }
    // Idle and ready look plainly unlike.
    EXPECT_NE(idle.currentAnimation().currentFrame(), ready.currentAnimation().currentFrame());
    int differ = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        differ +=
            px.at((16 + x) * S + 1, (32 - 7 + y) * S + 1) != px.at((32 + x) * S + 1, (32 - 7 + y) * S + 1);
    EXPECT_GT(differ, 10);
    // The sinking one shows down to 13 pixels below its cell's top, no lower.
    const PixelPos k = board.getPos(sinking);
    for (int wy = (k.y + 13) * S; wy < (k.y + 20) * S; ++wy)
      for (int wx = (k.x - 4) * S; wx < (k.x + 20) * S; ++wx)
        ASSERT_EQ(px.at(wx, wy), GROUND) << wx << "," << wy;
    int lit = 0;
    for (int y = k.y; y < k.y + 13; ++y)
      for (int x = k.x; x < k.x + 16; ++x)
        lit += px.at(x * S + 1, y * S + 1) != GROUND;
    EXPECT_GT(lit, 10);
  }
}

} // namespace

// The heroes and the hat drawn by the GL back end and read back.
#include "agents/character.h"
#include "agents/hat.h"
#include "support/gl_window.h"
#include "support/stage_env.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

using platform::gfx::Rgba8;

class HeroWindow : public testing::Test {
protected:
  void open(int w, int h) {
    window = std::make_unique<support::OwnGLWindow>(QUORVATH_SOURCE_DIR, w, h);
    ASSERT_TRUE(window->opened());
    board = std::make_unique<Board>(std::make_shared<GridMap>(12, 8));
    board->setStage(stage);
  }
  void TearDown() override {
    board.reset();
    window.reset();
  }
  platform::gfx::Graphics& g() { return window->host().graphics(); }
  Character& hero(const std::string& sprite, int x, int y) {
    Character::Result r = Character::make(sprite, x, y, *board);
    EXPECT_TRUE(r.hero) << r.error;
    return *board->as<Character>(board->addObject(std::move(r.hero)));
  }

  Log log;
  RecStage stage{&log};
  std::unique_ptr<support::OwnGLWindow> window;
  std::unique_ptr<Board> board;
};

using support::GROUND;

TEST_F(HeroWindow, AStandingAndASinkingHeroAtScaleThree) {
  open(480, 432);
  const int S = 3;
  Character& standing = hero("tim", 1, 1);
  Character& sinking = hero("jess", 4, 1);
  sinking.offY = 10;
  board->setDrawScale(S);

  support::clearToGround(g());
  g().push();
  g().scale(S, S);
  standing.draw(16, 16, 1);
  sinking.draw(64, 16, 1);
  g().pop();
  auto px = g().readPixels({0, 0, 480, 432});

  // Every virtual pixel of the standing frame, at the centre of its 3 by 3.
  const anim::Rect f = standing.currentAnimation().currentFrame();
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      ASSERT_EQ(px.at((16 + x) * S + 1, (16 - 7 + y) * S + 1),
                support::overGround(*standing.idleImage, f.x + x, f.y + y))
          << x << "," << y;

  // The sinking hero shows its frame down to 13 pixels below its cell's top
  // and nothing lower.
  const anim::Rect k = sinking.currentAnimation().currentFrame();
  const int top = 16 - 7 + 10;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const int vy = top + y;
      const Rgba8 seen = px.at((64 + x) * S + 1, vy * S + 1);
      if (vy < 16 + 13)
        ASSERT_EQ(seen, support::overGround(*sinking.idleImage, k.x + x, k.y + y)) << x << "," << y;
      else
        ASSERT_EQ(seen, GROUND) << x << "," << y;
    }
  // Not one window pixel of it below the clip's edge.
  for (int wy = (16 + 13) * S; wy < 48 * S; ++wy)
    for (int wx = 60 * S; wx < 84 * S; ++wx)
      ASSERT_EQ(px.at(wx, wy), GROUND) << wx << "," << wy;
}

// A contact sheet of every animation of both heroes and the hat's poses.
TEST_F(HeroWindow, EveryAnimationOnOneScreenshot) {
  const int S = 2;
  open(1760, 620);
  support::clearToGround(g());
  g().push();
  g().scale(S, S);
  int row = 4;
  int drawn = 0;
  for (const char* sprite : {"tim", "jess"}) {
    Character& h = hero(sprite, 0, 0);
    // The idle rows, every frame, in the sheet's order of directions.
    for (Dir d : {Dir::right, Dir::down, Dir::up, Dir::left}) {
      anim::Animation a = h.idleAnimation(d);
      for (int n = 1; n <= a.frameCount(); ++n) {
        a.gotoFrame(n);
        a.draw(*h.idleImage, 4 + (n - 1) * 16, row);
        ++drawn;
      }
      row += 17;
    }
    // The main sheet's animations, each frame, direction by direction.
    int col = 4;
    for (Dir d : {Dir::down, Dir::up, Dir::right, Dir::left}) {
      const size_t i = size_t(d);
      for (const anim::Animation* anim :
           {&h.animations.sliding[i], &h.animations.movingRightfoot[i], &h.animations.movingLeftfoot[i],
            &h.animations.jumping[i], &h.animations.carried[i]}) {
        anim::Animation a = *anim;
        for (int n = 1; n <= a.frameCount(); ++n) {
          a.gotoFrame(n);
          a.draw(*h.image, col, row);
          col += 16;
          ++drawn;
        }
      }
      col += 8;
    }
    anim::Animation lying = h.animations.lying;
    for (int n = 1; n <= lying.frameCount(); ++n) {
      lying.gotoFrame(n);
      lying.draw(*h.image, col, row);
      col += 16;
    }
    row += 24;
  }
  // The hat: flying at several times, then falling.
  int col = 4;
  stage.randoms.assign(4, 0.7);
  for (StateName s : {StateName::flying, StateName::falling}) {
    Hat& hat = *board->as<Hat>(board->addObject(std::make_unique<Hat>(0, 0, s)));
    for (int i = 0; i < 7; ++i) {
      hat.update(i == 0 ? 0 : 0.1);
      hat.draw(col, row + 96, 1);
      col += 24;
    }
    col += 24;
  }
  g().pop();
  const std::string dir = std::string(QUORVATH_BINARY_DIR) + "/tests/states";
  std::filesystem::create_directories(dir);
  EXPECT_EQ(g().saveScreenshot(dir + "/heroes_window.png"), "");
  EXPECT_GT(drawn, 2 * 4 * 48);

  // Something of every hero row landed.
  auto px = g().readPixels({0, 0, 1760, 620});
  int lit = 0;
  for (const Rgba8& p : px.data)
    lit += p != GROUND;
  EXPECT_GT(lit, 10000);
}

} // namespace

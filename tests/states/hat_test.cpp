#include "support/stage_env.h"

#include "agents/hat.h"
#include "platform/gfx.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

using platform::gfx::DrawKind;
constexpr double PI = std::numbers::pi;

Hat& addHat(StageEnv& env, int x, int y, std::optional<StateName> s) {
  PieceId id = env.board->addObject(std::make_unique<Hat>(x, y, s));
  return *env.board->as<Hat>(id);
}

TEST(HatMake, FieldsAtRest) {
  StageEnv env;
  Hat& h = addHat(env, 2, 3, std::nullopt);
  EXPECT_EQ(h.type, PieceType::hat);
  EXPECT_EQ(h.layer, 4);
  EXPECT_EQ(h.layerOffset, 0.1);
  EXPECT_EQ(h.offX, 6);
  EXPECT_EQ(h.offY, -2);
  EXPECT_EQ(h.r, 0);
  EXPECT_EQ(h.state, nullptr);
  ASSERT_TRUE(h.image);
  EXPECT_EQ(h.image->width(), 8);
  h.setState(StateName::moving);
  EXPECT_EQ(h.state, nullptr);
  h.setState(StateName::falling);
  EXPECT_EQ(h.state->name, StateName::falling);
}

TEST(HatFlying, HopsTwentyPixelsUpAndLandsSevenOrEightIn) {
  for (double r : {0.3, 0.7}) {
    StageEnv env;
    Hat& h = addHat(env, 1, 1, StateName::flying);
    env.frames(1, 0);
    EXPECT_EQ(h.offY, -1);
    EXPECT_EQ(h.offX, 7);
    EXPECT_EQ(h.r, 0);
    env.frames(1, 0.25);
    EXPECT_EQ(h.offY, -20);
    EXPECT_DOUBLE_EQ(h.r, PI);
    env.frames(1, 0.25);
    EXPECT_EQ(h.offY, -1);
    EXPECT_EQ(h.state->name, StateName::flying);
    EXPECT_EQ(env.stage.randomsTaken, 0);
    env.stage.randoms = {r};
    env.frames(1, 0.01);
    EXPECT_EQ(h.offX, r < 0.5 ? 7 : 8);
    EXPECT_EQ(h.offY, -1);
    EXPECT_EQ(h.r, 0);
    EXPECT_EQ(h.state, nullptr);
    env.frames(5, 0.1);
    EXPECT_EQ(h.offX, r < 0.5 ? 7 : 8);
  }
}

TEST(HatFalling, DropsNinetySixPixelsTurningOnceAndLies) {
  StageEnv env;
  Hat& h = addHat(env, 1, 1, StateName::falling);
  env.frames(1, 0.25);
  EXPECT_EQ(h.offX, 8);
  EXPECT_DOUBLE_EQ(h.offY, -40);
  EXPECT_DOUBLE_EQ(h.r, PI);
  EXPECT_NE(h.state, nullptr);
  env.frames(1, 0.25);
  EXPECT_DOUBLE_EQ(h.offY, 8);
  EXPECT_EQ(h.state, nullptr); // landed: nothing keeps running
  env.frames(10, 0.1);
  EXPECT_DOUBLE_EQ(h.offY, 8);
  EXPECT_EQ(env.stage.randomsTaken, 0);
}

TEST(HatDraw, TheImageTurnsAboutItsPoint43) {
  StageEnv env;
  Hat& h = addHat(env, 1, 1, std::nullopt);
  h.offX = 7;
  h.offY = -1;
  h.draw(16, 32, 1);
  auto b = env.g->last().bounds();
  EXPECT_FLOAT_EQ(b.x0, 16 + 7 - 4);
  EXPECT_FLOAT_EQ(b.y0, 32 - 1 - 3);
  EXPECT_FLOAT_EQ(b.x1, 16 + 7 + 4);
  EXPECT_FLOAT_EQ(b.y1, 32 - 1 + 3);
  h.r = PI / 2;
  h.draw(16, 32, 1);
  b = env.g->last().bounds();
  EXPECT_NEAR(b.x0, 23 - 3, 1e-4);
  EXPECT_NEAR(b.x1, 23 + 3, 1e-4);
  EXPECT_NEAR(b.y0, 31 - 4, 1e-4);
  EXPECT_NEAR(b.y1, 31 + 4, 1e-4);
}

TEST(HatPos, NoFreeCellGivesNothingAndDrawsNoNumber) {
  StageEnv env(2, 1);
  env.board->collGrid.set(0, 0, 5);
  env.plain("lamp", 1, 0); // not blocking, but on the cell
  EXPECT_EQ(getHatPos(*env.board), std::nullopt);
  EXPECT_EQ(env.stage.randomsTaken, 0);
}

TEST(HatPos, TheChoiceRunsOverFreeCellsColumnByColumn) {
  StageEnv env(3, 2);
  env.board->collGrid.set(1, 0, 5);
  // Free in column-major order: (0,0) (0,1) (1,1) (2,0) (2,1).
  struct Case {
    double r;
    std::pair<int, int> cell;
  };
  for (const Case& c : std::vector<Case>{{0, {0, 0}}, {0.5, {1, 1}}, {0.6, {2, 0}}, {0.999, {2, 1}}}) {
    env.stage.randoms = {c.r};
    EXPECT_EQ(getHatPos(*env.board), std::optional(c.cell)) << c.r;
  }
  env.plain("lamp", 1, 1);
  env.stage.randoms = {0.5};
  EXPECT_EQ(getHatPos(*env.board), std::optional(std::pair(2, 0)));
}

} // namespace

// The fall through a trapdoor: the piece sinks by 640 t² pixels for 0.2 s,
// then leaves the board; only a hero's fall ends the attempt.
#include "support/stage_env.h"

#include "agents/jar.h"
#include "states/fallingstate.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(Falling, SinksIntoTheHoleAndEndsTheHeroOnce) {
  StageEnv env;
  env.stage.randoms.assign(1000, 0.5);
  PieceId hero = env.hero("tim", 2, 2);
  Piece& h = env.board->piece(hero);
  const double start = h.offY;
  env.clearSounds();
  drop(h);
  EXPECT_EQ(env.sounds(), (std::vector<std::string>{"play falling"}));
  EXPECT_TRUE(isFalling(h));
  // (frames of 1/64 s, offY gained)
  const std::vector<std::pair<int, double>> probes = {{1, 0}, {4, 2}, {8, 10}, {12, 22}};
  int done = 0;
  for (auto [frames, gained] : probes) {
    env.frames(frames - done, 1.0 / 64);
    done = frames;
    EXPECT_EQ(h.offY, start + gained) << frames;
    EXPECT_TRUE(env.board->isOnBoard(hero));
  }
  env.frames(1, 1.0 / 64);
  EXPECT_FALSE(env.board->isOnBoard(hero));
  EXPECT_EQ(h.offY, start + 25);
  env.frames(10, 1.0 / 64);
  EXPECT_EQ(env.log, (Log{"shake 1", "death falling"}));
}

TEST(Falling, AJarJustLeavesTheBoard) {
  StageEnv env;
  PieceId jar = env.board->addObject(std::make_unique<Jar>(1, 1));
  drop(env.board->piece(jar));
  env.frames(20, 1.0 / 64);
  EXPECT_FALSE(env.board->isOnBoard(jar));
  EXPECT_EQ(env.board->piece(jar).offY, -6 + 25);
  EXPECT_TRUE(env.log.empty());
}

} // namespace

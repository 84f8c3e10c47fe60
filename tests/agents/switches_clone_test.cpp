// A board caught with every jar, switch and device mid-way copies whole:
// the copy plays on exactly as the original does, and each completion runs
// against the stage it belongs to.
#include "exits_fixture.h"

#include "agents/acid.h"
#include "agents/button.h"
#include "agents/device.h"
#include "agents/hatch.h"
#include "agents/jar.h"
#include "agents/lever.h"
#include "agents/nothing.h"
#include "states/fallingstate.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

long count(const Log& log, const std::string& line) { return std::count(log.begin(), log.end(), line); }

TEST(SwitchesClone, TheCopyPlaysOnAlikeAndFinishesOnItsOwnStage) {
  ExitEnv env(12, 9);
  Board& b = *env.board;
  auto jar = [&](int x, int y) { return b.addObject(std::make_unique<Jar>(x, y)); };
  auto facingRight = [&](int x, int y) {
    const PieceId h = env.hero("tim", x, y);
    b.piece(h).dir = Dir::right;
    return h;
  };
  const PieceId pusher = facingRight(1, 1), pushed = jar(2, 1);
  const PieceId breaker = facingRight(1, 3), breaking = jar(2, 3);
  b.collGrid.set(3, 3, 20);
  const PieceId firstMelter = facingRight(1, 5), melted = jar(2, 5);
  b.addObject(std::make_unique<AcidPool>(3, 5));
  const PieceId melter = facingRight(1, 7), melting = jar(2, 7);
  const PieceId pool = b.addObject(std::make_unique<AcidPool>(3, 7));
  const PieceId gate = b.addObject(std::make_unique<Gate>(6, 1, 1, b));
  auto* button = b.as<FloorButton>(b.addObject(std::make_unique<FloorButton>(6, 3, 1)));
  auto* lever = b.as<Lever>(b.addObject(std::make_unique<Lever>(8, 1, 2)));
  const PieceId hatch = b.addObject(std::make_unique<Hatch>(8, 2, 2));
  const PieceId faller = env.hero("tim", 10, 5);

  // A melt long done leaves its remains; a second melt is under way, a
  // jar is breaking under its mover, the gate sinks under a pressed
  // button, a pulled lever closes its trapdoor, a hero falls, and a jar is
  // mid-push.
  ASSERT_EQ(b.piece(melted).push(b, firstMelter, StageMoveDone{}), MoveOutcome::Started);
  env.frames(64);
  ASSERT_EQ(b.piece(melting).push(b, melter, StageMoveDone{}), MoveOutcome::Started);
  env.frames(6);
  ASSERT_EQ(b.piece(breaking).enter(b, breaker, StageMoveDone{}), MoveOutcome::Started);
  env.frames(6);
  ASSERT_TRUE(button->step(b, pushed, std::nullopt));
  env.frames(16);
  lever->press();
  operateDevices(b, 2, true);
  ASSERT_EQ(b.piece(pushed).push(b, pusher, StageMoveDone{}), MoveOutcome::Started);
  env.frames(3);
  drop(b.piece(faller));
  env.frames(3);

  ASSERT_FALSE(b.isOnBoard(melted));
  const auto remains = std::find_if(b.objects().begin(), b.objects().end(), [&](PieceId id) {
    const auto* blocker = b.as<Blocker>(id);
    return blocker && !blocker->block && blocker->emitter;
  });
  ASSERT_NE(remains, b.objects().end()) << "a blocker holding the remains";
  ASSERT_EQ(b.piece(melting).state->name, StateName::done);
  ASSERT_EQ(b.piece(melter).state->name, StateName::waitingjar);
  ASSERT_EQ(b.as<Jar>(breaking)->animation, "broken");
  ASSERT_EQ(b.piece(breaker).state->name, StateName::waiting);
  ASSERT_EQ(b.piece(gate).state->name, StateName::operating);
  ASSERT_TRUE(button->pressed);
  ASSERT_TRUE(lever->pressed);
  ASSERT_EQ(b.as<Hatch>(hatch)->picture(), StateName::closing);
  ASSERT_EQ(b.piece(faller).state->name, StateName::falling);
  ASSERT_EQ(b.piece(pusher).state->name, StateName::pushing);
  ASSERT_FALSE(env.timed.timers.empty()) << "the break and the melt wait on the stage";

  // The stage's pending timers go with the copy, as a stage screen's do.
  Log copyLog;
  TimerStage copyStage(&copyLog);
  copyStage.randoms = env.timed.randoms;
  copyStage.timers = env.timed.timers;
  std::unique_ptr<Board> copy = b.clone(copyStage);
  copyStage.board = copy.get();
  ASSERT_EQ(copy->dump(), b.dump());
  env.log.clear();

  for (int f = 0; f < 64 * 2; ++f) {
    env.timed.frame(1.0 / 64);
    copyStage.frame(1.0 / 64);
    ASSERT_EQ(copy->dump(), b.dump()) << "frame " << f;
  }
  for (const Log* log : {&env.log, &copyLog}) {
    EXPECT_EQ(count(*log, "death falling"), 1);
    // The push's and the break's completions, each on its own stage.
    EXPECT_EQ(count(*log, "stage move done"), 2);
  }
  EXPECT_FALSE(copy->isOnBoard(breaking));
  EXPECT_FALSE(copy->isOnBoard(melting));
  EXPECT_FALSE(copy->isOnBoard(pool));
  EXPECT_FALSE(copy->isOnBoard(faller));
  EXPECT_EQ(copy->piece(pushed).x, 3);
  for (PieceId hero : {pusher, breaker, melter})
    EXPECT_EQ(copy->piece(hero).state->name, StateName::idle);
  EXPECT_FALSE(copy->piece(gate).block);
  EXPECT_EQ(copy->as<Hatch>(hatch)->picture(), StateName::closed);
}

} // namespace

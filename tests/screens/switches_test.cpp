// Jars, switches, gates and trapdoors played through the stage screen: what
// the player sees happen, and what a retry leaves of the last attempt.
#include "stage_fixture.h"

#include "agents/acid.h"
#include "agents/button.h"
#include "agents/device.h"
#include "agents/hatch.h"
#include "agents/jar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using support::PlayOptions;
using support::PlayResult;

PieceId first(const Board& b, PieceType type) {
  const std::vector<PieceId> all = b.getObjectsOfType(type);
  EXPECT_FALSE(all.empty());
  return all.empty() ? PieceId(0) : all.front();
}

bool heard(const std::vector<std::string>& sounds, const std::string& name) {
  return std::find(sounds.begin(), sounds.end(), name) != sounds.end();
}

// Plays the moves, each refused one a failure, until the last has ended.
PlayResult take(support::StageDriver& driver, const MoveList& moves) {
  PlayOptions o;
  o.rest = 0;
  o.strict = true;
  return driver.play(moves, o);
}

TEST_F(StageTest, AJarPushedOntoTheButtonOpensTheGateAndTheHeroWalksThroughAndOut) {
  auto s = start("4-6-1");
  ASSERT_TRUE(s);
  Board& b = *s->stageBoard;
  const PieceId gate = first(b, PieceType::device), jar = first(b, PieceType::jar);
  const auto* button = b.as<FloorButton>(first(b, PieceType::button));
  ASSERT_TRUE(button);
  EXPECT_TRUE(b.piece(gate).block) << "a gate starts closed";
  driver->played();

  ASSERT_EQ(take(*driver, {Move::right}).message, "");
  ASSERT_TRUE(driver->until([&] { return driver->controlled().state == StateName::idle; }, 2, "the push"));
  EXPECT_EQ(b.piece(jar).x, 3);
  EXPECT_TRUE(button->pressed);
  EXPECT_FALSE(b.piece(gate).block) << "an opening gate lets the hero through at once";
  const std::vector<std::string> sounds = driver->played();
  EXPECT_TRUE(heard(sounds, "button"));
  EXPECT_TRUE(heard(sounds, "porticullis"));

  // Down over the sinking gate, down to the passage and out through it.
  PlayResult r = driver->play({Move::down, Move::down, Move::down});
  EXPECT_EQ(r.outcome.kind, StageOutcome::Kind::victory);
  ASSERT_EQ(r.steps.size(), 3u);
  EXPECT_EQ(r.steps[0].result, "Started");
  EXPECT_EQ(r.steps[1].result, "Started");
  EXPECT_EQ(s->effectiveSolution, support::StageDriver::solutionOf(*StageAddress::parse("4-6-1")));
  EXPECT_TRUE(driver->recorded(*StageAddress::parse("4-6-1")));
}

TEST_F(StageTest, AHeroOntoAnOpenTrapdoorIsLostFalling) {
  auto s = start("4-6-3");
  ASSERT_TRUE(s);
  const PieceId hero = s->controlled;
  PlayResult r = driver->play({Move::right});
  EXPECT_EQ(r.outcome.kind, StageOutcome::Kind::death);
  EXPECT_EQ(r.outcome.mode, DeathMode::falling);
  EXPECT_FALSE(s->stageBoard->isOnBoard(hero));
  EXPECT_TRUE(heard(driver->played(), "falling"));
  EXPECT_EQ(s->life, 0);
}

// The lever closes the trapdoor, the jar goes onto it, the hero hops onto
// the button below and pushes the jar off the trapdoor: stepping off the
// button opens it under the jar, which rides away before it drops, and the
// hero arrives on the opening hole. The jar's release must not stand the
// falling hero back up on it.
TEST_F(StageTest, AHeroPushingAJarOffAnOpeningTrapdoorFallsThroughIt) {
  auto s = start("4-6-2");
  ASSERT_TRUE(s);
  Board& b = *s->stageBoard;
  const PieceId hero = s->controlled, jar = first(b, PieceType::jar);
  PlayResult r = driver->play({Move::up, Move::right, Move::down, Move::right, Move::up});
  ASSERT_EQ(r.steps.size(), 5u);
  EXPECT_EQ(r.steps[0].result, "InPlace") << "the lever";
  EXPECT_EQ(r.outcome.kind, StageOutcome::Kind::death);
  EXPECT_EQ(r.outcome.mode, DeathMode::falling);
  EXPECT_FALSE(b.isOnBoard(hero));
  ASSERT_TRUE(b.isOnBoard(jar)) << "the jar was off the cell when its drop came due";
  EXPECT_EQ(b.piece(jar).x, 4);
  EXPECT_EQ(b.piece(jar).y, 1);
}

// A retry while an old attempt's timer is pending: the old screen plays on
// through its hiding, so the timer acts on the old board, and the new
// attempt sees nothing of it.
TEST_F(StageTest, ARetryInsideTheTrapdoorsDelayLeavesTheNewAttemptAlone) {
  auto s = start("4-6-2");
  ASSERT_TRUE(s);
  // The jar on the closed trapdoor; the hero steps off the button, which
  // opens the trapdoor under the jar: it drops 0.45 s later.
  ASSERT_EQ(take(*driver, {Move::up, Move::right, Move::down, Move::right}).message, "");
  ASSERT_TRUE(
      driver->until([&] { return driver->controlled().state == StateName::idle; }, 2, "on the button"));
  driver->hold("d");
  ASSERT_TRUE(
      driver->until([&] { return driver->controlled().state != StateName::idle; }, 1, "the step off"));
  driver->release("d");
  ASSERT_TRUE(std::any_of(s->stageTimers.begin(), s->stageTimers.end(),
                          [](const GameScreen::StageTimer& t) { return t.name == "4,2-hatch"; }));
  driver->run(0.2);
  click(*s->hud->sideBar->retryBt);
  EXPECT_EQ(s->options->attempts, 1) << "built at once";
  Board& old = *s->stageBoard;
  const PieceId oldJar = first(old, PieceType::jar);
  driver->run(0.3);
  EXPECT_FALSE(old.isOnBoard(oldJar) && old.piece(oldJar).state->name != StateName::falling)
      << "the old drop came due on its own board";
  ASSERT_TRUE(driver->until([&] { return driver->stage() != s; }, 3, "the new attempt"));
  s.reset();
  driver->run(1);
  auto next = driver->stage();
  Board& b = *next->stageBoard;
  const PieceId jar = first(b, PieceType::jar);
  EXPECT_EQ(b.piece(jar).x, 3);
  EXPECT_EQ(b.piece(jar).state->name, StateName::idle);
  EXPECT_EQ(next->outcome.kind, StageOutcome::Kind::none);
  EXPECT_FALSE(next->stopControls);
  EXPECT_EQ(driver->controlled().state, StateName::idle);
  EXPECT_EQ(b.as<Hatch>(first(b, PieceType::device))->state->name, StateName::open);
  EXPECT_TRUE(next->stageTimers.empty());
}

TEST_F(StageTest, ARetryInsideAJarsBreakLeavesTheNewAttemptAlone) {
  auto s = start("4-6-3");
  ASSERT_TRUE(s);
  Board& old = *s->stageBoard;
  const PieceId jar = first(old, PieceType::jar), hero = s->controlled;
  // Carried down into the jar with the wall beyond it, the hero breaks it.
  old.piece(hero).dir = Dir::down;
  ASSERT_EQ(old.piece(jar).enter(old, hero, StageMoveDone{}), MoveOutcome::Started);
  ASSERT_TRUE(driver->until([&] { return old.as<Jar>(jar)->animation == "broken"; }, 1, "the landing"));
  driver->run(0.1);
  ASSERT_TRUE(old.isOnBoard(jar)) << "inside the 0.3 s of the break";
  click(*s->hud->sideBar->retryBt);
  EXPECT_EQ(s->options->attempts, 1) << "built at once";
  ASSERT_TRUE(driver->until([&] { return driver->stage() != s; }, 3, "the new attempt"));
  EXPECT_FALSE(old.isOnBoard(jar)) << "the old break ended on its own board";
  s.reset();
  driver->run(1);
  auto next = driver->stage();
  Board& b = *next->stageBoard;
  EXPECT_TRUE(b.isOnBoard(jar));
  EXPECT_EQ(b.as<Jar>(jar)->animation, "idle");
  EXPECT_EQ(next->life, 3) << "the old break's completion is no move of this attempt";
  EXPECT_TRUE(next->effectiveSolution.empty());
  EXPECT_EQ(driver->controlled().state, StateName::idle);
}

// A held direction through a melt: the acid releases the hero in the timer
// pass, a frame before the board takes the melted jar away. The hero must
// not push the jar that is no longer there, at either frame rate.
TEST_F(StageTest, AHeldDirectionThroughAMeltPushesNothingAndWalksOnOverTheCell) {
  for (double dt : {1.0 / 64, 1.0 / 60}) {
    SCOPED_TRACE(dt);
    driver->dt = dt;
    auto s = start("4-6-6");
    ASSERT_TRUE(s);
    Board& b = *s->stageBoard;
    const PieceId jar = first(b, PieceType::jar);
    const PieceId pool = b.addObject(std::make_unique<AcidPool>(3, 1));
    driver->hold("d");
    driver->run(2.5);
    driver->release("d");
    ASSERT_TRUE(
        driver->until([&] { return driver->controlled().state == StateName::idle; }, 2, "the hero at rest"));
    const support::StageDriver::Hero hero = driver->controlled();
    EXPECT_EQ(hero.x, std::floor(hero.x)) << "never left between cells";
    EXPECT_GE(hero.x, 4) << "walked on over the melted cell";
    EXPECT_FALSE(b.isOnBoard(jar));
    EXPECT_EQ(b.piece(jar).x, 3) << "the melted jar was pushed on";
    EXPECT_FALSE(b.isOnBoard(pool));
    EXPECT_TRUE(b.getColl(3, 1).isFree());
    EXPECT_EQ(s->effectiveSolution.front(), Move::right);
    driver->dt = support::StageDriver::DT;
  }
}

} // namespace

// The slime, the gem eater and the flying eye on the real stage screen: a
// belt carries the hero onto one and the hero dies once, as the monster's
// kind says, the stage built again two seconds after that one death; a gem
// eater pushed into a teleporter goes through; the hero never walks into
// an eye.
#include "screens/gamescreen.h"
#include "support/stagedriver.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(BeltedMonsters, AHeroCarriedOntoOneDiesOnce) {
  struct Row {
    const char* address;
    DeathMode mode;
  };
  for (Row row :
       {Row{"3-3-1", DeathMode::eaten}, Row{"3-3-2", DeathMode::eaten}, Row{"3-3-3", DeathMode::carrying}}) {
    SCOPED_TRACE(row.address);
    support::StageDriver driver(STAGE_FIXTURE_TREE);
    ASSERT_EQ(driver.load(*StageAddress::parse(row.address)), "");
    ASSERT_TRUE(driver.settle());
    const std::shared_ptr<GameScreen> first = driver.stage();
    driver.played();
    support::PlayOptions o;
    o.rest = 0;
    driver.play({Move::right}, o);
    ASSERT_TRUE(
        driver.until([&] { return first->outcome.kind == StageOutcome::Kind::death; }, 3, "the death"));
    EXPECT_EQ(first->outcome.mode, row.mode);
    const double died = driver.time();
    // Past the slime's and the eye's own ends (0.8 s and 1.5 s): one report.
    ASSERT_TRUE(driver.until([&] { return driver.stage() != first; }, 3, "the retry"));
    // Two seconds and the screens' half-second transition; a second report
    // would have restarted the two seconds.
    EXPECT_LT(driver.time() - died, 2.6) << "a second report restarted the retry";
    const std::vector<std::string> sounds = driver.played();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "defeat"), 1);
  }
}

TEST(BeltedMonsters, AGemEaterPushedIntoATeleporterGoesThroughAndTheMoveCompletesOnce) {
  support::StageDriver driver(STAGE_FIXTURE_TREE);
  ASSERT_EQ(driver.load(*StageAddress::parse("3-3-4")), "");
  ASSERT_TRUE(driver.settle());
  const std::shared_ptr<GameScreen> s = driver.stage();
  Board& b = *s->stageBoard;
  const PieceId eater = b.getObjectsOfType(PieceType::monster).at(0);
  const int life = driver.life();
  driver.played();
  support::PlayOptions o;
  o.rest = 2;
  const support::PlayResult r = driver.play({Move::right}, o);
  ASSERT_EQ(r.steps.size(), 1u);
  EXPECT_EQ(r.steps[0].result, "Started");
  EXPECT_EQ(b.piece(eater).x, 4);
  EXPECT_EQ(b.piece(eater).y, 4);
  EXPECT_TRUE(b.isOnBoard(eater));
  EXPECT_EQ(driver.controlled().x, 2) << "the hero stepped onto the pad it left";
  EXPECT_EQ(driver.controlled().state, StateName::idle);
  EXPECT_EQ(driver.life(), life - 1);
  EXPECT_EQ(s->outcome.kind, StageOutcome::Kind::none);
  const std::vector<std::string> sounds = driver.played();
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "jar"), 0) << "it goes in silently";
}

TEST(BeltedMonsters, TheHeroCannotWalkIntoAFlyingEye) {
  support::StageDriver driver(STAGE_FIXTURE_TREE);
  ASSERT_EQ(driver.load(*StageAddress::parse("3-3-5")), "");
  ASSERT_TRUE(driver.settle());
  const int life = driver.life();
  support::PlayOptions o;
  o.rest = 0.5;
  const support::PlayResult r = driver.play({Move::right}, o);
  ASSERT_EQ(r.steps.size(), 1u);
  EXPECT_EQ(r.steps[0].result, "Refused");
  EXPECT_EQ(driver.controlled().x, 1);
  EXPECT_EQ(driver.life(), life);
  EXPECT_EQ(driver.stage()->outcome.kind, StageOutcome::Kind::none);
}

} // namespace

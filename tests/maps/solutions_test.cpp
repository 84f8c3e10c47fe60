// Every shipped stage is won by the move list its map carries, replayed
// through the real stage screen, whatever the frame length; without its last
// move it is not.
#include "data.h"
#include "game.h"
#include "support/shipped.h"
#include "support/stagedriver.h"

#include <gtest/gtest.h>

#include <set>

namespace {

std::shared_ptr<StageOptions> optionsFor(const ShippedStage& s) {
  auto o = std::make_shared<StageOptions>();
  o->played = s.played;
  return o;
}

// The first move the stage refused, or "". The move down out of a passage is
// taken by the passage while the walk below it is refused, so a refusal of
// the last move of a won list is that exit; a move into a teleporter is
// refused as a walk while the hero jumps to the next pad.
std::string firstRefusal(const MoveList& moves, const support::PlayResult& r) {
  for (const support::PlayedMove& step : r.steps) {
    const bool exitMove = step.index + 1 == moves.size() && r.outcome.kind == StageOutcome::Kind::victory;
    const bool teleport = step.result == "Refused" && step.from != step.to;
    if (step.result != "Started" && step.result != "InPlace" && step.result != "change" && !exitMove &&
        !teleport)
      return "move " + std::to_string(step.index) + " (" + std::string(moveText(moves[step.index])) +
             ") was " + step.result;
  }
  return "";
}

TEST(ShippedStages, EachSolutionWinsAtEveryFrameLength) {
  const std::vector<ShippedStage> stages = shippedStages();
  ASSERT_FALSE(stages.empty());
  for (const ShippedStage& s : stages) {
    for (double dt : {1.0 / 64, 1.0 / 30, 1.0 / 60, 1.0 / 144}) {
      SCOPED_TRACE(s.name() + " at dt 1/" + std::to_string(int(1 / dt + 0.5)));
      support::StageDriver driver(QUORVATH_SOURCE_DIR);
      driver.dt = dt;
      ASSERT_EQ(driver.load(s.address, optionsFor(s)), "");
      ASSERT_TRUE(driver.settle());
      ASSERT_TRUE(driver.stage());
      ASSERT_EQ(driver.stage()->board().stageFields.mapPath, s.path);
      const MoveList moves = support::StageDriver::solutionOf(s.address, s.played);
      ASSERT_FALSE(moves.empty()) << "no solution";
      const support::PlayResult r = driver.play(moves);
      EXPECT_EQ(r.message, "");
      EXPECT_EQ(firstRefusal(moves, r), "");
      EXPECT_EQ(r.steps.size(), moves.size());
      EXPECT_EQ(r.outcome.kind, StageOutcome::Kind::victory)
          << "life " << driver.life() << ", hero at " << driver.controlled().x << ", "
          << driver.controlled().y;
      EXPECT_TRUE(driver.recorded(s.address));
    }
  }
}

// The same lists replayed by the stage screen itself, one word per open
// frame, as a viewer's list is.
TEST(ShippedStages, EachSolutionWinsWhenTheScreenReplaysIt) {
  for (const ShippedStage& s : shippedStages()) {
    SCOPED_TRACE(s.name());
    support::StageDriver driver(QUORVATH_SOURCE_DIR);
    const MoveList moves = support::StageDriver::solutionOf(s.address, s.played);
    ASSERT_FALSE(moves.empty()) << "no solution";
    const support::PlayResult r = driver.replay(s.address, moves, {}, optionsFor(s));
    EXPECT_EQ(r.message, "");
    EXPECT_EQ(r.words.size(), moves.size());
    EXPECT_EQ(r.outcome.kind, StageOutcome::Kind::victory);
    ASSERT_TRUE(driver.stage());
    EXPECT_TRUE(driver.stage()->solutionWon);
    EXPECT_TRUE(driver.recorded(s.address));
  }
}

TEST(ShippedStages, NoneIsWonWithoutItsLastMove) {
  for (const ShippedStage& s : shippedStages()) {
    SCOPED_TRACE(s.name());
    support::StageDriver driver(QUORVATH_SOURCE_DIR);
    ASSERT_EQ(driver.load(s.address, optionsFor(s)), "");
    ASSERT_TRUE(driver.settle());
    MoveList moves = support::StageDriver::solutionOf(s.address, s.played);
    ASSERT_FALSE(moves.empty()) << "no solution";
    moves.pop_back();
    support::PlayOptions options;
    options.rest = 5;
    const support::PlayResult r = driver.play(moves, options);
    EXPECT_NE(r.outcome.kind, StageOutcome::Kind::victory);
    EXPECT_FALSE(driver.recorded(s.address));
  }
}

// At the desktop window's 1280 by 720 the whole map is in view, so nothing
// scrolls, but in the hall that teaches the pan.
const std::set<std::string> SCROLLING = {"2-1-8"};

TEST(ShippedStages, EachIsFramedWholeInTheDesktopWindowButTheHall) {
  for (const ShippedStage& s : shippedStages()) {
    SCOPED_TRACE(s.name());
    support::StageDriver driver(QUORVATH_SOURCE_DIR, 20270103, 1280, 720);
    ASSERT_EQ(driver.load(s.address, optionsFor(s)), "");
    ASSERT_TRUE(driver.settle());
    ASSERT_TRUE(driver.stage());
    EXPECT_EQ(game.s, 5);
    EXPECT_EQ(driver.stage()->camera.fits(driver.stage()->board(), CameraView::ofGame(0)),
              !SCROLLING.count(s.address.text()));
  }
}

// The hall too big for the window opens the panning tutorial on its own, and
// only until it has been seen.
TEST(ShippedStages, TheHallOpensThePanPanelUntilItIsSeen) {
  const StageAddress hall = *StageAddress::parse("2-1-8");
  support::PlayOptions stop;
  stop.panelStops = true;
  {
    support::StageDriver driver(QUORVATH_SOURCE_DIR);
    ASSERT_EQ(driver.load(hall), "");
    ASSERT_TRUE(driver.settle());
    EXPECT_EQ(driver.play({}, stop).message, "the panel tutorial-pan is open");
    const support::PlayResult r = driver.play(support::StageDriver::solutionOf(hall));
    ASSERT_FALSE(r.panelPages.empty());
    EXPECT_EQ(r.panelPages.front().rfind("tutorial-pan ", 0), 0u) << r.panelPages.front();
    EXPECT_TRUE(Data.isSet(saveflag::TUTORIAL_PAN));
    EXPECT_FALSE(Data.isSet(saveflag::tutorial(2, 1, 8)));
    EXPECT_EQ(r.outcome.kind, StageOutcome::Kind::victory);
  }
  support::StageDriver driver(QUORVATH_SOURCE_DIR);
  Data.setFlag(saveflag::TUTORIAL_PAN, true);
  ASSERT_EQ(driver.load(hall), "");
  ASSERT_TRUE(driver.settle());
  const support::PlayResult r = driver.play({}, stop);
  EXPECT_EQ(r.message, "");
  EXPECT_TRUE(r.panelPages.empty());
  EXPECT_FALSE(driver.stage()->tutorialPanels && driver.stage()->tutorialPanels->started());
}

// A stage's character talks once: its solution walks onto the trigger, talks
// it through and plays on from the restart, and with the character met
// before the moves after that restart win alone.
TEST(ShippedStages, EachCharacterTalksOnceAndTheStageIsWonWithoutIt) {
  struct Row {
    const char* address;
    const char* sprite;
    const char* award;
  };
  for (const Row& row : {Row{"1-2-1", "hero", "MET_HERO"}, Row{"2-1-6", "kim", "MET_KIM"}}) {
    SCOPED_TRACE(row.address);
    const StageAddress address = *StageAddress::parse(row.address);
    MoveList moves;
    size_t restart = 0;
    {
      support::StageDriver driver(QUORVATH_SOURCE_DIR);
      moves = support::StageDriver::solutionOf(address);
      ASSERT_EQ(driver.load(address), "");
      ASSERT_TRUE(driver.settle());
      ASSERT_EQ(driver.stage()->board().getObjectsOfType(PieceType::npc).size(), 1u);
      const support::PlayResult r = driver.play(moves);
      ASSERT_EQ(r.replacedAt.size(), 1u) << "the talk did not start the stage again";
      restart = r.replacedAt[0];
      EXPECT_GT(r.talkPresses, 0);
      EXPECT_EQ(r.outcome.kind, StageOutcome::Kind::victory);
      EXPECT_TRUE(game.achievements.count(row.award));
      EXPECT_TRUE(Data.isSet(saveflag::npc(row.sprite)));
      EXPECT_TRUE(driver.stage()->board().getObjectsOfType(PieceType::npc).empty());
    }
    support::StageDriver driver(QUORVATH_SOURCE_DIR);
    Data.setFlag(saveflag::npc(row.sprite), true);
    ASSERT_EQ(driver.load(address), "");
    ASSERT_TRUE(driver.settle());
    EXPECT_TRUE(driver.stage()->board().getObjectsOfType(PieceType::npc).empty());
    const support::PlayResult r = driver.play(MoveList(moves.begin() + long(restart), moves.end()));
    EXPECT_TRUE(r.replacedAt.empty());
    EXPECT_EQ(r.outcome.kind, StageOutcome::Kind::victory);
  }
}

// The flag is learnt on the Factory's first floor: before its panel there
// is closed "f" does nothing, and on that long way a slip after planting
// it costs only what came after the flag.
TEST(ShippedStages, TheFlagIsTaughtWhereItsPanelOpensAndSparesASlip) {
  support::StageDriver driver(QUORVATH_SOURCE_DIR);
  auto flags = [&] { return driver.stage()->board().getObjectsOfType(PieceType::flag).size(); };
  auto pressF = [&] {
    driver.press("f");
    driver.run(0.3);
  };
  const StageAddress before = *StageAddress::parse("1-2-5"), taught = *StageAddress::parse("2-1-3");
  ASSERT_EQ(driver.load(before), "");
  ASSERT_TRUE(driver.settle());
  pressF();
  EXPECT_EQ(flags(), 0u);
  EXPECT_FALSE(game.slot);

  ASSERT_EQ(driver.load(taught), "");
  ASSERT_TRUE(driver.settle());
  support::PlayOptions stop;
  stop.panelStops = true;
  EXPECT_EQ(driver.play({}, stop).message, "the panel tutorial-2-1-3 is open");
  EXPECT_FALSE(Data.isSet(saveflag::tutorial(2, 1, 3)));
  const MoveList moves = support::StageDriver::solutionOf(taught);
  const size_t half = moves.size() / 2;
  support::PlayOptions onward;
  onward.rest = 0.5;
  const support::PlayResult first = driver.play(MoveList(moves.begin(), moves.begin() + long(half)), onward);
  EXPECT_EQ(first.panelPages.empty(), false) << "the panel was closed on the way";
  EXPECT_TRUE(Data.isSet(saveflag::tutorial(2, 1, 3)));
  ASSERT_EQ(first.outcome.kind, StageOutcome::Kind::none);
  const support::StageDriver::Hero at = driver.controlled();
  const int life = driver.life();
  pressF();
  ASSERT_EQ(flags(), 1u);

  // A step back and forth is two moves too many for the gems.
  const Move last = moves[half - 1];
  const Move back = last == Move::up     ? Move::down
                    : last == Move::down ? Move::up
                    : last == Move::left ? Move::right
                                         : Move::left;
  const support::PlayResult slip = driver.play({back, last}, onward);
  ASSERT_EQ(slip.outcome.kind, StageOutcome::Kind::death);
  auto dead = driver.stage();
  driver.press("return");
  ASSERT_TRUE(
      driver.until([&] { return driver.stage() && driver.stage() != dead && driver.stage()->inputOpen(); }, 5,
                   "the retry from the flag"));
  EXPECT_EQ(driver.controlled().x, at.x);
  EXPECT_EQ(driver.controlled().y, at.y);
  EXPECT_EQ(driver.life(), life);
  EXPECT_EQ(flags(), 1u);
  const support::PlayResult rest = driver.play(MoveList(moves.begin() + long(half), moves.end()));
  EXPECT_EQ(rest.outcome.kind, StageOutcome::Kind::victory);

  game.slot.reset();
  ASSERT_EQ(driver.load(before), "");
  ASSERT_TRUE(driver.settle());
  pressF();
  EXPECT_EQ(flags(), 1u);
  game.slot.reset();
}

} // namespace

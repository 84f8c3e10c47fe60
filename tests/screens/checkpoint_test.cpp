// The checkpoint flag on the stage screen: when it may stand, planting,
// moving and lifting it, and retries that play on from a copy of the
// stage as it was.
#include "stage_fixture.h"

#include "agents/flag.h"
#include "agents/npcs/npc.h"
#include "boards/dump.h"
#include "data.h"
#include "game.h"
#include "locale.h"
#include "seams.h"
#include "states/fallingstate.h"
#include "support/talk_tables.h"
#include "timer.h"

#include <gtest/gtest.h>

namespace {

// The twitch object: counts the times its lists were dropped.
struct DiscardingTwitch : TwitchLink {
  int discarded = 0;
  void setClientID(const std::string&) override {}
  void auth(const std::string&, const std::string&) override {}
  void update(double) override {}
  void onScreenChange(const std::shared_ptr<Screen>&) override {}
  void discardSolutions() override { ++discarded; }
};

class CheckpointTest : public StageTest {
protected:
  std::shared_ptr<GameScreen> room(bool taught = true) {
    if (taught) Data.setFlag(saveflag::tutorial(2, 1, 3), true);
    auto s = start("1-2-1"); // no curse: walks cost no life
    driver->played();
    return s;
  }
  void TearDown() override {
    game.twitch.reset();
    StageTest::TearDown();
    Locale = LocaleTables();
  }
  // The characters' talks, for the tests that talk.
  void talking() {
    en = talk::english();
    Locale = LocaleTables(en, en, en);
  }
  localization::StringTable en;
  // Retries from the current screen: the screen the retry brings, current.
  std::shared_ptr<GameScreen> retried() {
    auto from = driver->stage();
    from->retry();
    EXPECT_TRUE(driver->until([&] { return driver->stage() != from; }, 3, "the restore"));
    return driver->stage();
  }
  int flags(Board& b) { return int(b.getObjectsOfType(PieceType::flag).size()); }
  void walk(GameScreen& s, const std::string& key) {
    const long asked = s.movesAsked;
    driver->hold(key);
    ASSERT_TRUE(driver->until([&] { return s.movesAsked > asked; }, 1, "the move"));
    driver->release(key);
    ASSERT_TRUE(driver->until([&] { return s.heroIdle(); }, 2, "the walk"));
  }
};

TEST_F(CheckpointTest, TheFlagStandsOnlyWhereTheStageAllowsIt) {
  struct Case {
    const char* name;
    bool taught;
    std::optional<NpcKind> character;
    bool talked, boss, waiting;
    const char* want; // "nothing", "doorlocked" or "planted"
  };
  const Case cases[] = {
      {"before the flag's tutorial", false, std::nullopt, false, false, false, "nothing"},
      {"no character", true, std::nullopt, false, false, false, "planted"},
      {"jess before her talk", true, NpcKind::jess, false, false, false, "doorlocked"},
      {"jess after her talk", true, NpcKind::jess, true, false, false, "planted"},
      {"vexlin before his talk", true, NpcKind::vexlin, false, false, false, "doorlocked"},
      {"vexlin after his talk", true, NpcKind::vexlin, true, false, false, "planted"},
      {"kim at once", true, NpcKind::kim, false, false, false, "planted"},
      {"the boss fight", true, std::nullopt, false, true, false, "doorlocked"},
      {"a turn waiting", true, std::nullopt, false, false, true, "nothing"},
  };
  for (const Case& c : cases) {
    for (bool longPress : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (longPress ? " (direct)" : " (f)"));
      Data.setFlag(saveflag::tutorial(2, 1, 3), c.taught);
      auto s = start("1-1-1");
      ASSERT_TRUE(s);
      Board& b = *s->stageBoard;
      if (c.character) {
        auto npc = Npc::make(*c.character, "talk", 5, 3, b);
        ASSERT_TRUE(npc);
        b.addObject(*npc);
      }
      s->npcHasTalked = c.talked;
      s->bossfight = c.boss;
      s->reactionsWaiting = c.waiting;
      driver->played();
      if (longPress)
        s->plantFlag();
      else
        driver->press("f");
      driver->run(0.3);
      const auto sounds = driver->played();
      const std::string want = c.want;
      EXPECT_EQ(flags(b), want == "planted" ? 1 : 0);
      EXPECT_EQ(game.slot != nullptr, want == "planted");
      EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "doorlocked"), want == "doorlocked" ? 1 : 0);
      EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "flag"), want == "planted" ? 1 : 0);
      if (want == "nothing") {
        EXPECT_TRUE(sounds.empty());
      }
      game.slot.reset();
    }
  }
}

TEST_F(CheckpointTest, PlantingHopsThenSoundsMovingReplacesAndLiftingClears) {
  auto s = room();
  ASSERT_TRUE(s);
  Board& b = *s->stageBoard;
  Piece& hero = b.piece(s->controlled);
  const double startX = hero.x, startY = hero.y;
  s->plantFlag();
  ASSERT_TRUE(game.slot);
  ASSERT_TRUE(s->flag);
  EXPECT_EQ(hero.state->name, StateName::springing);
  driver->run(0.05);
  auto sounds = driver->played();
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "flag"), 0) << "the sound comes at the hop's end";
  driver->run(0.1);
  sounds = driver->played();
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "flag"), 1);
  EXPECT_EQ(hero.state->name, StateName::idle);

  // Elsewhere: the flag moves and the checkpoint is a new one.
  const auto first = game.slot;
  walk(*s, "d");
  s->plantFlag();
  driver->run(0.2);
  EXPECT_EQ(flags(b), 1);
  EXPECT_EQ(b.piece(*s->flag).x, hero.x);
  EXPECT_NE(game.slot, first);

  // On the flag's own cell: lifted, no sound of it, and a retry is fresh.
  driver->played();
  s->plantFlag();
  driver->run(0.2);
  sounds = driver->played();
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "flag"), 0);
  EXPECT_EQ(flags(b), 0);
  EXPECT_FALSE(s->flag);
  EXPECT_FALSE(game.slot);
  const int attempts = s->options->attempts.value_or(0);
  s->retry();
  ASSERT_TRUE(driver->settle());
  EXPECT_NE(driver->stage(), s);
  EXPECT_EQ(driver->stage()->options->attempts.value_or(0), attempts + 1);
  EXPECT_EQ(flags(*driver->stage()->stageBoard), 0);
  EXPECT_EQ(driver->controlled().x, startX) << "from the stage's start";
  EXPECT_EQ(driver->controlled().y, startY);
}

// What a retry starts from: the board, the life, the zoom, the flag and the
// record of moves.
std::string startingState(const GameScreen& s) {
  return s.stageBoard->dump() + " life=" + std::to_string(s.life) +
         " zoom=" + std::to_string(s.boardScaleOffset) +
         " flag=" + (s.flag ? std::to_string(s.flag->index) : "-") +
         " moves=" + std::to_string(s.effectiveSolution.size()) + " scale=" + std::to_string(s.drawScale());
}

TEST_F(CheckpointTest, ARetryPlaysOnFromTheFlagAndTwoRetriesAreAlike) {
  auto s = room();
  ASSERT_TRUE(s);
  walk(*s, "d");
  driver->press("-");
  driver->frame();
  ASSERT_EQ(s->boardScaleOffset, -1);
  Piece& hero = s->stageBoard->piece(s->controlled);
  const double fx = hero.x, fy = hero.y;
  // Planted by a long press, whose press is still held.
  s->pressedCharacter = GameScreen::PressedCharacter{s->controlled, int(fx), int(fy), 0.6};
  s->plantFlag();
  s->pressedCharacter.reset();
  driver->run(0.2);
  const int attempts = s->options->attempts.value_or(0);
  // Zoomed differently, and walked on, after the planting.
  for (int i = 0; i < 2; ++i) {
    driver->press("-");
    driver->frame();
  }
  ASSERT_EQ(s->boardScaleOffset, -3);
  walk(*s, "d");
  walk(*s, "d");
  ASSERT_FALSE(s->effectiveSolution.empty());

  auto given = std::make_shared<StageOptions>(*s->options);
  given->boardScaleOffset = -3;
  auto next = s->getNextScreen(given);
  ASSERT_TRUE(next);
  EXPECT_EQ(next->second, "bloom");
  auto restored = std::dynamic_pointer_cast<GameScreen>(next->first);
  ASSERT_TRUE(restored);
  EXPECT_EQ(restored->options, given) << "the given options";
  EXPECT_EQ(restored->options->attempts.value_or(0), attempts);
  EXPECT_TRUE(restored->effectiveSolution.empty());
  EXPECT_FALSE(restored->pressedCharacter);
  EXPECT_EQ(restored->boardScaleOffset, -1) << "the zoom of the planting";
  const Piece& back = restored->stageBoard->piece(restored->controlled);
  EXPECT_EQ(back.x, fx);
  EXPECT_EQ(back.y, fy);
  EXPECT_EQ(back.state->name, StateName::springing) << "the planting's hop again";
  ASSERT_TRUE(restored->flag);
  EXPECT_EQ(restored->stageBoard->piece(*restored->flag).x, fx);
  // Nothing of the copy names the live screen's board.
  EXPECT_EQ(&restored->stageBoard->stage(), static_cast<StageContext*>(restored.get()));

  // Two retries in a row, each from the screen the last one brought: the
  // same start, the flag's sound again, at the planting's zoom.
  std::vector<std::string> starts;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("retry " + std::to_string(round + 1));
    auto r = retried();
    starts.push_back(startingState(*r));
    ASSERT_TRUE(driver->settle());
    driver->played();
    driver->run(0.2);
    const auto sounds = driver->played();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "flag"), 1);
    EXPECT_EQ(driver->controlled().x, fx);
    EXPECT_EQ(driver->controlled().y, fy);
    EXPECT_EQ(r->boardScaleOffset, -1);
    EXPECT_EQ(r->drawScale(), game.s - 1);
    EXPECT_EQ(r->options->attempts.value_or(0), attempts);
    walk(*r, "d");
    driver->press("=");
    driver->frame();
  }
  EXPECT_EQ(starts[0], starts[1]) << "the checkpoint is copied, not used up";
}

TEST_F(CheckpointTest, EveryPlantingMovingAndLiftingDropsTheViewersLists) {
  auto twitch = std::make_shared<DiscardingTwitch>();
  game.twitch = twitch;
  auto s = room();
  ASSERT_TRUE(s);
  s->plantFlag();
  driver->run(0.2);
  EXPECT_EQ(twitch->discarded, 1) << "planted";
  walk(*s, "d");
  s->plantFlag();
  driver->run(0.2);
  EXPECT_EQ(twitch->discarded, 2) << "moved";
  s->plantFlag();
  driver->run(0.2);
  EXPECT_FALSE(game.slot);
  EXPECT_EQ(twitch->discarded, 3) << "lifted";
  // A refused flag drops nothing.
  s->bossfight = true;
  s->plantFlag();
  EXPECT_EQ(twitch->discarded, 3);
}

TEST_F(CheckpointTest, AFlagPlantedMidReplayBringsBackNoReplay) {
  Data.setFlag(saveflag::tutorial(2, 1, 3), true);
  auto o = std::make_shared<StageOptions>();
  o->solution = std::make_shared<MoveList>(MoveList(6, Move::down));
  auto s = start("1-2-1", o);
  ASSERT_TRUE(s);
  ASSERT_TRUE(driver->until([&] { return s->solution && s->solution->size() == 4; }, 3, "two words"));
  ASSERT_TRUE(driver->until([&] { return s->heroIdle(); }, 2, "the step"));
  ASSERT_FALSE(s->effectiveSolution.empty());
  s->plantFlag();
  ASSERT_TRUE(game.slot);
  auto slot = std::dynamic_pointer_cast<GameScreen>(game.slot);
  ASSERT_TRUE(slot);
  EXPECT_FALSE(slot->solution) << "the copy replays nothing";
  // The record of moves is the screen's own; a restore starts it afresh.
  EXPECT_EQ(slot->effectiveSolution, s->effectiveSolution);
  EXPECT_EQ(s->solution->size(), 4u) << "the live screen goes on with its list";

  driver->run(0.2);
  const Piece& flagged = s->stageBoard->piece(*s->flag);
  const double fx = flagged.x, fy = flagged.y;
  s->retry();
  ASSERT_TRUE(driver->settle());
  auto again = driver->stage();
  ASSERT_NE(again, s);
  EXPECT_FALSE(again->solution);
  EXPECT_FALSE(again->options->solution);
  EXPECT_TRUE(again->effectiveSolution.empty());
  driver->run(2);
  EXPECT_EQ(driver->controlled().x, fx) << "nothing moves the hero but the player";
  EXPECT_EQ(driver->controlled().y, fy);
  EXPECT_TRUE(again->effectiveSolution.empty());
}

TEST_F(CheckpointTest, ACopyPlaysOnAloneWithTheTimersItWasTakenWith) {
  auto s = room();
  ASSERT_TRUE(s);
  walk(*s, "d");
  // A piece's timer pending at the planting, as a jar's drop into a
  // trapdoor just opened.
  s->board().stage().startTimer("drop", 0.3, SetBareState{s->controlled, StateName::lying});
  driver->run(0.1);
  s->plantFlag();
  auto slot = std::dynamic_pointer_cast<GameScreen>(game.slot);
  ASSERT_TRUE(slot);
  const std::string planted = s->stageBoard->dump();
  EXPECT_EQ(slot->stageBoard->dump(), planted);
  ASSERT_EQ(slot->carriedTimers.size(), 1u);
  EXPECT_EQ(slot->carriedTimers[0].name, "drop");
  EXPECT_NEAR(slot->carriedTimers[0].left, 0.2, driver->dt + 1e-9);

  // The live screen plays on: its timer fires on its own board.
  driver->run(0.4);
  EXPECT_EQ(driver->controlled().state, StateName::lying);
  EXPECT_NE(s->stageBoard->dump(), planted);
  EXPECT_EQ(slot->stageBoard->dump(), planted) << "the slot's copy runs nothing";
  EXPECT_EQ(slot->stageBoard->piece(slot->controlled).state->name, StateName::springing);

  // Each restore starts as planted and gets the drop on its own board.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("restore " + std::to_string(round + 1));
    auto next = driver->stage()->getNextScreen(driver->stage()->options);
    ASSERT_TRUE(next);
    auto r = std::dynamic_pointer_cast<GameScreen>(next->first);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->stageBoard->dump(), planted);
    game.setScreen(r, next->second);
    ASSERT_TRUE(driver->settle());
    ASSERT_TRUE(driver->until(
        [&] { return r->stageBoard->piece(r->controlled).state->name == StateName::lying; }, 1, "the drop"));
    EXPECT_TRUE(r->stageTimers.empty());
    EXPECT_EQ(slot->stageBoard->dump(), planted);
    EXPECT_EQ(slot->carriedTimers.size(), 1u) << "the checkpoint keeps its timers for the next retry";
  }
}

// Timers pending at the planting go with the checkpoint: each restore runs
// them on its own board when their time is up; a death's "retry" never goes
// with a copy.
TEST_F(CheckpointTest, TimersPendingAtThePlantingRunInEachRestore) {
  talking();
  struct Case {
    const char* name;
    const char* address;
    std::vector<std::string> keys; // walked before the planting
    const char* timer;             // the carried timer's name, before the piece's number
  };
  const Case cases[] = {
      // The lever shuts the trapdoor, the jar goes onto it, and stepping off
      // the button below opens it under the jar.
      {"a jar over a trapdoor just opened", "4-6-2", {"w", "d", "s", "d", "a"}, "4,2-hatch"},
      // The talk over, he vanishes half a second later.
      {"vexlin vanishing after his talk", "4-1-7", {"d"}, "vexlin-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Data.setFlag(saveflag::tutorial(2, 1, 3), true);
    auto s = start(c.address);
    ASSERT_TRUE(s);
    Board& b = *s->stageBoard;
    const std::vector<PieceId> jars = b.getObjectsOfType(PieceType::jar);
    const std::vector<PieceId> npcs = b.getObjectsOfType(PieceType::npc);
    for (const std::string& key : c.keys) {
      const long asked = s->movesAsked;
      driver->hold(key);
      ASSERT_TRUE(driver->until([&] { return s->movesAsked > asked; }, 1, "the move"));
      driver->release(key);
      // A talk on the way is confirmed line by line.
      ASSERT_TRUE(driver->until(
          [&] {
            if (s->hud->stateName() == "conversation") driver->press("return");
            return s->heroIdle();
          },
          5, "the hero at rest"));
    }
    // The event each restore must see: the jar falling, or vexlin gone with
    // his flux and his triggers.
    auto happened = [&](const Board& on) {
      if (!jars.empty()) return !on.isOnBoard(jars[0]) || isFalling(on.piece(jars[0]));
      return !on.isOnBoard(npcs[0]) && on.getObjectsOfType(PieceType::flux).empty() &&
             on.getObjectsOfType(PieceType::trigger).empty();
    };
    ASSERT_FALSE(happened(b));
    s->plantFlag();
    auto slot = std::dynamic_pointer_cast<GameScreen>(game.slot);
    ASSERT_TRUE(slot);
    double left = -1;
    for (const auto& t : slot->carriedTimers)
      if (t.name.rfind(c.timer, 0) == 0) left = t.left;
    ASSERT_GT(left, 0) << "the timer goes with the checkpoint";
    ASSERT_TRUE(driver->until([&] { return happened(b); }, left + 0.1, "the live screen's own"));
    EXPECT_FALSE(happened(*slot->stageBoard)) << "the slot's copy runs nothing";

    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE("restore " + std::to_string(round + 1));
      auto r = retried();
      const double shown = driver->time();
      EXPECT_FALSE(happened(*r->stageBoard));
      ASSERT_TRUE(driver->until([&] { return happened(*r->stageBoard); }, left + 0.1, "the restore's own"));
      EXPECT_NEAR(driver->time() - shown, left, 2 * driver->dt) << "on time";
    }
    // A death's countdown stays with its screen.
    auto r = driver->stage();
    driver->run(0.5);
    r->onDeath(std::nullopt);
    ASSERT_TRUE(Timer.find("retry"));
    const auto copied = r->copy();
    for (const auto& t : copied->carriedTimers)
      EXPECT_NE(t.name, "retry");
    game.slot.reset();
  }
}

} // namespace

// The boss fight through the stage screen on the fixture arena: the map's
// antagonist talks at the first update, and each end of a talk steps the
// level, clears the board and conjures the next wave, with the fight's
// music, up to the magic hat; the hat ends the game.
#include "stage_fixture.h"

#include "agents/collectable.h"
#include "agents/npcs/npc.h"
#include "data.h"
#include "game.h"
#include "locale.h"
#include "seams.h"
#include "support/talk_tables.h"

#include <gtest/gtest.h>

namespace {

class BossFightTest : public StageTest {
protected:
  void SetUp() override {
    StageTest::SetUp();
    en = talk::english();
    std::vector<localization::ConversationLines> levels;
    for (int n = 1; n <= bossfight::WAVES; ++n)
      levels.push_back({"Level " + std::to_string(n) + "."});
    en.conversations["bossfight"] = levels;
    Locale = LocaleTables(en, en, en);
  }
  void TearDown() override {
    StageTest::TearDown();
    Locale = LocaleTables();
  }
  // The arena shown, its tutorial panels closed.
  std::shared_ptr<GameScreen> arena() {
    auto s = start("5-2-1");
    if (!s) return s;
    EXPECT_TRUE(driver->until(
        [&] {
          if (s->extras.tutorial && s->extras.tutorial->started(*s)) driver->press("return");
          return !(s->extras.tutorial && s->extras.tutorial->started(*s));
        },
        5, "the panels closed"));
    return s;
  }
  // Confirms lines until the talk is over.
  testing::AssertionResult talkThrough(GameScreen& s) {
    if (!driver->until([&] { return s.hud->stateName() == "conversation"; }, 3, "the talk"))
      return testing::AssertionFailure() << "no talk began";
    return driver->until(
        [&] {
          if (s.hud->stateName() == "conversation") driver->press("return");
          return s.hud->stateName() != "conversation";
        },
        5, "the talk's end");
  }
  localization::StringTable en;
};

int count(Board& b, PieceType type) { return int(b.getObjectsOfType(type).size()); }

TEST_F(BossFightTest, EachTalkBringsTheNextWaveUpToTheHat) {
  auto s = arena();
  ASSERT_TRUE(s);
  Board& b = *s->stageBoard;
  ASSERT_TRUE(s->boss);
  EXPECT_EQ(s->boss->level, 1);
  EXPECT_EQ(b.piece(s->controlled).dir, Dir::up);
  ASSERT_TRUE(game.musicDeck);
  for (int level = 1; level <= bossfight::WAVES; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    // The antagonist who talks holds the talk of this level.
    const std::optional<PieceId> talker = s->getNPC();
    ASSERT_TRUE(talker);
    const Npc* npc = b.as<Npc>(*talker);
    ASSERT_TRUE(npc);
    EXPECT_EQ(npc->conversation.index, std::optional<int>(level));
    ASSERT_TRUE(talkThrough(*s));
    ASSERT_EQ(s->boss->level, level + 1);
    ASSERT_TRUE(driver->until([&] { return !s->isConjuring; }, 3, "the conjuring"));
    driver->run(0.6); // the last antagonist's vanishing
    // Only this wave stands: the last one's monsters and jars are gone.
    const bossfight::Wave wave = *bossfight::wave(level);
    auto inWave = [&](bossfight::Kind k) {
      return int(
          std::count_if(wave.begin(), wave.end(), [&](const bossfight::Entry& e) { return e.kind == k; }));
    };
    EXPECT_EQ(count(b, PieceType::jar), inWave(bossfight::Kind::jar));
    EXPECT_EQ(count(b, PieceType::monster), inWave(bossfight::Kind::zombie) + inWave(bossfight::Kind::slime) +
                                                inWave(bossfight::Kind::fleye));
    EXPECT_EQ(count(b, PieceType::collectable), inWave(bossfight::Kind::magichat));
    EXPECT_EQ(count(b, PieceType::npc), inWave(bossfight::Kind::vexlin));
    if (level >= 1) {
      EXPECT_EQ(game.musicDeck->current(), game.musicDeck->bossfight()) << "the fight's music from level 2";
    }
    EXPECT_EQ(s->hud->visible, level + 1 < bossfight::LAST_LEVEL);
    EXPECT_EQ(s->repliesLocked(), level + 1 == bossfight::LAST_LEVEL);
    EXPECT_EQ(s->endingBegun(), level + 1 == bossfight::LAST_LEVEL) << "no viewer's list from the last talk";
    if (level == bossfight::WAVES) break;
    // The wave's antagonist is met: he talks at once, as from his trigger.
    const std::optional<PieceId> next = s->getNPC();
    ASSERT_TRUE(next);
    b.piece(*next).interact(true);
  }
  // At level 13 the music faded out over a second.
  EXPECT_EQ(game.musicDeck->current()->volume(), 0);
  // The hat stands three cells before the hero.
  const std::vector<PieceId> hats = b.getObjectsOfType(PieceType::collectable);
  ASSERT_EQ(hats.size(), 1u);
  EXPECT_EQ(b.as<Collectable>(hats.front())->shape, Collectable::MAGIC_HAT);
  EXPECT_TRUE(b.piece(hats.front()).visible);
}

TEST_F(BossFightTest, ADeathInAWaveBringsBackTheMomentAfterItsTalk) {
  auto s = arena();
  ASSERT_TRUE(s);
  for (int level = 1; level <= 2; ++level) {
    ASSERT_TRUE(talkThrough(*s));
    ASSERT_TRUE(driver->until([&] { return !s->isConjuring; }, 3, "the conjuring"));
    if (level == 1) s->stageBoard->piece(*s->getNPC()).interact(true);
  }
  driver->run(0.6);
  ASSERT_EQ(s->boss->level, 3);
  const auto checkpoint = game.slot;
  ASSERT_TRUE(checkpoint);
  auto bossTrack = game.musicDeck->current();
  s->onDeath(std::nullopt);
  ASSERT_TRUE(driver->until([&] { return driver->stage() && driver->stage() != s; }, 4, "the restore"));
  auto r = driver->stage();
  ASSERT_TRUE(driver->until([&] { return !r->isConjuring; }, 3, "the wave again"));
  driver->run(0.6);
  // Wave 2 again, on a board without wave 1's zombies, at the same level.
  EXPECT_EQ(r->boss->level, 3);
  EXPECT_EQ(count(*r->stageBoard, PieceType::monster), 4);
  EXPECT_EQ(count(*r->stageBoard, PieceType::npc), 1);
  EXPECT_FALSE(r->options->callConversationDone);
  EXPECT_EQ(game.musicDeck->current(), bossTrack);
  EXPECT_TRUE(bossTrack->isPlaying());
  EXPECT_NE(game.slot, checkpoint) << "a new checkpoint for the wave";
  const Piece& hero = r->stageBoard->piece(r->controlled);
  EXPECT_EQ(hero.state->name, StateName::idle);
}

TEST_F(BossFightTest, TheMagicHatEndsTheGame) {
  auto s = arena();
  ASSERT_TRUE(s);
  Board& b = *s->stageBoard;
  ASSERT_TRUE(talkThrough(*s));
  ASSERT_TRUE(driver->until([&] { return !s->isConjuring; }, 3, "the conjuring"));
  // As after the last talk: the board cleared, the hat three cells ahead.
  s->boss->level = bossfight::LAST_LEVEL;
  bossfight::onNextLevel(b);
  Piece& hero = b.piece(s->controlled);
  hero.x = 4;
  hero.y = 6;
  hero.dir = Dir::up;
  MakeResult hat = make(b, "magichat", 0, 0);
  ASSERT_FALSE(hat.error);
  ASSERT_EQ(b.piece(hat.piece).y, 3);
  const PieceId tim = s->controlled;
  for (int i = 0; i < 3; ++i) {
    const long asked = s->movesAsked;
    driver->hold("w");
    ASSERT_TRUE(driver->until([&] { return s->movesAsked > asked; }, 1, "the move"));
    driver->release("w");
    ASSERT_TRUE(driver->until([&] { return s->heroIdle() || s->isGlitching; }, 2, "the step"));
  }
  const double collected = driver->time();
  ASSERT_TRUE(s->isGlitching);
  EXPECT_TRUE(Data.getFlag("achievement-BEAT_THE_GAME"));
  EXPECT_TRUE(driver->recorded(*StageAddress::parse("5-2-1")));
  EXPECT_EQ(b.piece(tim).state->name, StateName::thegameisover);
  EXPECT_EQ(b.piece(tim).dir, Dir::down);

  // The end figure takes the hero's place half a second on.
  ASSERT_TRUE(driver->until([&] { return !s->isGlitching; }, 1, "the glitch's end"));
  EXPECT_NEAR(driver->time() - collected, 0.5, driver->dt);
  EXPECT_FALSE(b.isOnBoard(tim));
  EXPECT_NE(s->controlled, tim);
  EXPECT_EQ(b.piece(s->controlled).x, 4);
  EXPECT_EQ(b.piece(s->controlled).y, 3);
  EXPECT_EQ(driver->pipeline->glitches.back(), 0);
  // Nothing the player does acts any more.
  for (const char* key : {"w", "backspace", "escape"})
    driver->press(key);
  driver->run(0.5);
  EXPECT_EQ(driver->stage(), s);
  EXPECT_EQ(b.piece(s->controlled).y, 3);
  // Nor a viewer's list, though the end figure now stands for the hero.
  const ViewerSolution list{std::make_shared<MoveList>(MoveList{Move::up}), "viewer_user", "viewer"};
  EXPECT_FALSE(s->onSolutionAccepted(list));
  EXPECT_FALSE(s->options->solution);
  // The credits three seconds after the collection.
  ASSERT_TRUE(driver->until([&] { return game.transition != nullptr; }, 3, "the credits"));
  EXPECT_NEAR(driver->time() - collected, 3, driver->dt + 1e-9);
  ASSERT_TRUE(driver->settle());
  EXPECT_EQ(driver->where(), "start");
}

} // namespace

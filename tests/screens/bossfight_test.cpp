// The boss fight through the stage screen on the fixture arena, played as a
// player plays it: the map's antagonist talks at the first update, and each
// wave's antagonist is met by walking onto one of his triggers; each end of
// a talk steps the level, clears the board and conjures the next wave, with
// the fight's music, up to the magic hat; the hat ends the game.
#include "bossarena_fixture.h"
#include "stage_fixture.h"

#include "agents/acid.h"
#include "agents/collectable.h"
#include "agents/npcs/npc.h"
#include "agents/npcs/ulvarde.h"
#include "data.h"
#include "game.h"
#include "locale.h"
#include "seams.h"
#include "support/talk_tables.h"

#include <gtest/gtest.h>

namespace {

int count(const Board& b, PieceType type) { return int(b.getObjectsOfType(type).size()); }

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
  // One step of the hero, held until the screen takes it, then waited for.
  testing::AssertionResult walk(GameScreen& s, Dir dir) {
    const long asked = s.movesAsked;
    driver->hold(arena::key(dir));
    testing::AssertionResult taken = driver->until([&] { return s.movesAsked > asked; }, 1, "the move");
    driver->release(arena::key(dir));
    if (!taken) return taken;
    return driver->until(
        [&] { return s.heroIdle() || s.isGlitching || s.hud->stateName() == "conversation"; }, 2, "the step");
  }
  // The wave's antagonist met as a player meets him: the hero put on a free
  // cell beside one of his triggers, stepping onto it `onto` where that is
  // free; then his talk confirmed to its end.
  testing::AssertionResult meet(GameScreen& s, std::optional<Dir> onto = std::nullopt) {
    Board& b = *s.stageBoard;
    const std::optional<PieceId> antagonist = s.getNPC();
    if (!antagonist) return testing::AssertionFailure() << "no antagonist stands";
    const std::optional<arena::Approach> a = arena::approach(b, *antagonist, onto);
    if (!a) return testing::AssertionFailure() << "no free cell beside his triggers";
    arena::stand(b, s.controlled, *a);
    testing::AssertionResult stepped = walk(s, a->dir);
    if (!stepped) return stepped;
    return talkThrough(s);
  }
  // The conjuring over and the last antagonist vanished.
  testing::AssertionResult waveStands(GameScreen& s) {
    testing::AssertionResult done = driver->until([&] { return !s.isConjuring; }, 3, "the conjuring");
    if (done) driver->run(0.6);
    return done;
  }
  // Plays the fight on until `level`: the opening talk, then each wave's
  // antagonist met, each wave standing.
  testing::AssertionResult playTo(GameScreen& s, int level, std::optional<Dir> onto = std::nullopt) {
    while (s.boss && s.boss->level < level) {
      testing::AssertionResult talked = s.boss->level == 1 ? talkThrough(s) : meet(s, onto);
      if (!talked) return talked << " at level " << s.boss->level;
      testing::AssertionResult stands = waveStands(s);
      if (!stands) return stands;
    }
    return testing::AssertionSuccess();
  }
  // Walks the hero straight ahead until it takes the hat.
  testing::AssertionResult takeHat(GameScreen& s) {
    for (int i = 0; i < 3 && !s.isGlitching; ++i) {
      testing::AssertionResult stepped = walk(s, s.stageBoard->piece(s.controlled).dir);
      if (!stepped) return stepped;
    }
    return s.isGlitching ? testing::AssertionSuccess() : testing::AssertionFailure() << "no hat taken";
  }
  // Whether the last frame drew the pickup sheet (the hat is the arena's
  // only pickup).
  bool hatDrawn() {
    driver->graphics->forget();
    driver->frame();
    for (const auto& d : driver->graphics->draws())
      if (d.textureName.find("sprites/gem.png") != std::string::npos) return true;
    return false;
  }
  localization::StringTable en;
};

// Each row meets every antagonist it can from one side, the last one too,
// so the hat comes to each side of the last antagonist's cell.
TEST_F(BossFightTest, EachTalkBringsTheNextWaveUpToTheHatWhichTheHeroTakes) {
  for (Dir side : {Dir::up, Dir::down, Dir::left, Dir::right}) {
    SCOPED_TRACE(std::string("meeting from ") + dirName(side));
    game.achievements.clear();
    Data.eraseAll();
    Data.setFlag(saveflag::tutorial(2, 1, 3), true);
    game.playMusic("3");
    auto before = game.musicDeck->current();
    ASSERT_TRUE(before && before->isPlaying());
    auto s = arena();
    ASSERT_TRUE(s);
    Board& b = *s->stageBoard;
    ASSERT_TRUE(s->boss);
    EXPECT_EQ(s->boss->level, 1);
    EXPECT_EQ(b.piece(s->controlled).dir, Dir::up);
    EXPECT_FALSE(before->isPlaying()) << "the track stops at show";
    for (int level = 1; level <= bossfight::WAVES; ++level) {
      SCOPED_TRACE("level " + std::to_string(level));
      // The antagonist who talks holds the talk of this level.
      const std::optional<PieceId> talker = s->getNPC();
      ASSERT_TRUE(talker);
      const Npc* npc = b.as<Npc>(*talker);
      ASSERT_TRUE(npc);
      EXPECT_EQ(npc->conversation.index, std::optional<int>(level));
      ASSERT_TRUE(level == 1 ? talkThrough(*s) : meet(*s, side));
      ASSERT_EQ(s->boss->level, level + 1);
      // The checkpoint is taken on the cleared board, before the wave comes.
      auto slot = std::dynamic_pointer_cast<GameScreen>(game.slot);
      ASSERT_TRUE(slot);
      EXPECT_EQ(slot->boss->level, level + 1);
      EXPECT_EQ(count(*slot->stageBoard, PieceType::monster) + count(*slot->stageBoard, PieceType::jar) +
                    count(*slot->stageBoard, PieceType::acid),
                0);
      ASSERT_TRUE(waveStands(*s));
      // Only this wave stands: the last one's monsters and jars are gone.
      const bossfight::Wave wave = *bossfight::wave(level);
      auto inWave = [&](bossfight::Kind k) {
        return int(
            std::count_if(wave.begin(), wave.end(), [&](const bossfight::Entry& e) { return e.kind == k; }));
      };
      EXPECT_EQ(count(b, PieceType::jar), inWave(bossfight::Kind::jar));
      EXPECT_EQ(count(b, PieceType::monster), inWave(bossfight::Kind::zombie) +
                                                  inWave(bossfight::Kind::slime) +
                                                  inWave(bossfight::Kind::fleye));
      EXPECT_EQ(count(b, PieceType::collectable), inWave(bossfight::Kind::magichat));
      EXPECT_EQ(count(b, PieceType::npc), inWave(bossfight::Kind::vexlin));
      EXPECT_EQ(game.musicDeck->current(), game.musicDeck->bossfight()) << "the fight's music from level 2";
      EXPECT_EQ(s->hud->visible, level + 1 < bossfight::LAST_LEVEL);
      EXPECT_EQ(s->repliesLocked(), level + 1 == bossfight::LAST_LEVEL);
      EXPECT_EQ(s->endingBegun(), level + 1 == bossfight::LAST_LEVEL)
          << "no viewer's list from the last talk";
      if (level == 1) {
        // No flag in the fight, though its tutorial is done.
        driver->played();
        const auto checkpoint = game.slot;
        driver->press("f");
        driver->run(0.2);
        const auto sounds = driver->played();
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "doorlocked"), 1);
        EXPECT_EQ(game.slot, checkpoint);
        EXPECT_EQ(count(b, PieceType::flag), 0);
      }
    }
    // At level 13 the music faded out over a second.
    EXPECT_EQ(game.musicDeck->current()->volume(), 0);

    // The hat three cells before the hero, who faces the last antagonist's
    // cell: on the arena's open floor, shown and drawn.
    const Piece& hero = b.piece(s->controlled);
    EXPECT_EQ(hero.dir, side);
    const std::vector<PieceId> hats = b.getObjectsOfType(PieceType::collectable);
    ASSERT_EQ(hats.size(), 1u);
    const Piece& hat = b.piece(hats.front());
    EXPECT_EQ(b.as<Collectable>(hats.front())->shape, Collectable::MAGIC_HAT);
    const auto [hx, hy] = arena::next(int(hero.x), int(hero.y), hero.dir, 3);
    EXPECT_EQ(hat.x, hx);
    EXPECT_EQ(hat.y, hy);
    EXPECT_EQ(b.collGrid.at(hx, hy), std::optional<int>(0));
    EXPECT_TRUE(hat.visible);
    EXPECT_TRUE(hatDrawn());
    EXPECT_TRUE(b.getObjectsOfType(PieceType::flux).empty());
    // Three steps take it, past the cell the antagonist left.
    ASSERT_TRUE(takeHat(*s));
    EXPECT_EQ(hero.x, hx);
    EXPECT_EQ(hero.y, hy);
    EXPECT_FALSE(b.isOnBoard(hats.front()));
    EXPECT_TRUE(Data.getFlag("achievement-BEAT_THE_GAME"));
  }
}

// While the hat is conjured it is hidden and not drawn; its flux is.
TEST_F(BossFightTest, TheHatIsHiddenUntilItsFluxHasShownIt) {
  auto s = arena();
  ASSERT_TRUE(s);
  ASSERT_TRUE(playTo(*s, bossfight::LAST_LEVEL - 1));
  ASSERT_TRUE(meet(*s));
  ASSERT_TRUE(s->isConjuring);
  ASSERT_EQ(s->conjured.size(), 1u);
  const PieceId hat = *s->conjured[0].piece;
  const Piece& h = s->stageBoard->piece(hat);
  EXPECT_FALSE(h.visible);
  EXPECT_FALSE(hatDrawn());
  driver->run(0.3);
  ASSERT_TRUE(s->conjured[0].flux);
  EXPECT_TRUE(s->stageBoard->isOnBoard(*s->conjured[0].flux));
  EXPECT_FALSE(hatDrawn());
  ASSERT_TRUE(driver->until([&] { return !s->isConjuring; }, 1, "the conjuring"));
  EXPECT_TRUE(h.visible);
  EXPECT_TRUE(hatDrawn());
}

// A death in wave k brings back the moment after talk k: the earlier
// wave's monsters, acid pools and jars gone, wave k again, its music, a
// new checkpoint.
TEST_F(BossFightTest, ADeathInAWaveBringsBackTheMomentAfterItsTalk) {
  for (int k : {2, 6, 10}) {
    SCOPED_TRACE("wave " + std::to_string(k));
    auto s = arena();
    ASSERT_TRUE(s);
    ASSERT_TRUE(playTo(*s, k));
    // Wave k - 1 stands, with an acid pool as its slimes leave them.
    s->stageBoard->addObject(std::make_unique<AcidPool>(1, 8));
    ASSERT_TRUE(meet(*s));
    ASSERT_TRUE(waveStands(*s));
    ASSERT_EQ(s->boss->level, k + 1);
    const auto checkpoint = game.slot;
    ASSERT_TRUE(checkpoint);
    auto bossTrack = game.musicDeck->current();
    // Restored with the default transition, not the flag's "bloom".
    const auto peek = s->getNextScreen(std::make_shared<StageOptions>());
    ASSERT_TRUE(peek && peek->first);
    EXPECT_EQ(peek->second, "");
    s->onDeath(std::nullopt);
    ASSERT_TRUE(driver->until([&] { return driver->stage() && driver->stage() != s; }, 4, "the restore"));
    auto r = driver->stage();
    ASSERT_TRUE(waveStands(*r));
    const Board& b = *r->stageBoard;
    const bossfight::Wave wave = *bossfight::wave(k);
    auto inWave = [&](std::initializer_list<bossfight::Kind> kinds) {
      return int(std::count_if(wave.begin(), wave.end(), [&](const bossfight::Entry& e) {
        return std::find(kinds.begin(), kinds.end(), e.kind) != kinds.end();
      }));
    };
    EXPECT_EQ(r->boss->level, k + 1);
    EXPECT_EQ(count(b, PieceType::monster),
              inWave({bossfight::Kind::zombie, bossfight::Kind::slime, bossfight::Kind::fleye}));
    EXPECT_EQ(count(b, PieceType::jar), inWave({bossfight::Kind::jar}));
    EXPECT_EQ(count(b, PieceType::acid), 0);
    EXPECT_EQ(count(b, PieceType::npc), 1);
    EXPECT_EQ(count(b, PieceType::flux), 0);
    EXPECT_FALSE(r->options->callConversationDone);
    EXPECT_EQ(game.musicDeck->current(), bossTrack);
    EXPECT_TRUE(bossTrack->isPlaying());
    EXPECT_NE(game.slot, checkpoint) << "a new checkpoint for the wave";
    EXPECT_EQ(b.piece(r->controlled).state->name, StateName::idle);
  }
}

// A boss screen shown again (left for the scoreboard and back) neither
// conjures its wave again nor loses the fight's music, before a death and
// on the screen a death restored.
TEST_F(BossFightTest, ShownAgainAtLevelFiveTheWaveAndTheMusicStay) {
  auto s = arena();
  ASSERT_TRUE(s);
  ASSERT_TRUE(playTo(*s, 5));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round ? "after a death" : "before a death");
    auto screen = driver->stage();
    const std::string board = screen->stageBoard->dump();
    const auto checkpoint = game.slot;
    auto track = game.musicDeck->current();
    ASSERT_EQ(track, game.musicDeck->bossfight());
    screen->show(nullptr, "nothing");
    driver->run(1.5);
    EXPECT_EQ(screen->boss->level, 5);
    EXPECT_FALSE(screen->isConjuring);
    EXPECT_EQ(game.slot, checkpoint) << "no wave taken again";
    EXPECT_EQ(count(*screen->stageBoard, PieceType::monster), 8);
    EXPECT_EQ(game.musicDeck->current(), track);
    EXPECT_TRUE(track->isPlaying());
    if (round == 0) {
      screen->onDeath(std::nullopt);
      ASSERT_TRUE(driver->until([&] { return driver->stage() != screen; }, 4, "the restore"));
      ASSERT_TRUE(waveStands(*driver->stage()));
    }
  }
}

TEST_F(BossFightTest, TheMagicHatEndsTheGame) {
  auto floor = std::make_shared<RecordingFloor>(&log);
  game.worlds[5].floors[FloorKey{2}] = floor;
  auto s = arena();
  ASSERT_TRUE(s);
  Board& b = *s->stageBoard;
  ASSERT_TRUE(playTo(*s, bossfight::LAST_LEVEL));
  const PieceId tim = s->controlled;
  log.clear();
  ASSERT_TRUE(takeHat(*s));
  const double collected = driver->time();
  const double hx = b.piece(tim).x, hy = b.piece(tim).y;
  EXPECT_TRUE(game.achievements.count("BEAT_THE_GAME"));
  EXPECT_TRUE(Data.getFlag("achievement-BEAT_THE_GAME"));
  EXPECT_TRUE(driver->recorded(*StageAddress::parse("5-2-1")));
  EXPECT_EQ(log, (Log{"floor completed 1 still", "floor checkCompletion"}));
  EXPECT_EQ(b.piece(tim).state->name, StateName::thegameisover);
  EXPECT_EQ(b.piece(tim).dir, Dir::down);

  // The end figure takes the hero's place half a second on.
  ASSERT_TRUE(driver->until([&] { return !s->isGlitching; }, 1, "the glitch's end"));
  EXPECT_NEAR(driver->time() - collected, 0.5, driver->dt);
  EXPECT_FALSE(b.isOnBoard(tim));
  ASSERT_NE(s->controlled, tim);
  const Piece* figure = b.as<Ulvarde>(s->controlled);
  ASSERT_TRUE(figure) << "the end figure";
  EXPECT_EQ(figure->x, hx);
  EXPECT_EQ(figure->y, hy);
  // The glitch over: none, the track's own pitch, the stage's own palette.
  EXPECT_EQ(driver->pipeline->glitches.back(), 0);
  EXPECT_EQ(game.musicDeck->current()->pitch(), 1);
  EXPECT_EQ(driver->paletteWorld(), 5);
  // Nothing the player does acts any more: no move, no retry, no giving up,
  // by key or by the hidden HUD's buttons.
  for (const char* key : {"w", "a", "s", "d", "r", "backspace", "escape", "return", "f"})
    driver->press(key);
  click(*s->hud->sideBar->retryBt);
  click(*s->hud->sideBar->exitBt);
  s->guiReply(Reply::Retry);
  s->guiReply(Reply::Giveup);
  driver->run(0.5);
  EXPECT_EQ(driver->stage(), s);
  EXPECT_EQ(game.transition, nullptr);
  EXPECT_EQ(b.piece(s->controlled).x, hx);
  EXPECT_EQ(b.piece(s->controlled).y, hy);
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

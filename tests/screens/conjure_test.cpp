// Conjuring on the stage screen: the pieces made at once and hidden, each
// shown in its flux on a fixed timetable, the glitch while it runs, and the
// hero held until the last piece stands.
#include "stage_fixture.h"
#include "support/stage_env.h"

#include "agents/monsters/monster.h"
#include "game.h"
#include "random.h"
#include "seams.h"
#include "timer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Entry = GameScreen::ConjureEntry;

// Entries over the plain room 1-1-1 (hero at (2, 1), facing down), leaving
// the hero's cell and the hat's (2, 4) free: jars and zombies, the hat third.
std::vector<Entry> entries(int n) {
  std::vector<Entry> out;
  for (int y = 1; y <= 4 && int(out.size()) < n; ++y)
    for (int x = 1; x <= 6 && int(out.size()) < n; ++x) {
      if ((x == 2 && y == 1) || (x == 2 && y == 4)) continue;
      if (out.size() == 2) {
        out.push_back({"magichat", 0, 0, std::nullopt});
        continue;
      }
      out.push_back({out.size() % 3 == 1 ? "zombie" : "jar", x, y, std::nullopt});
    }
  return out;
}

class ConjureTest : public StageTest {
protected:
  // The stage with appearing fluxes that log their size.
  std::shared_ptr<GameScreen> room(const std::string& address = "1-1-1") {
    auto s = start(address);
    if (s) s->stageBoard->fluxMaker = std::make_shared<PlainFluxMaker>(&log);
    driver->played();
    log.clear();
    return s;
  }
  // Frames from now until the frame index (from now) at which it holds.
  long framesUntil(const std::function<bool()>& pred, int limit) {
    for (long k = 1; k <= limit; ++k) {
      driver->frame();
      if (pred()) return k;
    }
    return -1;
  }
};

TEST_F(ConjureTest, EachPieceShowsOnItsTimetableInItsFlux) {
  for (int n : {1, 3, 6, 7, 12}) {
    SCOPED_TRACE("n = " + std::to_string(n));
    auto s = room();
    ASSERT_TRUE(s);
    Board& b = *s->stageBoard;
    const std::vector<Entry> list = entries(n);
    s->conjure(list);
    const double d = std::min(0.1, 0.6 / n);
    ASSERT_EQ(s->conjured.size(), size_t(n));
    EXPECT_TRUE(s->isConjuring);
    std::vector<long> shown(size_t(n), -1);
    for (int i = 1; i <= n; ++i) {
      auto t = Timer.find("pre-conjuration-" + std::to_string(i));
      ASSERT_TRUE(t);
      EXPECT_EQ(t->total, d * i);
      const GameScreen::Conjured& c = s->conjured[size_t(i - 1)];
      ASSERT_TRUE(c.piece);
      Piece& p = b.piece(*c.piece);
      EXPECT_FALSE(p.visible);
      // Hidden, it draws nothing; a jar or a zombie already closes its cell.
      const size_t before = driver->graphics->draws().size();
      p.draw(16, 16, 1);
      EXPECT_EQ(driver->graphics->draws().size(), before) << typeName(p.type);
      if (p.type != PieceType::collectable) {
        EXPECT_TRUE(b.getColl(p.x, p.y).blocker()) << typeName(p.type);
      }
    }
    // Each first visible in the first frame at or after d * i + 0.5.
    const int limit = int(std::ceil((d * n + 0.5) / driver->dt)) + 2;
    Piece& hero = b.piece(s->controlled);
    for (long k = 1; k <= limit; ++k) {
      driver->frame();
      for (int i = 1; i <= n; ++i)
        if (shown[size_t(i - 1)] < 0 && b.piece(*s->conjured[size_t(i - 1)].piece).visible)
          shown[size_t(i - 1)] = k;
      if (k * driver->dt < d * n + 0.5) {
        EXPECT_EQ(hero.state->name, StateName::waitingfornpc) << "frame " << k;
      }
    }
    for (int i = 1; i <= n; ++i)
      EXPECT_EQ(shown[size_t(i - 1)], long(std::ceil((d * i + 0.5) / driver->dt - 1e-9))) << "entry " << i;
    EXPECT_FALSE(s->isConjuring);
    EXPECT_EQ(hero.state->name, StateName::idle);
    // One flux each, sized for its piece, gone again; one "teleport" each.
    std::vector<std::string> fluxes;
    for (const auto& l : log)
      if (l.rfind("appear ", 0) == 0) fluxes.push_back(l.substr(l.rfind(' ') + 1));
    std::vector<std::string> want;
    for (const Entry& e : list)
      want.push_back(e.type == "jar" ? "16x16" : e.type == "magichat" ? "15x15" : "16x18");
    EXPECT_EQ(fluxes, want);
    EXPECT_TRUE(b.getObjectsOfType(PieceType::flux).empty());
    const auto sounds = driver->played();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "teleport"), n);
  }
}

TEST_F(ConjureTest, AHatsFluxSitsOnItsPictureAndAFailedEntryKeepsItsPlace) {
  auto s = room();
  ASSERT_TRUE(s);
  Board& b = *s->stageBoard;
  s->conjure({{"jar", 1, 2, std::nullopt}, {"dragon", 3, 3, std::nullopt}, {"magichat", 0, 0, std::nullopt}});
  ASSERT_EQ(s->conjured.size(), 3u);
  EXPECT_FALSE(s->conjured[1].piece) << "nothing is made of an unknown kind";
  EXPECT_EQ(Timer.find("pre-conjuration-3")->total, 0.1 * 3);
  driver->run(0.32);
  ASSERT_TRUE(s->conjured[2].flux);
  const Piece& flux = b.piece(*s->conjured[2].flux);
  EXPECT_EQ(flux.offX, -1);
  EXPECT_EQ(flux.offY, 3);
  EXPECT_EQ(flux.x, 2);
  EXPECT_EQ(flux.y, 4) << "three cells before the hero";
  driver->run(0.5);
  EXPECT_FALSE(s->isConjuring);
  const auto sounds = driver->played();
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "teleport"), 2);
}

TEST_F(ConjureTest, TheHeroWaitsForTheLastPieceAndAConjuredZombieActsOnTheThirdMove) {
  auto s = room("1-2-1"); // no curse: the moves cost no life
  ASSERT_TRUE(s);
  Board& b = *s->stageBoard;
  s->conjure({{"zombie", 6, 4, std::nullopt}, {"jar", 5, 1, std::nullopt}});
  Monster* zombie = b.as<Monster>(*s->conjured[0].piece);
  ASSERT_TRUE(zombie);
  zombie->reaction = 1; // counted down before; the conjuring restarts it
  driver->hold("d");
  driver->run(0.6);
  EXPECT_EQ(driver->controlled().x, 2) << "no move while conjuring";
  EXPECT_EQ(s->movesAsked, 0);
  driver->release("d");
  driver->run(0.2);
  EXPECT_FALSE(s->isConjuring);
  EXPECT_EQ(zombie->reaction, 3);
  // Into the wall above first, refused, then down and up along column 2:
  // the zombie waits two completed moves, then steps.
  int completed = 0;
  for (const char* key : {"w", "s", "w", "s"}) {
    const double zx = zombie->x, zy = zombie->y, hy = driver->controlled().y;
    const std::string k = key;
    const long asked = s->movesAsked;
    driver->hold(k);
    ASSERT_TRUE(driver->until([&] { return s->movesAsked > asked; }, 1, "the move"));
    driver->release(k);
    ASSERT_TRUE(driver->until([&] { return s->heroIdle() && !s->turnRunning(); }, 3, "the turn's end"));
    if (driver->controlled().y != hy) ++completed;
    const bool moved = zombie->x != zx || zombie->y != zy;
    EXPECT_EQ(moved, completed == 3) << "move " << s->movesAsked << ", completed " << completed;
  }
  EXPECT_EQ(completed, 3);
}

TEST_F(ConjureTest, TheGlitchDrawsAPaletteAnAmountAndAPitchEachFrameThenEnds) {
  auto s = room();
  ASSERT_TRUE(s);
  s->conjure({{"jar", 1, 2, std::nullopt}});
  ASSERT_TRUE(game.musicDeck && game.musicDeck->current()) << "the stage's track, its pitch drawn";
  auto track = game.musicDeck->current();
  for (int frame = 0; frame < 40; ++frame) {
    // The frame's own draws come after whatever the board drew; a copy of
    // the source made after the board's update tells what the glitch saw.
    Random expected = game.random;
    const size_t palettes = driver->pipeline->palettes.size(), glitches = driver->pipeline->glitches.size();
    driver->frame();
    if (!s->isConjuring) break;
    const int world = 1 + int(std::floor(5 * expected.next()));
    const double amount = expected.next() < 0.7 ? 0 : expected.next();
    ASSERT_EQ(driver->pipeline->palettes.size(), palettes + 1);
    EXPECT_EQ(driver->paletteWorld(), world);
    ASSERT_EQ(driver->pipeline->glitches.size(), glitches + 1);
    EXPECT_EQ(driver->pipeline->glitches.back(), amount);
    EXPECT_EQ(track->pitch(), 1 + 0.5 * amount);
  }
  EXPECT_FALSE(s->isConjuring);
  EXPECT_EQ(driver->pipeline->glitches.back(), 0);
  EXPECT_EQ(driver->paletteWorld(), 1);
  EXPECT_EQ(track->pitch(), 1);
}

TEST_F(ConjureTest, TheEndOfATalkConjuresTheStagesPiecesOrGivesTheHeroBack) {
  struct Case {
    const char* address;
    bool nocurse;
    int conjured; // pieces the talk brings
  };
  for (const Case& c :
       {Case{"1-1-1", false, 0}, Case{"1-2-1", true, 0}, Case{"1-5-1", false, 2}, Case{"1-5-2", true, 1}}) {
    SCOPED_TRACE(c.address);
    auto s = room(c.address);
    ASSERT_TRUE(s);
    Piece& hero = s->stageBoard->piece(s->controlled);
    hero.state = bareState(StateName::waitingfornpc); // as a talk holds it
    const auto checkpoint = game.slot;
    const size_t palettes = driver->pipeline->palettes.size();
    s->onConversationDone();
    EXPECT_EQ(s->options->interactionSuppressed, c.nocurse);
    EXPECT_EQ(s->options->conversationDone, !c.nocurse);
    EXPECT_EQ(s->isConjuring, c.conjured > 0);
    EXPECT_EQ(game.slot, checkpoint) << "only a boss talk takes a checkpoint";
    if (!c.conjured) {
      // Simply the hero back: at rest at once, nothing timed, no glitch,
      // and the next key walks.
      EXPECT_EQ(hero.state->name, StateName::idle);
      EXPECT_FALSE(Timer.find("pre-conjuration-1"));
      const double x = hero.x;
      driver->hold("d");
      driver->frame();
      driver->release("d");
      EXPECT_EQ(s->movesAsked, 1);
      ASSERT_TRUE(driver->until([&] { return s->heroIdle(); }, 1, "the step"));
      EXPECT_EQ(hero.x, x + 1);
      EXPECT_EQ(driver->pipeline->palettes.size(), palettes);
      EXPECT_TRUE(driver->pipeline->glitches.empty() || driver->pipeline->glitches.back() == 0);
      continue;
    }
    EXPECT_EQ(hero.state->name, StateName::waitingfornpc);
    ASSERT_EQ(s->conjured.size(), size_t(c.conjured));
    const Piece& jar = s->stageBoard->piece(*s->conjured[0].piece);
    EXPECT_EQ(jar.type, PieceType::jar);
    EXPECT_EQ(jar.x, 4);
    EXPECT_EQ(jar.y, 2);
    ASSERT_TRUE(driver->until([&] { return !s->isConjuring; }, 2, "the conjuring"));
    EXPECT_EQ(hero.state->name, StateName::idle);
    EXPECT_EQ(s->stageBoard->getObjectsOfType(PieceType::monster).size(), size_t(c.conjured - 1));
  }
}

TEST_F(ConjureTest, LeavingMidConjuringLeavesNoGlitchBehind) {
  auto s = room();
  ASSERT_TRUE(s);
  std::vector<Entry> twelve = entries(12);
  s->conjure(twelve);
  driver->run(0.2);
  ASSERT_TRUE(s->isConjuring);
  s->retry();
  ASSERT_TRUE(driver->settle());
  EXPECT_NE(driver->stage(), s);
  EXPECT_EQ(driver->pipeline->glitches.back(), 0);
  ASSERT_TRUE(game.musicDeck && game.musicDeck->current()) << "the stage's track, its pitch drawn";
  EXPECT_EQ(game.musicDeck->current()->pitch(), 1);
  EXPECT_FALSE(s->isConjuring);
}

} // namespace

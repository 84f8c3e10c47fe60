// The boss fight's clearing between waves, met by the stage's monster turn:
// a turn held while the hero talks finds its monsters gone.
#include "moves_fixture.h"

#include "agents/monsters/bossfight.h"
#include "agents/monsters/monster.h"
#include "agents/nothing.h"
#include "agents/trigger.h"
#include "boards/dump.h"
#include "boards/gameboard.h"
#include "platform/platform.h"
#include "timer.h"

#include <gtest/gtest.h>

#include <set>

namespace {

class WaveTurnTest : public MovesTest {};

TEST_F(WaveTurnTest, ATurnHeldForTheTalkEndsAtOnceWhenTheWaveIsCleared) {
  // map10: a hold to the right of the hero as a talk holds it, two monsters.
  auto s = start("3-1-10");
  ASSERT_TRUE(s);
  auto ms = moves::monstersOf(*s->stageBoard);
  ASSERT_EQ(ms.size(), 2u);
  for (ScriptedMonster* m : ms)
    m->script = [](Board&, ScriptedMonster& self) { return self.reaction(0, 1); };
  Board& board = *s->stageBoard;
  Piece& hero = board.piece(s->controlled);
  const long asked = s->movesAsked;
  driver->hold("d");
  ASSERT_TRUE(driver->until([&] { return s->movesAsked > asked; }, 1, "the move"));
  driver->release("d");
  ASSERT_TRUE(driver->until([&] { return hero.state->name == StateName::waitingfornpc; }, 2, "the talk"));
  driver->run(0.1);
  // The reactions are stored and their cells claimed while the hero talks.
  ASSERT_EQ(lines("react ").size(), 2u);
  ASSERT_EQ(board.getObjectsOfType(PieceType::nothing).size(), 2u);

  bossfight::onNextLevel(board);
  EXPECT_TRUE(board.getObjectsOfType(PieceType::monster).empty());
  EXPECT_TRUE(board.getObjectsOfType(PieceType::nothing).empty()) << "the claims go with their monsters";
  hero.state = hero.restState(); // the talk ends
  driver->frames(2);
  EXPECT_FALSE(s->monstersmoving);
  EXPECT_TRUE(lines("move ").empty()) << "no monster of the cleared wave moves";
  EXPECT_EQ(hero.state->name, StateName::idle);
  EXPECT_FALSE(Timer.find("moving monsters 1") || Timer.find("moving monsters 2") ||
               Timer.find("moving monsters 3"));
  EXPECT_EQ(play(Move::down), "Started");
}

// The boss arena of the fixture tree, built afresh with the game's makers.
class ArenaTest : public StageTest {
protected:
  void SetUp() override {
    StageTest::SetUp();
    ASSERT_EQ(driver->load(*StageAddress::parse("5-2-1")), "");
  }
  std::unique_ptr<Board> arena() {
    StageResult r = newStage(platform::get().assets(), 5, "2", 1, StageOptions{});
    EXPECT_TRUE(r.board) << (r.error ? r.error->text() : "");
    return std::move(r.board);
  }
};

TEST_F(ArenaTest, EveryWaveStandsOnOpenFloorInTableOrderAndGoesAgain) {
  for (int n = 1; n <= 12; ++n) {
    SCOPED_TRACE("wave " + std::to_string(n));
    std::unique_ptr<Board> board = arena();
    ASSERT_TRUE(board);
    Board& b = *board;
    const std::vector<PieceId> before = b.objects();
    // A fresh board holds nothing the clearing takes.
    const std::string fresh = b.dump();
    bossfight::onNextLevel(b);
    EXPECT_EQ(b.dump(), fresh);

    const bossfight::Wave wave = *bossfight::wave(n);
    std::vector<PieceId> made;
    for (const bossfight::Entry& e : wave) {
      ASSERT_TRUE(e.cell);
      EXPECT_EQ(b.collGrid.at(e.cell->x, e.cell->y), std::optional<int>(0))
          << "(" << e.cell->x << ", " << e.cell->y << ") is not open floor";
      MakeResult r = make(b, std::string(bossfight::kindName(e.kind)), e.cell->x, e.cell->y, n + 1);
      ASSERT_FALSE(r.error) << r.error->text();
      made.push_back(r.piece);
      const Piece& p = b.piece(r.piece);
      EXPECT_EQ(p.x, e.cell->x);
      EXPECT_EQ(p.y, e.cell->y);
      const PieceType want = e.kind == bossfight::Kind::vexlin ? PieceType::npc
                             : e.kind == bossfight::Kind::jar  ? PieceType::jar
                                                               : PieceType::monster;
      EXPECT_EQ(p.type, want);
    }
    // In board order, as the table lists them.
    std::vector<PieceId> order;
    for (PieceId id : b.objects())
      if (std::find(made.begin(), made.end(), id) != made.end()) order.push_back(id);
    EXPECT_EQ(order, made);

    // The antagonist's triggers on every open neighbour, beyond the arena too.
    const bossfight::Cell v = *wave.front().cell;
    std::set<std::pair<int, int>> triggers, open;
    for (PieceId id : b.getObjectsOfType(PieceType::trigger)) {
      const auto* t = b.as<Trigger>(id);
      if (t && t->npc == made.front()) triggers.insert({int(t->x), int(t->y)});
    }
    for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
      if (b.collGrid.at(v.x + dx, v.y + dy) == std::optional<int>(0)) open.insert({v.x + dx, v.y + dy});
    EXPECT_EQ(triggers, open);

    // The clearing takes the wave's monsters and jars and nothing else.
    std::vector<PieceId> stays = before;
    for (PieceId id : b.objects()) {
      const PieceType t = b.piece(id).type;
      if (std::find(before.begin(), before.end(), id) == before.end() && t != PieceType::monster &&
          t != PieceType::jar)
        stays.push_back(id);
    }
    bossfight::onNextLevel(b);
    std::vector<PieceId> left = b.objects();
    std::sort(left.begin(), left.end());
    std::sort(stays.begin(), stays.end());
    EXPECT_EQ(left, stays);
  }
}

TEST_F(ArenaTest, TheHatLandsThreeCellsBeforeTheHeroOnOpenFloor) {
  struct Case {
    int x, y;
    Dir facing;
    int hatX, hatY;
  };
  for (const Case& c : {Case{5, 5, Dir::left, 2, 5}, Case{3, 5, Dir::right, 6, 5}, Case{4, 6, Dir::up, 4, 3},
                        Case{4, 4, Dir::down, 4, 7}}) {
    SCOPED_TRACE(std::string("facing ") + dirName(c.facing));
    std::unique_ptr<Board> board = arena();
    ASSERT_TRUE(board);
    Piece& hero = board->piece(board->stageFields.character);
    hero.x = c.x;
    hero.y = c.y;
    hero.dir = c.facing;
    const bossfight::Wave last = *bossfight::wave(13);
    MakeResult r = make(*board, std::string(bossfight::kindName(last.front().kind)), 0, 0);
    ASSERT_FALSE(r.error) << r.error->text();
    const Piece& hat = board->piece(r.piece);
    EXPECT_EQ(hat.type, PieceType::collectable);
    EXPECT_EQ(hat.x, c.hatX);
    EXPECT_EQ(hat.y, c.hatY);
    EXPECT_EQ(board->collGrid.at(c.hatX, c.hatY), std::optional<int>(0));
  }
}

// Wave 8 brings a flying eye onto (7, 8), a trigger cell of wave 7's
// antagonist where the hero may stand when it talked. Nothing breaks: the
// eye waits while they share the cell and acts first on the third move.
TEST_F(ArenaTest, AnEyeConjuredOnTheHerosCellWaitsItsTurns) {
  ASSERT_TRUE(driver->settle());
  auto s = driver->stage();
  ASSERT_TRUE(s);
  Board& b = *s->stageBoard;
  Piece& hero = b.piece(s->controlled);
  hero.x = 7;
  hero.y = 8;
  const bossfight::Wave wave = *bossfight::wave(8);
  std::vector<GameScreen::ConjureEntry> entries;
  for (const bossfight::Entry& e : wave)
    entries.push_back({std::string(bossfight::kindName(e.kind)), e.cell->x, e.cell->y,
                       e.kind == bossfight::Kind::vexlin ? std::optional<int>(9) : std::nullopt});
  s->conjure(entries);
  ASSERT_TRUE(driver->until([&] { return !s->isConjuring; }, 2, "the conjuring"));
  ASSERT_TRUE(s->conjured.back().piece);
  Monster& eye = *b.as<Monster>(*s->conjured.back().piece);
  ASSERT_EQ(eye.race, "fleye");
  ASSERT_EQ(eye.x, 7);
  ASSERT_EQ(eye.y, 8);
  EXPECT_FALSE(monster::react(b, eye)) << "no reaction to a target on its own cell";
  EXPECT_EQ(hero.state->name, StateName::idle);

  // The stage's tutorial panels go first.
  ASSERT_TRUE(driver->until(
      [&] {
        if (s->extras.tutorial && s->extras.tutorial->started(*s)) driver->press("return");
        return s->inputOpen();
      },
      5, "the panels closed"));
  std::vector<bool> acted;
  for (const char* key : {"a", "a", "a"}) {
    const long asked = s->movesAsked;
    driver->hold(key);
    ASSERT_TRUE(driver->until([&] { return s->movesAsked > asked; }, 1, "the move"));
    driver->release(key);
    bool inTurn = false;
    driver->until(
        [&] {
          if (s->monstersmoving)
            inTurn |= std::find(s->monstersmoving->begin(), s->monstersmoving->end(), eye.id) !=
                      s->monstersmoving->end();
          return s->heroIdle() && !s->turnRunning();
        },
        3, "the turn's end");
    acted.push_back(inTurn);
    if (driver->outcome().kind != StageOutcome::Kind::none) break;
  }
  EXPECT_EQ(hero.x <= 6, true) << "the hero walked off the eye's cell";
  EXPECT_EQ(acted, (std::vector<bool>{false, false, true}));
}

} // namespace

// The monsters' turn after a counted move: claims, attacks that replace
// moves, the staggered starts by initiative, the hero waiting, and the end
// of the turn, also when the hero is held or the screen goes away.
#include "moves_fixture.h"

#include "agents/nothing.h"
#include "states/abouttomovestate.h"
#include "timer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Script = std::function<std::optional<MonsterReaction>(Board&, ScriptedMonster&)>;

Script stepping(int dx, int dy) {
  return [dx, dy](Board&, ScriptedMonster& m) { return m.reaction(dx, dy); };
}
Script attacking(PieceId target, int dx, int dy) {
  return [=](Board&, ScriptedMonster& m) { return m.reaction(dx, dy, target); };
}

std::vector<PieceId> claims(Board& b) {
  std::vector<PieceId> out;
  for (PieceId id : b.getObjectsOfType(PieceType::nothing))
    if (b.as<Blocker>(id)) out.push_back(id);
  return out;
}

class TurnTest : public MovesTest {
protected:
  // The stage at the address and its scripted monsters in board order, of
  // which its map holds `count`.
  std::shared_ptr<GameScreen> open(const std::string& address, size_t count, double dt) {
    auto s = start(address, dt);
    if (!s) return s;
    monsters = moves::monstersOf(*s->stageBoard);
    EXPECT_EQ(monsters.size(), count);
    return s;
  }
  // map9: a before the hero in board order, b and c after it.
  std::shared_ptr<GameScreen> room(double dt = support::StageDriver::DT) {
    auto s = open("3-1-9", 3, dt);
    if (!s) return s;
    a = monsters.at(0);
    b = monsters.at(1);
    c = monsters.at(2);
    return s;
  }
  // Holds the key until the screen takes a move, then lets go.
  testing::AssertionResult take(GameScreen& s, const std::string& key) {
    const long asked = s.movesAsked;
    driver->hold(key);
    auto taken = driver->until([&] { return s.movesAsked > asked; }, 1, "the move");
    driver->release(key);
    return taken;
  }
  // Holds right until the hero has taken the move, then lets go; the frame
  // at which its walk ended, when it did within 2 s.
  long walkRight(GameScreen& s) {
    walk(s, "d");
    return frameNow();
  }
  // Holds the key until the hero takes the move and walks it; then lets go.
  void walk(GameScreen& s, const std::string& key) {
    logMark = moves::log().size();
    EXPECT_TRUE(take(s, key));
    const Piece& hero = s.stageBoard->piece(s.controlled);
    EXPECT_TRUE(driver->until([&] { return hero.state->name != StateName::moving; }, 2, "the walk's end"));
  }
  long frameNow() const { return long(std::lround(driver->time() / driver->dt)); }
  // The frame of each "move" line the monsters log from now on, until the
  // turn is over or the limit.
  std::vector<std::pair<std::string, long>> movesUntilTheEnd(GameScreen& s, double limit = 3) {
    std::vector<std::pair<std::string, long>> out;
    size_t seen = std::min(logMark, moves::log().size());
    auto take = [&] {
      for (; seen < moves::log().size(); ++seen)
        if (moves::log()[seen].rfind("move ", 0) == 0) out.emplace_back(moves::log()[seen], frameNow());
    };
    take();
    driver->until(
        [&] {
          take();
          return !s.monstersmoving;
        },
        limit, "the turn's end");
    take();
    return out;
  }

  std::vector<ScriptedMonster*> monsters;
  ScriptedMonster *a = nullptr, *b = nullptr, *c = nullptr;
  // Where the log stood when the last move was taken.
  size_t logMark = 0;
};

TEST_F(TurnTest, EveryReactionClaimsItsCellAndLaterMonstersSeeTheClaim) {
  auto s = room();
  ASSERT_TRUE(s);
  Board& board = *s->stageBoard;
  a->script = stepping(1, 0); // claims (3,1)
  bool bSawTheClaim = false;
  b->script = [&](Board& bd, ScriptedMonster& m) {
    bSawTheClaim = bd.getColl(3, 1).blocker().has_value();
    return m.reaction(0, -1); // claims (6,2)
  };
  c->script = attacking(b->id, -1, 0); // claims (7,4); b's own move is dropped
  walkRight(*s);
  EXPECT_TRUE(bSawTheClaim);
  ASSERT_TRUE(s->monstersmoving);
  std::vector<std::pair<int, int>> cells;
  for (PieceId id : claims(board))
    cells.emplace_back(int(board.piece(id).x), int(board.piece(id).y));
  EXPECT_EQ(cells, (std::vector<std::pair<int, int>>{{3, 1}, {6, 2}, {7, 4}}));
  EXPECT_EQ(b->walkblock, std::optional(claims(board)[1]));

  auto moved = movesUntilTheEnd(*s);
  std::vector<std::string> names;
  for (auto& m : moved)
    names.push_back(m.first);
  // The attacked monster stands still; initiative puts a (12) before c (48).
  EXPECT_EQ(names, (std::vector<std::string>{"move zombie@2,1 delay 0", "move zombie@8,4 delay 0.2 attack"}));
  EXPECT_TRUE(claims(board).empty());
  EXPECT_FALSE(a->walkblock || b->walkblock || c->walkblock);
  EXPECT_EQ(b->x, 6);
  EXPECT_EQ(b->y, 3);
}

TEST_F(TurnTest, OfTwoAttacksOnOneTargetTheLaterActsAndInitiativeOrdersTheMoves) {
  struct Row {
    const char* what;
    std::array<int, 3> initiative;
    bool attackHero; // a and b attack the hero, c steps
    std::vector<std::string> moves;
  };
  const Row rows[] = {
      {"the later attack on the hero stands",
       {12, 36, 48},
       true,
       {"move zombie@6,3 delay 0 attack", "move zombie@8,4 delay 0.2"}},
      {"initiative, not board order",
       {50, 10, 30},
       false,
       {"move zombie@6,3 delay 0", "move zombie@8,4 delay 0.2", "move zombie@2,1 delay 0.4"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    auto s = room();
    ASSERT_TRUE(s);
    a->initiative = row.initiative[0];
    b->initiative = row.initiative[1];
    c->initiative = row.initiative[2];
    if (row.attackHero) {
      a->script = attacking(s->controlled, 1, 0);
      b->script = attacking(s->controlled, 0, -1);
    } else {
      a->script = stepping(1, 0);
      b->script = stepping(0, 1);
    }
    c->script = stepping(0, 1);
    walkRight(*s);
    std::vector<std::string> names;
    for (auto& m : movesUntilTheEnd(*s))
      names.push_back(m.first);
    EXPECT_EQ(names, row.moves);
  }
}

// The i-th monster starts at its state's update 1 + 0.1 (i - 1) s at 64
// frames a second: 1, 7, 13. One after the hero in board order has its first
// update in the frame the hero's walk ended, one before it in the next.
TEST_F(TurnTest, StartsAreStaggeredByATenthOfASecond) {
  struct Row {
    const char* what;
    bool scriptA, scriptB, scriptC;
    std::vector<std::pair<std::string, long>> moves; // frames after the walk's end
  };
  const Row rows[] = {
      {"three monsters",
       true,
       true,
       true,
       {{"move zombie@2,1 delay 0", 1}, {"move zombie@6,3 delay 0.2", 6}, {"move zombie@8,4 delay 0.4", 12}}},
      {"the first after the hero moves in the walk's last frame",
       false,
       true,
       false,
       {{"move zombie@6,3 delay 0", 0}}},
      {"the first before the hero moves in the next", true, false, false, {{"move zombie@2,1 delay 0", 1}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    auto s = room();
    ASSERT_TRUE(s);
    if (row.scriptA) a->script = stepping(0, 1);
    if (row.scriptB) b->script = stepping(0, 1);
    if (row.scriptC) c->script = stepping(0, 1);
    // Watch the log frame by frame from the hold on.
    ASSERT_TRUE(take(*s, "d"));
    long ended = -1;
    std::vector<std::pair<std::string, long>> moved;
    size_t seen = moves::log().size();
    for (int f = 0; f < 120 && s->monstersmoving.value_or(std::vector<PieceId>{1}).size(); ++f) {
      driver->frame();
      if (ended < 0 && s->stageBoard->piece(s->controlled).state->name == StateName::waiting)
        ended = frameNow();
      for (; seen < moves::log().size(); ++seen)
        if (moves::log()[seen].rfind("move ", 0) == 0)
          moved.emplace_back(moves::log()[seen], frameNow() - ended);
    }
    EXPECT_GE(ended, 0);
    EXPECT_EQ(moved, row.moves);
  }
}

TEST_F(TurnTest, TheHeroWaitsThroughTheTurnAndMovesTheFrameAfterItEnds) {
  auto s = room();
  ASSERT_TRUE(s);
  a->script = stepping(0, 1);
  c->script = stepping(0, 1);
  const Piece& hero = s->stageBoard->piece(s->controlled);
  driver->hold("d");
  std::vector<StateName> states;
  for (int f = 0; f < 150; ++f) {
    driver->frame();
    if (states.empty() || states.back() != hero.state->name) states.push_back(hero.state->name);
    if (states.size() == 4) break;
  }
  driver->release("d");
  // Walk, the turn, one frame at rest, the next walk.
  EXPECT_EQ(states, (std::vector<StateName>{StateName::moving, StateName::waiting, StateName::idle,
                                            StateName::moving}));
}

TEST_F(TurnTest, TheLastMoverDyingMidTurnEndsTheTurnWithNoClaimLeft) {
  auto s = room();
  ASSERT_TRUE(s);
  a->script = stepping(0, 1);
  c->script = stepping(0, 1);
  c->walkTime = 5; // still walking when a is done
  walkRight(*s);
  ASSERT_TRUE(driver->until([&] { return a->state->name == StateName::idle && a->y == 2; }, 2, "a's step"));
  ASSERT_TRUE(s->monstersmoving);
  EXPECT_EQ(*s->monstersmoving, std::vector<PieceId>{c->id});
  s->stageBoard->removeObject(c->id);
  driver->frame();
  EXPECT_FALSE(s->monstersmoving);
  EXPECT_TRUE(claims(*s->stageBoard).empty());
  EXPECT_EQ(s->stageBoard->piece(s->controlled).state->name, StateName::idle);
}

// map10: a hold to the right of the hero, a belt below it, monsters y and z.
class HeldTurnTest : public TurnTest {
protected:
  std::shared_ptr<GameScreen> heldRoom(double dt = support::StageDriver::DT) {
    auto s = open("3-1-10", 2, dt);
    if (!s) return s;
    y = monsters.at(0);
    z = monsters.at(1);
    return s;
  }
  // The move down onto the belt, and the ride it starts.
  testing::AssertionResult rideDown(GameScreen& s) {
    if (auto taken = take(s, "s"); !taken) return taken;
    const Piece& hero = s.stageBoard->piece(s.controlled);
    return driver->until([&] { return hero.state->name == StateName::sliding; }, 1, "the ride");
  }
  // The chain timers pending now, by number.
  static std::vector<int> chain() {
    std::vector<int> out;
    for (int n = 1; n < 400; ++n)
      if (Timer.find("moving monsters " + std::to_string(n))) out.push_back(n);
    return out;
  }
  ScriptedMonster *y = nullptr, *z = nullptr;
};

TEST_F(HeldTurnTest, AHeroCarriedOnAfterItsMoveKeepsTheReactionsWaiting) {
  auto s = heldRoom();
  ASSERT_TRUE(s);
  z->script = stepping(0, 1);
  const Piece& hero = s->stageBoard->piece(s->controlled);
  ASSERT_TRUE(rideDown(*s));
  std::vector<int> names;
  while (hero.state->name == StateName::sliding) {
    for (int n : chain())
      if (names.empty() || names.back() != n) names.push_back(n);
    EXPECT_TRUE(lines("move ").empty());
    driver->frame();
  }
  ASSERT_GE(names.size(), 3u);
  for (size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(names[i], int(i) + 1);
  movesUntilTheEnd(*s);
  EXPECT_EQ(lines("react "), (std::vector<std::string>{"react zombie@4,4", "react zombie@5,4"}));
  EXPECT_EQ(lines("move "), (std::vector<std::string>{"move zombie@5,4 delay 0"}));
  EXPECT_EQ(hero.x, 2);
  EXPECT_EQ(hero.y, 2);
  EXPECT_EQ(z->y, 5);
  EXPECT_TRUE(claims(*s->stageBoard).empty());
}

TEST_F(HeldTurnTest, ATurnWhoseMonstersAllDiedWhileWaitingEndsAtOnce) {
  auto s = heldRoom();
  ASSERT_TRUE(s);
  z->script = attacking(y->id, -1, 0); // y's own move is dropped, its claim made
  y->script = stepping(0, -1);
  const Piece& hero = s->stageBoard->piece(s->controlled);
  ASSERT_TRUE(rideDown(*s));
  ASSERT_EQ(claims(*s->stageBoard).size(), 2u);
  s->stageBoard->removeObject(z->id);
  ASSERT_TRUE(driver->until([&] { return hero.state->name != StateName::sliding; }, 1, "the ride's end"));
  ASSERT_TRUE(driver->until([&] { return chain().empty(); }, 1, "the chain"));
  EXPECT_FALSE(s->monstersmoving);
  EXPECT_TRUE(claims(*s->stageBoard).empty());
  EXPECT_FALSE(y->walkblock);
  EXPECT_EQ(hero.state->name, StateName::idle);
  EXPECT_TRUE(lines("move ").empty());
  EXPECT_EQ(play(Move::right), "Started");
}

TEST_F(HeldTurnTest, ADroppedScreensChainDoesNothingAndTheNextScreensRunsUndisturbed) {
  std::weak_ptr<GameScreen> old;
  {
    auto s = heldRoom();
    ASSERT_TRUE(s);
    z->script = stepping(0, 1);
    walk(*s, "d"); // onto the hold: the hero waits as for a talk
    ASSERT_EQ(s->stageBoard->piece(s->controlled).state->name, StateName::waitingfornpc);
    ASSERT_FALSE(chain().empty());
    old = s;
    s->retry();
  }
  ASSERT_TRUE(driver->settle());
  ASSERT_TRUE(driver->until([&] { return old.expired(); }, 2, "the old screen to be freed"));
  driver->run(0.2);
  EXPECT_TRUE(lines("move ").empty());
  EXPECT_TRUE(chain().empty()) << "a freed screen's chain sets no new timer";

  auto s = driver->stage();
  ASSERT_TRUE(s);
  auto ms = moves::monstersOf(*s->stageBoard);
  ms.at(1)->script = stepping(0, 1);
  moves::log().clear();
  walk(*s, "d");
  ASSERT_TRUE(driver->until([] { return !chain().empty(); }, 1, "the new chain"));
  driver->run(0.1);
  // The talk ends: the next chain timer starts the monsters.
  Piece& hero = s->stageBoard->piece(s->controlled);
  hero.state = hero.restState();
  movesUntilTheEnd(*s);
  EXPECT_EQ(lines("move "), (std::vector<std::string>{"move zombie@5,4 delay 0"}));
  EXPECT_FALSE(s->monstersmoving);
  EXPECT_TRUE(chain().empty());
}

TEST_F(HeldTurnTest, NoMoveNorKeyActsWhileReactionsWaitForTheChain) {
  for (double dt : {1.0 / 240, 1.0 / 64}) {
    SCOPED_TRACE(dt);
    auto s = heldRoom(dt);
    ASSERT_TRUE(s);
    z->script = stepping(0, 1);
    walk(*s, "d");
    Piece& hero = s->stageBoard->piece(s->controlled);
    ASSERT_EQ(hero.state->name, StateName::waitingfornpc);
    driver->run(0.05);
    // The talk ends between frames; keys and the pad push on at once.
    hero.state = hero.restState();
    const long asked = s->movesAsked;
    driver->hold("s");
    driver->press("f");
    bool padTaken = false;
    while (z->state->name == StateName::idle && lines("move ").empty()) {
      padTaken |= s->handleMovement(Dir::down).has_value();
      EXPECT_EQ(s->movesAsked, asked);
      driver->frame();
    }
    driver->release("s");
    EXPECT_FALSE(padTaken);
    EXPECT_EQ(std::count(seamLog.begin(), seamLog.end(), "flag"), 0);
    movesUntilTheEnd(*s);
    EXPECT_EQ(lines("react ").size(), 2u) << "one turn, once";
    EXPECT_TRUE(claims(*s->stageBoard).empty());
  }
}

} // namespace

// The boss fight's clearing between waves, met by the stage's monster turn:
// a turn held while the hero talks finds its monsters gone.
#include "moves_fixture.h"

#include "agents/monsters/bossfight.h"
#include "agents/nothing.h"
#include "timer.h"

#include <gtest/gtest.h>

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

} // namespace

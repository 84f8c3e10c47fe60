// What the monsters' turn relies on in every race: a claim is a blocker on
// the board, and a monster taken off the board, for any reason, gives its
// claim up and counts as dead.
#include "support/scripted_monster.h"
#include "support/stage_env.h"

#include "agents/nothing.h"

#include <gtest/gtest.h>

namespace {

TEST(Monster, ClaimsACellWithABlockerTheOthersFindClosed) {
  StageEnv env;
  Board& b = *env.board;
  PieceId m = b.addObject(std::make_unique<ScriptedMonster>("m", &env.log, 1, 1, 9));
  Monster& mon = *b.as<Monster>(m);
  EXPECT_EQ(mon.type, PieceType::monster);
  EXPECT_TRUE(mon.block);
  EXPECT_EQ(mon.layer, 4);
  EXPECT_EQ(mon.state->name, StateName::idle);
  EXPECT_TRUE(mon.has(Hook::React) && mon.has(Hook::Move) && mon.has(Hook::OnRemoveFromBoard));

  const PieceId claim = monster::block(b, 2, 1);
  ASSERT_NE(b.as<Blocker>(claim), nullptr);
  EXPECT_TRUE(b.isOnBoard(claim));
  EXPECT_EQ(b.getColl(2, 1).blocker(), claim);
  EXPECT_TRUE(b.piece(claim).monsterblock(m));
}

TEST(Monster, TakenOffTheBoardGivesUpItsClaimAndIsDead) {
  struct Row {
    const char* what;
    bool claimed;
    bool onBoard;
  };
  for (Row row : {Row{"with a claim", true, true}, Row{"without one", false, true},
                  Row{"already off the board", true, false}}) {
    StageEnv env;
    Board& b = *env.board;
    PieceId m = b.addObject(std::make_unique<ScriptedMonster>("m", &env.log, 1, 1, 9));
    Monster& mon = *b.as<Monster>(m);
    std::optional<PieceId> claim;
    if (row.claimed) mon.walkblock = claim = monster::block(b, 1, 2);
    if (!row.onBoard) b.removeObject(m);
    mon.isDead = false;
    b.removeObject(m);
    EXPECT_TRUE(mon.isDead) << row.what;
    EXPECT_FALSE(mon.walkblock) << row.what;
    if (claim) {
      EXPECT_FALSE(b.isOnBoard(*claim)) << row.what;
    }
    EXPECT_TRUE(b.getColl(1, 2).isFree()) << row.what;
    EXPECT_TRUE(b.getColl(1, 1).isFree()) << row.what;
  }
}

} // namespace

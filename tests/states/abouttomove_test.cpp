// A monster queued in the turn waits out its own start on its own clock,
// then waits and hands its reaction to its move, whose walk takes over.
#include "support/scripted_monster.h"
#include "support/stage_env.h"

#include "boards/dump.h"
#include "states/abouttomovestate.h"

#include <gtest/gtest.h>

namespace {

TEST(AboutToMove, StartsEachMonsterAtTheFirstUpdatePastItsThreshold) {
  struct Row {
    double threshold, delay;
    int startUpdate; // at 64 frames a second
  };
  for (Row row : {Row{0, 0, 1}, Row{0.1, 0.2, 7}, Row{0.2, 0.4, 13}}) {
    StageEnv env(6, 4);
    Board& b = *env.board;
    PieceId m = b.addObject(std::make_unique<ScriptedMonster>("m", &env.log, 1, 1, 0));
    auto& mon = *b.as<ScriptedMonster>(m);
    mon.state = std::make_shared<AboutToMoveState>(mon.reaction(1, 0), row.threshold, row.delay);
    int started = 0;
    for (int update = 1; update <= 20 && !started; ++update) {
      b.update(1.0 / 64);
      if (!env.log.empty()) {
        started = update;
      } else {
        EXPECT_EQ(mon.state->name, StateName::abouttomove) << update;
      }
    }
    EXPECT_EQ(started, row.startUpdate) << row.threshold;
    EXPECT_EQ(env.log, (Log{"move m delay " + Dump::number(row.delay)}));
    // The walk the move installed from inside the state's own update stands.
    EXPECT_EQ(mon.state->name, StateName::moving);
  }
}

TEST(AboutToMove, TheMonsterWaitsWhenItsMoveGivesItNoStateOfItsOwn) {
  StageEnv env(6, 4);
  Board& b = *env.board;
  PieceId target = env.plain("target", 2, 1);
  PieceId m = b.addObject(std::make_unique<ScriptedMonster>("m", &env.log, 1, 1, 0));
  // A piece of type monster without the move hook is handed nothing.
  PieceId plain = env.plain("plain", 3, 1, PieceType::monster);
  auto& mon = *b.as<ScriptedMonster>(m);
  mon.state = std::make_shared<AboutToMoveState>(mon.reaction(1, 0, target), 0, 0);
  b.piece(plain).state = std::make_shared<AboutToMoveState>(mon.reaction(1, 0, target), 0, 0);
  b.update(1.0 / 64);
  EXPECT_EQ(env.log, (Log{"move m delay 0 attack"}));
  EXPECT_EQ(mon.state->name, StateName::attacking);
  EXPECT_EQ(b.piece(plain).state->name, StateName::waiting);
  std::vector<PieceId> refs;
  AboutToMoveState probe(mon.reaction(1, 0, target), 0, 0);
  probe.refs(refs);
  EXPECT_EQ(refs, (std::vector<PieceId>{m, target}));
}

} // namespace

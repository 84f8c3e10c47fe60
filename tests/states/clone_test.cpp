#include "support/scripted_monster.h"
#include "support/stage_env.h"

#include "agents/character.h"
#include "agents/hat.h"
#include "agents/monsters/monster.h"
#include "states/abouttomovestate.h"
#include "states/expelledstate.h"
#include "states/idlestate.h"
#include "states/jumpstate.h"
#include "states/pushstate.h"
#include "states/teleportstate.h"
#include "states/walkstate.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Every state of this module in mid-course on one board, and a hat in flight.
TEST(StatesClone, ACopyInMidCoursePlaysOnAlikeAndReportsToItsOwnStage) {
  StageEnv env(10, 8);
  Board& b = *env.board;
  PieceId tim = env.hero("tim", 1, 1);
  PieceId pusher = env.plain("pusher", 3, 1, PieceType::nothing, {Hook::OnMovementDone});
  PieceId jar = env.plain("jar", 4, 1, PieceType::jar);
  PieceId porter = env.plain("porter", 1, 4);
  PieceId walker = env.plain("walker", 6, 6);
  PieceId jumper = env.plain("jumper", 7, 6);
  PieceId faller = env.plain("faller", 8, 2);
  PieceId hat = b.addObject(std::make_unique<Hat>(5, 5, StateName::flying));

  Character& t = *b.as<Character>(tim);
  std::static_pointer_cast<IdleState>(t.state.share())->segment = 2; // "letter"
  t.idleAnimation(t.dir).gotoFrame(12);
  b.piece(pusher).state = std::make_shared<PushState>(
      b.piece(pusher), jar, 4, 1, ReportDeath{DeathMode::acid}, ReportDeath{DeathMode::eaten});
  b.piece(porter).state =
      std::make_shared<TeleportState>(b.piece(porter), 8, 7, ReportDeath{DeathMode::falling});
  b.piece(walker).state =
      std::make_shared<WalkState>(b.piece(walker), 6, 7, ReportDeath{DeathMode::carrying});
  b.piece(jumper).state =
      std::make_shared<JumpState>(b.piece(jumper), 7, 7, SetBareState{jumper, StateName::waiting});
  b.piece(faller).state =
      std::make_shared<ExpelledState>(b.piece(faller), -1, ReportDeath{DeathMode::suicide});
  env.stage.randoms.assign(100, 0.42);
  env.frames(2, 0.1);
  ASSERT_EQ(b.piece(porter).state->name, StateName::teleporting);
  ASSERT_EQ(b.getObjectsOfType(PieceType::flux).size(), 2u);

  Log copyLog;
  RecStage copyStage(&copyLog);
  copyStage.randoms.assign(100, 0.42);
  std::unique_ptr<Board> c = b.clone(copyStage);
  EXPECT_EQ(c->dump(), b.dump());
  EXPECT_NE(c->piece(pusher).state, b.piece(pusher).state);
  EXPECT_EQ(c->fluxMaker, b.fluxMaker);

  const Log before = env.log;
  for (int i = 0; i < 12; ++i) {
    b.update(0.05);
    c->update(0.05);
    ASSERT_EQ(c->dump(), b.dump()) << "frame " << i;
  }
  // What each stage was told (the test pieces log their own hooks in the
  // original's log, whichever board they are on).
  Log originalTail;
  for (auto it = env.log.begin() + long(before.size()); it != env.log.end(); ++it)
    if (it->rfind("movementDone", 0) != 0) originalTail.push_back(*it);
  EXPECT_EQ(copyLog, originalTail);
  for (const char* death : {"death acid", "death eaten", "death falling", "death carrying", "death suicide"})
    EXPECT_EQ(std::count(copyLog.begin(), copyLog.end(), death), 1) << death;
  EXPECT_EQ(c->piece(jumper).state->name, StateName::waiting);
  EXPECT_EQ(c->piece(pusher).state->name, StateName::waitingjar);
  EXPECT_EQ(c->piece(hat).state, nullptr);
  EXPECT_TRUE(c->getObjectsOfType(PieceType::flux).empty());

  // The copy outlives its original.
  env.board.reset();
  c->update(0.05);
  for (uint32_t i = 0; i < c->arenaSize(); ++i)
    EXPECT_EQ(c->piece(PieceId(i)).board, c.get());
}

} // namespace

namespace {

// A turn in mid-stagger: the queued monsters, the one already walking and the
// claims all copy, and the copy's moves report to the copy's stage.
TEST(StatesClone, AMonstersTurnInMidStaggerAndItsClaimsPlayOnAlike) {
  StageEnv env(10, 8);
  Board& b = *env.board;
  PieceId tim = env.hero("tim", 1, 1);
  env.stage.randoms.assign(100, 0.42);
  std::vector<PieceId> monsters;
  for (int i = 0; i < 3; ++i) {
    PieceId m =
        b.addObject(std::make_unique<ScriptedMonster>("m" + std::to_string(i), &env.log, 3 + i, 4, i));
    auto& mon = *b.as<ScriptedMonster>(m);
    mon.walkblock = monster::block(b, 3 + i, 5);
    mon.state = std::make_shared<AboutToMoveState>(mon.reaction(0, 1), 0.1 * i, 0.2 * i);
    monsters.push_back(m);
  }
  // The hero's walk ends by telling itself and its stage.
  b.piece(tim).state =
      std::make_shared<WalkState>(b.piece(tim), 2, 1, Seq{{PieceMovementDone{tim}, StageMoveDone{}}});
  for (int i = 0; i < 8; ++i)
    b.update(1.0 / 64);
  ASSERT_EQ(b.piece(monsters[0]).state->name, StateName::moving);
  ASSERT_EQ(b.piece(monsters[1]).state->name, StateName::moving);
  ASSERT_EQ(b.piece(monsters[2]).state->name, StateName::abouttomove);

  Log copyLog;
  RecStage copyStage(&copyLog);
  copyStage.randoms.assign(100, 0.42);
  std::unique_ptr<Board> c = b.clone(copyStage);
  EXPECT_EQ(c->dump(), b.dump());
  for (PieceId m : monsters)
    EXPECT_EQ(c->as<Monster>(m)->walkblock, b.as<Monster>(m)->walkblock);
  const std::vector<PieceId> refs = [&] {
    std::vector<PieceId> out;
    c->refs(out);
    return out;
  }();
  for (PieceId m : monsters)
    EXPECT_NE(std::find(refs.begin(), refs.end(), *b.as<Monster>(m)->walkblock), refs.end());

  for (int i = 0; i < 30; ++i) {
    b.update(1.0 / 64);
    c->update(1.0 / 64);
    ASSERT_EQ(c->dump(), b.dump()) << "frame " << i;
  }
  EXPECT_EQ(std::count(copyLog.begin(), copyLog.end(), "stage move done"), 1);
  EXPECT_EQ(std::count(env.log.begin(), env.log.end(), "stage move done"), 1);
  // The copy's last monster started and finished its own step.
  EXPECT_EQ(c->piece(monsters[2]).state->name, StateName::idle);
  EXPECT_EQ(c->piece(monsters[2]).y, 5);
}

} // namespace

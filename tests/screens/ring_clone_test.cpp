// A stage board caught mid-ride or mid-teleport copies whole: the copy plays
// on as the original does, its completions reach its own stage, and its
// ring's recount drives the one program-wide flag.
#include "ring_fixture.h"

#include "agents/base.h"
#include "agents/jar.h"
#include "game.h"
#include "support/stage_env.h"

namespace {

constexpr double DT = support::StageDriver::DT;

struct Copy {
  Log log;
  RecStage stage{&log};
  std::unique_ptr<Board> board;
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      board->update(DT);
      stage.tick(*board, DT);
    }
  }
  int movesDone() const { return int(std::count(log.begin(), log.end(), "stage move done")); }
};

std::unique_ptr<Copy> copyOf(Board& b) {
  auto c = std::make_unique<Copy>();
  c->stage.randoms.assign(10000, 0.5);
  c->board = b.clone(c->stage);
  return c;
}

class RingClone : public RingTest {};

TEST_F(RingClone, AJarMidTeleportAndItsWaitingPusherPlayOnAlike) {
  auto s = start(2);
  const PieceId jar = add(std::make_unique<Jar>(2, 2));
  teleporter::check(board()); // both light up: their flicker runs
  ASSERT_EQ(take(Move::up), MoveOutcome::Started);
  driver->run(0.4);
  ASSERT_EQ(board().piece(jar).state->name, StateName::teleporting);
  ASSERT_EQ(driver->controlled().state, StateName::waitingforjar);
  const std::vector<Teleporter*> r = ring();
  ASSERT_EQ(r[0]->state->name, StateName::starting);
  ASSERT_TRUE(r[0]->isTeleporting);

  auto copy = copyOf(board());
  Board& c = *copy->board;
  const auto copied = [&](const Teleporter* t) { return c.as<Teleporter>(t->id); };
  EXPECT_EQ(c.as<TeleporterPad>(r[0]->base)->teleporter, r[0]->id);
  EXPECT_EQ(copied(r[0])->flicker, r[0]->flicker);

  driver->run(1);
  copy->frames(64);
  // Each finished the move against its own stage, once.
  EXPECT_EQ(copy->movesDone(), 1);
  EXPECT_EQ(s->life, 2);
  for (Board* b : {&board(), &c}) {
    EXPECT_EQ(b->piece(jar).x, 7);
    EXPECT_EQ(b->piece(jar).y, 2);
    EXPECT_EQ(b->piece(hero()).y, 2);
    EXPECT_EQ(b->piece(hero()).state->name, StateName::idle);
  }
  for (const Teleporter* t : r) {
    EXPECT_FALSE(copied(t)->isTeleporting);
    EXPECT_EQ(copied(t)->on, t->on);
    EXPECT_EQ(copied(t)->flicker, t->flicker);
    EXPECT_EQ(copied(t)->state->name, t->state->name);
  }
  // The copy's own recount sets the one flag: with the hero on the sending
  // pad and the jar on the next, nothing is on there.
  c.piece(hero()).y = 3;
  teleporter::check(c);
  EXPECT_TRUE(game.teleporters.anyOn); // B's pad holds the jar, A's is free
  c.piece(jar).x = 5;
  teleporter::check(c);
  EXPECT_FALSE(game.teleporters.anyOn);
  // The original is untouched by the copy's moves.
  EXPECT_EQ(board().piece(jar).x, 7);
  EXPECT_EQ(board().piece(hero()).y, 2);
}

TEST_F(RingClone, AHeroMidRideCarriesItsCompletionIntoTheCopy) {
  auto s = start(1);
  ASSERT_EQ(take(Move::right), MoveOutcome::Started);
  driver->run(0.6);
  ASSERT_EQ(driver->controlled().state, StateName::sliding);
  auto copy = copyOf(board());
  driver->run(1);
  copy->frames(64);
  EXPECT_EQ(copy->movesDone(), 1);
  EXPECT_EQ(s->life, 2);
  EXPECT_EQ(copy->board->piece(hero()).x, 5);
  EXPECT_EQ(copy->board->piece(hero()).state->name, StateName::idle);
  EXPECT_EQ(board().piece(hero()).x, 5);
}

} // namespace

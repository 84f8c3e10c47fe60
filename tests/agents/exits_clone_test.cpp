// A board caught mid-exit copies whole: the copy plays on exactly as the
// original does, and its win reaches the copy's own stage.
#include "exits_fixture.h"

#include "agents/acid.h"
#include "agents/collectable.h"
#include "agents/door.h"
#include "agents/flag.h"
#include "agents/passage.h"
#include "boards/makers.h"

#include <gtest/gtest.h>

namespace {

TEST(ExitsClone, TheCopyPlaysOnAlikeAndWinsOnItsOwnStage) {
  ExitEnv env(10, 8);
  Board& b = *env.board;
  // A door mid-unlock and, beside it, an open door with a hero walking in.
  auto* locked = new Door(1, 1, 1);
  locked->locked = true;
  const PieceId lockedDoor = b.addObject(std::unique_ptr<Piece>(locked));
  const PieceId walkDoor = b.addObject(std::make_unique<Door>(4, 1, 5));
  const PieceId passage = b.addObject(std::make_unique<Passage>(7, 5));
  const PieceId tim = env.hero("tim", 1, 2);
  const PieceId jess = env.hero("jess", 4, 2);
  const PieceId flag = b.addObject(std::make_unique<Flag>(2, 4));
  const PieceId pool = b.addObject(std::make_unique<AcidPool>(3, 5));
  MakeArgs gem{b, 5, 4};
  gem.number = 2;
  const PieceId pickup = std::get<PieceId>(makePickup(gem));
  MakeArgs other{b, 6, 4};
  other.number = 4;
  const PieceId collected = std::get<PieceId>(makePickup(other));
  b.piece(collected).onCollect(b);
  b.removeObject(collected);

  env.timed.key = true;
  b.piece(tim).dir = Dir::up;
  b.piece(jess).dir = Dir::up;
  ASSERT_EQ(b.piece(lockedDoor).enter(b, tim, StageMoveDone{}), MoveOutcome::Started);
  ASSERT_EQ(b.piece(walkDoor).enter(b, jess, StageMoveDone{}), MoveOutcome::Started);
  b.as<AcidPool>(pool)->drowning = Drowning::rising;
  env.frames(int(0.3 * 64)); // tim's lock jitters; the flag and the skull are rising
  ASSERT_EQ(b.piece(lockedDoor).state->name, StateName::unlocking);
  ASSERT_EQ(b.piece(walkDoor).state->name, StateName::opening);
  env.frames(int(0.15 * 64)); // jess walks into the doorway
  ASSERT_EQ(b.piece(jess).state->name, StateName::moving);
  ASSERT_EQ(b.as<AcidPool>(pool)->drowning, Drowning::rising);
  ASSERT_EQ(b.as<Flag>(flag)->curr, "showing");
  // A third hero at the passage, opening.
  const PieceId kim = env.hero("tim", 7, 5);
  ASSERT_TRUE(b.piece(passage).tryLeave(b, kim, Dir::down));
  env.frames(4);
  ASSERT_TRUE(b.isOnBoard(pickup));

  TimerStage copyStage(&env.log);
  copyStage.randoms = env.timed.randoms;
  std::unique_ptr<Board> copy = b.clone(copyStage);
  copyStage.board = copy.get();
  ASSERT_EQ(copy->dump(), b.dump());

  // Both play on; they stay alike frame for frame.
  for (int f = 0; f < 64 * 8 && (env.timed.wins < 3 || copyStage.wins < 3); ++f) {
    env.timed.frame(1.0 / 64);
    copyStage.frame(1.0 / 64);
    ASSERT_EQ(copy->dump(), b.dump()) << "frame " << f;
  }
  // Three heroes left through three exits, each win on its own stage.
  EXPECT_EQ(env.timed.wins, 3);
  EXPECT_EQ(copyStage.wins, 3);
  EXPECT_FALSE(copy->as<Door>(lockedDoor)->locked);
  EXPECT_EQ(copy->piece(lockedDoor).state->name, StateName::open);
  EXPECT_EQ(copy->as<AcidPool>(pool)->drowning, Drowning::done);
}

} // namespace

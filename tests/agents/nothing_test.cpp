// The invisible blocker closes its cell (or, made not to, only holds
// particles) and carries its own emitter, which a board's copy copies.
#include "support/stage_env.h"

#include "agents/nothing.h"

#include <gtest/gtest.h>

namespace {

// Puts a Blocker on a board and checks that closing the cell, in the collision grid and in its
// monsterblock answer alike, follows its one flag, and that its emitter is run by the board's
// update and draw and gets a clock of its own in a copied board.
TEST(Blocker, ClosesItsCellToEveryoneUnlessMadeNotTo) {
  struct Row {
    bool dontblock;
    bool closed;
  };
  for (Row row : {Row{false, true}, Row{true, false}}) {
    StageEnv env;
    PieceId b = env.board->addObject(std::make_unique<Blocker>(2, 3, row.dontblock));
    PieceId monster = env.plain("m", 1, 3, PieceType::monster);
    Piece& p = env.board->piece(b);
    EXPECT_EQ(p.type, PieceType::nothing);
    EXPECT_EQ(p.layer, 1);
    EXPECT_EQ(!env.board->getColl(2, 3).isFree(), row.closed) << row.dontblock;
    ASSERT_TRUE(p.has(Hook::Monsterblock));
    EXPECT_EQ(p.monsterblock(monster), row.closed);
    EXPECT_FALSE(p.has(Hook::Enter) || p.has(Hook::Step) || p.has(Hook::Push));
  }
}

TEST(Blocker, UpdatesAndDrawsItsEmitterAtItsCellAndCopiesIt) {
  StageEnv env;
  auto shared = std::make_shared<Log>();
  auto blocker = std::make_unique<Blocker>(2, 1, true);
  blocker->emitter = std::make_shared<RecordingEmitter>(shared);
  PieceId b = env.board->addObject(std::move(blocker));
  env.board->update(0.25);
  env.board->draw(DrawLayer::map);
  // Cell (2, 1) times 16 pixels gives 32,16.
  EXPECT_EQ(*shared, (Log{"emitter update 0.25", "emitter draw 32,16"}));

  RecStage copyStage(&env.log);
  std::unique_ptr<Board> copy = env.board->clone(copyStage);
  // The original alone plays on, so its clock reads 0.25 + 0.5 = 0.75 while the copy's stays at
  // 0.25; a shared emitter would show 0.75 in both.
  env.board->update(0.5);
  EXPECT_EQ(copy->piece(b).emitter->dump(), "clock=0.25");
  EXPECT_EQ(env.board->piece(b).emitter->dump(), "clock=0.75");

  // Without an emitter it draws nothing at all.
  StageEnv bare;
  bare.board->addObject(std::make_unique<Blocker>(0, 0));
  const size_t before = bare.g->draws().size();
  bare.board->update(0.1);
  bare.board->draw();
  EXPECT_EQ(bare.g->draws().size(), before);
}

} // namespace

#include "testpieces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

struct Stage {
  std::unique_ptr<FakeStage> stage;
  std::unique_ptr<Board> board;
  PieceId mover, dragged, ghost, watcher, blocker, hero;
};

// A mover in mid-movement that drags a second piece and ends with a
// sequence; a removed piece that others still name; a layer-3 blocker; a
// hero in `characters`.
Stage buildStage(Log* log) {
  Stage s;
  s.stage = std::make_unique<FakeStage>("original");
  s.board = std::make_unique<Board>(std::make_shared<TestMap>(6, 5));
  Board& b = *s.board;
  b.setStage(*s.stage);
  b.collGrid = CollGrid(6, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x)
      b.collGrid.set(x, y, x == 5 ? 9 : 0);
  b.collGrid.set(0, 4, std::nullopt);
  b.setCam(-12.5, 3.25, 1);
  b.setDrawScale(4);

  auto mover = std::make_unique<Mover>("mover", log, 1, 1, PieceType::jar);
  mover->layer = 2;
  s.mover = b.addObject(std::move(mover));
  auto dragged = makePiece("dragged", log, 1, 2);
  dragged->hasRemoveHook = true;
  dragged->layer = 2;
  dragged->layerOffset = 0.1;
  s.dragged = b.addObject(std::move(dragged));
  s.ghost = b.addObject(makePiece("ghost", log, 4, 4));
  b.removeObject(s.ghost);
  auto watcher = makePiece("watcher", log, 3, 3);
  watcher->script.other = s.ghost;
  watcher->state = bareState(StateName::waiting);
  watcher->state->onDone = Remove{s.ghost};
  s.watcher = b.addObject(std::move(watcher));
  auto blocker = makePiece("blocker", log, 2, 3);
  blocker->layer = 3;
  blocker->block = true;
  s.blocker = b.addObject(std::move(blocker));
  auto hero = makePiece("hero", log, 0, 0, PieceType::character);
  hero->layer = 2;
  hero->block = true;
  hero->dir = Dir::right;
  s.hero = b.addObject(std::move(hero));
  b.characters.push_back(s.hero);

  auto drag = std::make_shared<DragState>(1, 0, 0.5, s.dragged);
  drag->onDone = Seq{{SetBareState{s.mover, StateName::waiting}, Remove{s.dragged}}};
  b.piece(s.mover).state = drag;
  for (int i = 0; i < 3; ++i)
    b.update(0.1);
  return s;
}

void runFrames(Board& b, int n) {
  for (int i = 0; i < n; ++i)
    b.update(0.1);
}

void expectSelfContained(const Board& b, const StageContext& stage) {
  EXPECT_EQ(&b.stage(), &stage);
  for (uint32_t i = 0; i < b.arenaSize(); ++i) {
    EXPECT_EQ(b.piece(PieceId(i)).board, &b) << "piece " << i;
    EXPECT_EQ(b.piece(PieceId(i)).id, PieceId(i));
  }
  for (PieceId id : allRefs(b))
    EXPECT_TRUE(b.resolves(id)) << Dump::id(id);
}

TEST(BoardClone, CopyPlaysOnAlikeAndOnlyOnItsOwnBoard) {
  Log log;
  Stage a = buildStage(&log);
  ASSERT_EQ(a.board->piece(a.mover).state->name, StateName::moving);
  ASSERT_NE(a.board->piece(a.mover).x, 1.0);
  ASSERT_NE(a.board->piece(a.mover).x, 2.0);

  FakeStage copyStage("copy");
  std::unique_ptr<Board> b = a.board->clone(copyStage);
  const std::string atCopy = a.board->dump();
  EXPECT_EQ(b->dump(), atCopy);
  expectSelfContained(*b, copyStage);
  // Same ids, new objects.
  EXPECT_NE(&b->piece(a.mover), &a.board->piece(a.mover));
  EXPECT_NE(b->piece(a.mover).state, a.board->piece(a.mover).state);
  EXPECT_TRUE(b->isOnBoard(a.mover));
  EXPECT_FALSE(b->isOnBoard(a.ghost));

  // The original's completion changes the original only.
  log.clear();
  runFrames(*a.board, 2);
  EXPECT_EQ(a.board->piece(a.mover).state->name, StateName::waiting);
  EXPECT_FALSE(a.board->isOnBoard(a.dragged));
  EXPECT_EQ(std::count(log.begin(), log.end(), "removed dragged"), 1);
  EXPECT_EQ(b->dump(), atCopy);

  log.clear();
  runFrames(*b, 2);
  EXPECT_EQ(std::count(log.begin(), log.end(), "removed dragged"), 1); // run against the copy's own board
  EXPECT_EQ(b->piece(a.mover).state->name, StateName::waiting);
  EXPECT_FALSE(b->isOnBoard(a.dragged));
  EXPECT_EQ(b->dump(), a.board->dump());
  runFrames(*a.board, 3);
  runFrames(*b, 3);
  EXPECT_EQ(b->dump(), a.board->dump());
  expectSelfContained(*b, copyStage);
}

TEST(BoardClone, CopyOutlivesItsOriginalUnchanged) {
  Log log;
  Stage a = buildStage(&log);
  FakeStage copyStage("copy");
  std::unique_ptr<Board> b = a.board->clone(copyStage);
  const std::string atCopy = b->dump();

  // Mutate everything the copy might share.
  Board& ab = *a.board;
  ab.removeObject(a.blocker);
  ab.relayer(a.hero, 6);
  ab.addObject(makePiece("newcomer", &log, 2, 2));
  ab.piece(a.watcher).state->name = StateName::talking;
  ab.piece(a.watcher).state->onDone = Nothing{};
  ab.piece(a.dragged).x = 5;
  ab.piece(a.mover).state = bareState(StateName::idle);
  ab.characters.clear();
  ab.collGrid.set(1, 1, 7);
  ab.setCam(0, 0, 2);
  runFrames(ab, 4);
  EXPECT_EQ(b->dump(), atCopy);
  a.board.reset();
  a.stage.reset();
  EXPECT_EQ(b->dump(), atCopy);

  // The copy finishes its own movement on its own pieces.
  log.clear();
  runFrames(*b, 2);
  EXPECT_EQ(b->piece(a.mover).state->name, StateName::waiting);
  EXPECT_EQ(b->piece(a.mover).x, 2);
  EXPECT_EQ(b->piece(a.dragged).x, 2);
  EXPECT_FALSE(b->isOnBoard(a.dragged));
  EXPECT_TRUE(b->isOnBoard(a.blocker));
  EXPECT_EQ(b->characters, std::vector<PieceId>{a.hero});
  EXPECT_EQ(b->getColl(2, 3).blocker(), a.blocker);
  EXPECT_EQ(std::count(log.begin(), log.end(), "removed dragged"), 1);
  expectSelfContained(*b, copyStage);

  // A clone of the clone is as good.
  FakeStage third("third");
  std::unique_ptr<Board> c = b->clone(third);
  b.reset();
  EXPECT_NE(c->dump(), atCopy);
  runFrames(*c, 1);
  expectSelfContained(*c, third);
}

TEST(BoardClone, DumpIsCanonicalAndExact) {
  Log log;
  Board b(std::make_shared<TestMap>(2, 1));
  b.collGrid = CollGrid(2, 1);
  b.collGrid.set(0, 0, 0);
  PieceId p = b.addObject(makePiece("p", &log, 0.1, 1.0 / 3));
  std::string d = b.dump();
  EXPECT_NE(d.find("x=0.1 "), std::string::npos) << d;
  EXPECT_NE(d.find("y=0.3333333333333333 "), std::string::npos) << d;
  EXPECT_NE(d.find("collGrid=[0,_]"), std::string::npos) << d;
  EXPECT_NE(d.find("#0 on "), std::string::npos) << d;
  EXPECT_EQ(d.find("0x"), std::string::npos) << d; // no addresses
  b.piece(p).x = 1.0 / 10;
  EXPECT_EQ(b.dump(), d);
  b.piece(p).x = std::nextafter(0.1, 1.0);
  EXPECT_NE(b.dump(), d);
}

} // namespace

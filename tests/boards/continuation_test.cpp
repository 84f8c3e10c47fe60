// A kind's own completion: a PieceEvent run against a board calls the
// named piece's hook on that board, with what the kind asked to be told.
#include "testpieces.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct EventStage {
  Log log;
  FakeStage stage{"original"};
  Board board{std::make_shared<TestMap>(4, 3)};
  PieceId mover, gate, dragged, bare;

  EventStage() {
    board.setStage(stage);
    board.collGrid = CollGrid(4, 3);
    mover = board.addObject(std::make_unique<Mover>("mover", &log, 0, 0));
    auto g = makePiece("gate", &log, 2, 0);
    g->hasEventHook = true;
    gate = board.addObject(std::move(g));
    auto d = makePiece("dragged", &log, 1, 1);
    d->hasRemoveHook = true;
    dragged = board.addObject(std::move(d));
    bare = board.addObject(makePiece("bare", &log, 3, 0));
    // The mover's step ends by telling the gate it opened (taking the
    // dragged piece with it) and the bare piece, which has no hook.
    auto drag = std::make_shared<DragState>(1, 0, 0.25, std::nullopt);
    drag->onDone = Seq{
        {PieceEvent{gate, "finish", dragged, 2.5, {Remove{dragged}}}, PieceEvent{bare, "open", {}, {}, {}}}};
    board.piece(mover).state = drag;
    board.update(0.1);
  }
};

std::vector<std::string> events(const Log& log) {
  std::vector<std::string> out;
  for (const std::string& l : log)
    if (l.rfind("event ", 0) == 0 || l.rfind("removed ", 0) == 0) out.push_back(l);
  return out;
}

TEST(PieceEvents, RunOnTheBoardTheyAreCopiedWith) {
  EventStage a;
  const std::string text = dump(a.board.piece(a.mover).state->onDone);
  EXPECT_NE(text.find("PieceEvent{piece=#1 event=\"finish\" other=#2 number=2.5 then=Remove{piece=#2}}"),
            std::string::npos)
      << text;
  std::vector<PieceId> refs;
  collectRefs(a.board.piece(a.mover).state->onDone, refs);
  EXPECT_EQ(refs, (std::vector<PieceId>{a.gate, a.dragged, a.dragged, a.bare}));

  FakeStage copyStage("copy");
  std::unique_ptr<Board> copy = a.board.clone(copyStage);
  for (int i = 0; i < 3; ++i)
    a.board.update(0.1);
  const std::vector<std::string> expected = {"event gate finish other=dragged n=2.5", "removed dragged"};
  EXPECT_EQ(events(a.log), expected);
  EXPECT_FALSE(a.board.isOnBoard(a.dragged));
  EXPECT_TRUE(copy->isOnBoard(a.dragged)); // not yet on the copy

  a.log.clear();
  for (int i = 0; i < 3; ++i)
    copy->update(0.1);
  EXPECT_EQ(events(a.log), expected); // and not "on another board"
  EXPECT_FALSE(copy->isOnBoard(a.dragged));
  EXPECT_EQ(copy->dump(), a.board.dump());
}

} // namespace

namespace {

// The end of a hero's move: its own hook, then the stage. A piece without
// the hook is passed over; both name themselves in the dump.
TEST(MoveDoneContinuations, CallThePiecesHookWhenItHasOneThenTheStage) {
  struct CountingStage : FakeStage {
    int done = 0;
    void onMovementDone() override { ++done; }
  } stage;
  Log log;
  Board board{std::make_shared<TestMap>(2, 2)};
  board.setStage(stage);
  PieceId bare = board.addObject(makePiece("bare", &log));
  const Continuation c = Seq{{PieceMovementDone{bare}, StageMoveDone{}}};
  EXPECT_EQ(dump(c), "Seq{steps=[PieceMovementDone{piece=#0}, StageMoveDone{}]}");
  std::vector<PieceId> refs;
  collectRefs(c, refs);
  EXPECT_EQ(refs, std::vector<PieceId>{bare});
  run(c, board);
  EXPECT_EQ(stage.done, 1);
  EXPECT_TRUE(log.empty());
}

} // namespace

// Every kind the game's maker table makes copies itself whole: a board's
// clone owns its own state, emitter, animation and completions, and the
// original playing on leaves the copy as it was.
#include "support/stage_env.h"

#include "agents/npcs/npc.h"
#include "boards/dump.h"
#include "boards/gameboard.h"
#include "wall.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// How to ask a slot for a piece of its kind on a small stage.
struct Row {
  Slot slot;
  // Runs once the board and the cell 2, 2 are already in the arguments, so a row sets just what
  // its kind needs beyond them and may use the board itself.
  std::function<void(MakeArgs&)> fill;
  bool makesPiece = true;
};

// MakeArgs takes a pointer to this value, so it must outlive the lambda that hands it over; the
// function's static does, where a local would dangle.
const WallNeighbourhood& openAbove() {
  static const WallNeighbourhood n = [] {
    WallNeighbourhood w;
    w.set(0, -1, true);
    return w;
  }();
  return n;
}

const std::vector<Row>& rows() {
  static const std::vector<Row> table = {
      {Slot::hero,
       [](MakeArgs& a) {
         a.name = "tim";
         a.text = "jumptim";
       }},
      {Slot::wall, [](MakeArgs& a) { a.neighbourhood = &openAbove(); }},
      {Slot::emitter, [](MakeArgs& a) { a.name = "torch"; }},
      {Slot::exit, [](MakeArgs&) {}},
      {Slot::exitDoor, [](MakeArgs& a) { a.number = 4; }},
      {Slot::exitArrow, [](MakeArgs& a) { a.dir = Dir::up; }},
      {Slot::lockExit, [](MakeArgs&) {}, false},
      {Slot::pickup, [](MakeArgs& a) { a.number = 3; }},
      {Slot::jar, [](MakeArgs&) {}},
      {Slot::lever, [](MakeArgs& a) { a.name = "1"; }},
      {Slot::gate, [](MakeArgs& a) { a.name = "2"; }},
      {Slot::hatch, [](MakeArgs& a) { a.name = "3"; }},
      {Slot::button, [](MakeArgs& a) { a.name = "1"; }},
      {Slot::monster,
       [](MakeArgs& a) {
         a.name = "zombie";
         a.number = 18;
       }},
      {Slot::npc,
       [](MakeArgs& a) {
         a.name = "three";
         a.text = "hero";
       }},
      {Slot::trigger,
       [](MakeArgs& a) {
         // The trigger refers to another piece by id, so that piece is made first, on the same
         // board, and one cell to the right of the trigger's own.
         a.other = *Npc::make(NpcKind::kim, "three", 3, 2, a.board);
         a.flag = true;
       }},
      {Slot::boss, [](MakeArgs& a) { a.number = 2; }},
      {Slot::belt, [](MakeArgs& a) { a.name = "left"; }},
      {Slot::base, [](MakeArgs&) {}},
      {Slot::teleporter, [](MakeArgs&) {}},
  };
  return table;
}

const Row* rowFor(Slot slot) {
  for (const Row& r : rows())
    if (r.slot == slot) return &r;
  return nullptr;
}

TEST(MakersClone, EveryKindsCopyOwnsItsOwnObjects) {
  for (size_t i = 0; i < SLOT_COUNT; ++i) {
    const Slot slot = Slot(i);
    Maker maker = gameMakers()[slot];
    if (!maker) continue;
    SCOPED_TRACE(slotName(slot));
    const Row* row = rowFor(slot);
    // An assertion ends the whole test, not just this turn of the loop, so the slots after one
    // without a row go unchecked until it gets one.
    ASSERT_TRUE(row) << "a filled slot needs a row in this table";

    StageEnv env;
    env.stage.randoms.assign(1000, 0.5);
    MakeArgs args{*env.board, 2, 2};
    row->fill(args);
    auto made = maker(args);
    if (!row->makesPiece) {
      EXPECT_EQ(made, Made{Declined{}});
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<PieceId>(made)) << "the slot made no piece";
    Piece& original = env.board->piece(std::get<PieceId>(made));
    // What every piece may carry: particles, and a state with a completion.
    auto log = std::make_shared<Log>();
    original.emitter = std::make_shared<RecordingEmitter>(log);
    // Only a missing state is filled in, so a kind that sets its own has that one cloned. The
    // checks below dereference the state in either case.
    if (!original.state) original.state = bareState(StateName::waiting);
    // The completion names its piece by id, not by address. The clone keeps the ids, so the same
    // steps stay meaningful on either board.
    original.state->onDone = Seq{{SetBareState{original.id, StateName::idle}, ReportDeath{DeathMode::acid}}};

    RecStage copyStage(&env.log);
    copyStage.randoms.assign(1000, 0.5);
    std::unique_ptr<Board> copyBoard = env.board->clone(copyStage);
    Piece& copy = copyBoard->piece(original.id);
    // Equal dumps come first: they show that nothing was lost in copying, and the pointer checks
    // below then show that nothing is shared.
    ASSERT_EQ(copyBoard->dump(), env.board->dump());

    EXPECT_NE(&copy, &original);
    EXPECT_NE(copy.state.get(), original.state.get());
    EXPECT_NE(&copy.state->onDone, &original.state->onDone);
    EXPECT_NE(copy.emitter.get(), original.emitter.get());
    if (original.has(Hook::GetAnimation)) {
      const anim::Animation* mine = original.getAnimation().animation;
      const anim::Animation* theirs = copy.getAnimation().animation;
      EXPECT_TRUE(mine && theirs);
      EXPECT_NE(mine, theirs);
    }

    // The original plays on, its owned objects too; the copy stays put.
    const std::string atCopy = copyBoard->dump();
    for (int f = 0; f < 30; ++f)
      env.board->update(0.05);
    original.emitter->update(*env.board, 0.25);
    // The clock and the completion are also worked by hand, since 30 updates of 0.05, or 1.5 in
    // all, need not touch them for each kind.
    original.state->time += 1;
    run(original.state->onDone, *env.board);
    // Without a change in the original, the unchanged copy on the next line would prove nothing.
    EXPECT_NE(env.board->dump(), atCopy);
    EXPECT_EQ(copyBoard->dump(), atCopy);
  }
}

} // namespace

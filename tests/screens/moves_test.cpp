// One hero move through the stage screen: which piece decides it, what is
// recorded, which leave hooks run, what the arrival costs and gives.
#include "moves_fixture.h"

#include "agents/character.h"
#include "game.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct HeroCell {
  double x, y;
};

// Each row starts a fresh stage, plays a single move and compares the state it leaves. Life tells
// the two kinds of acceptance apart: a walk that starts takes one unit, 3 to 2, while a refusal or
// an action in place leaves 3.
TEST_F(MovesTest, OutcomesOfOneMove) {
  struct Row {
    const char* what;
    const char* stage;
    Move move;
    const char* result;
    // "Refused" does not imply an empty record: the piece that takes the hero out in 3-1-3 has its
    // move recorded and one leave hook run, yet no life is spent and no monster is asked.
    MoveList record;
    size_t leaves;
    int life;
    size_t asked; // monsters asked to react (the flying eye is one)
    HeroCell at;
  };
  const Row rows[] = {
      {"a free walk", "3-1-1", Move::right, "Started", {Move::right}, 2, 2, 1, {2, 1}},
      {"a wall", "3-1-1", Move::up, "Refused", {}, 0, 3, 0, {1, 1}},
      {"out of bounds", "3-1-1", Move::left, "Refused", {}, 0, 3, 0, {1, 1}},
      {"an enter that refuses", "3-1-1", Move::down, "Refused", {}, 0, 3, 0, {1, 1}},
      {"an enter that walks the hero in", "3-1-2", Move::right, "Started", {Move::right}, 2, 2, 2, {2, 2}},
      {"a push", "3-1-2", Move::down, "Started", {Move::down}, 2, 2, 2, {1, 3}},
      {"an action in place", "3-1-2", Move::up, "InPlace", {Move::up}, 0, 3, 0, {1, 2}},
      {"a flying eye over a jar", "3-1-2", Move::left, "Refused", {}, 0, 3, 0, {1, 2}},
      {"a piece that takes the hero out", "3-1-3", Move::down, "Refused", {Move::down}, 1, 3, 0, {1, 1}},
      {"a piece that moves the hero and refuses", "3-1-4", Move::down, "Refused", {}, 0, 3, 0, {0, 1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    auto s = start(row.stage);
    ASSERT_TRUE(s);
    EXPECT_EQ(play(row.move), row.result);
    const Piece& hero = s->stageBoard->piece(s->controlled);
    // The cast works only while Dir and Move number the four directions alike.
    EXPECT_EQ(moveText(Move(int(hero.dir))), moveText(row.move)) << "the hero turns either way";
    EXPECT_EQ(s->effectiveSolution, row.record);
    // The prefix must sit at the start of the line, so the "tryLeave" lines of 3-1-3 are not
    // counted.
    EXPECT_EQ(lines("leave ").size(), row.leaves);
    EXPECT_EQ(s->life, row.life);
    EXPECT_EQ(lines("react ").size(), row.asked);
    EXPECT_EQ(hero.x, row.at.x);
    EXPECT_EQ(hero.y, row.at.y);
    EXPECT_EQ(hero.state->name, StateName::idle);
    EXPECT_TRUE(lines("push jar@0").empty()) << "a jar under a flying eye is never asked";
  }
}

TEST_F(MovesTest, HookOrderOfOneMove) {
  struct Row {
    const char* what;
    const char* stage;
    Move move;
    std::vector<std::string> log; // without ids and monsters
  };
  const Row rows[] = {
      {"leave hooks follow the acceptance, in board order",
       "3-1-2",
       Move::right,
       {"enter probe3@2,2", "leave probe1@1,2 right", "leave probe1@1,2 right"}},
      {"only the first enter of the cell is asked", "3-1-1", Move::down, {"enter probe2@1,2"}},
      {"tryLeave in board order until one takes the hero, then its leave hooks",
       "3-1-3",
       Move::down,
       {"tryLeave probe4@1,1 down", "tryLeave probe5@1,1 down", "leave probe1@1,1 down"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    auto s = start(row.stage);
    ASSERT_TRUE(s);
    play(row.move);
    std::vector<std::string> got;
    std::vector<int> leaveIds;
    for (const std::string& l : moves::log()) {
      if (l.rfind("react ", 0) == 0) continue;
      got.push_back(withoutIds(l));
      // Ids are read from the raw line, since both leave lines of 3-1-2 look the same once
      // stripped. std::stoi stops at the first character that is no digit, so "12@1,2" gives 12.
      if (l.rfind("leave ", 0) == 0) leaveIds.push_back(std::stoi(l.substr(l.find('#') + 1)));
    }
    EXPECT_EQ(got, row.log);
    EXPECT_TRUE(std::is_sorted(leaveIds.begin(), leaveIds.end()));
  }
}

// The cases match results seen in OutcomesOfOneMove: a started walk and an action in place both
// clear the pan, while the wall and the refusing piece of 3-1-4, which has even moved the hero,
// leave it.
TEST_F(MovesTest, OnlyARecordedMoveForgetsThePan) {
  struct Row {
    const char* stage;
    Move move;
    bool panKept;
  };
  for (Row row : {Row{"3-1-1", Move::up, true}, Row{"3-1-1", Move::right, false},
                  Row{"3-1-2", Move::up, false}, Row{"3-1-4", Move::down, true}}) {
    SCOPED_TRACE(std::string(row.stage) + " " + std::string(moveText(row.move)));
    start(row.stage);
    ASSERT_TRUE(game.controller);
    game.controller->panaxis(0.9, 0);
    // Asserted before the move, or a pan that was never set would pass as one forgotten.
    ASSERT_TRUE(game.controller->panDirection());
    play(row.move);
    EXPECT_EQ(game.controller->panDirection().has_value(), row.panKept);
  }
}

// A held key walks the hero a cell every 21 frames: the walk ends at its
// 21st update, and the next frame's poll takes the next step.
TEST_F(MovesTest, HeldRightWalksACellEvery21FramesAndTheCurseKillsAtTheThird) {
  auto s = start("3-1-5");
  ASSERT_TRUE(s);
  const PieceId tim = s->controlled;
  std::vector<long> arrivals;
  std::vector<Foot> feet;
  double lastX = s->stageBoard->piece(tim).x;
  driver->hold("d");
  // Three steps of 21 frames need 63, so 70 leaves a margin; the loop also ends at the first
  // outcome, which here is the death on the third arrival.
  for (long f = 1; f <= 70 && s->outcome.kind == StageOutcome::Kind::none; ++f) {
    driver->frame();
    const Piece& hero = s->stageBoard->piece(tim);
    // An arrival is a frame in which x changed and came out whole. Between cells it is fractional,
    // and while the hero stands it equals lastX, so neither is counted.
    if (hero.x != lastX && hero.x == std::floor(hero.x)) {
      arrivals.push_back(f);
      feet.push_back(s->stageBoard->as<Character>(tim)->foot);
    }
    lastX = hero.x;
  }
  driver->release("d");
  ASSERT_EQ(arrivals.size(), 3u);
  EXPECT_EQ(arrivals[0], 21);
  EXPECT_EQ(arrivals[1] - arrivals[0], 21);
  EXPECT_EQ(arrivals[2] - arrivals[1], 21);
  EXPECT_EQ(feet, (std::vector<Foot>{Foot::left, Foot::right, Foot::left}));
  // The plain death: the life gone, the hero to dust, the camera shaken.
  EXPECT_EQ(s->outcome.kind, StageOutcome::Kind::death);
  // No mode marks the plain death; falling and being eaten carry one in WhatTheArrivalCellGives.
  EXPECT_FALSE(s->outcome.mode);
  EXPECT_EQ(s->life, 0);
  ASSERT_TRUE(s->stageBoard->piece(tim).emitter);
  EXPECT_EQ(s->stageBoard->piece(tim).emitter->dump(), "dust");
  ASSERT_TRUE(s->camera.offset);
  const auto* shake = std::get_if<Camera::Shake>(&*s->camera.offset);
  ASSERT_TRUE(shake);
  EXPECT_EQ(shake->multiplier, 0.5);
}

TEST_F(MovesTest, WithoutTheCurseTenMovesCostNothing) {
  auto s = start("3-1-6");
  ASSERT_TRUE(s);
  MoveList ten(10, Move::right);
  // Right five times, then left, right, left, right, right: the offset goes 5, 4, 5, 4, 5, 6, so
  // ten walks fit in six cells beyond the start.
  ten[5] = ten[7] = Move::left;
  support::PlayResult r = driver->play(ten);
  ASSERT_EQ(r.steps.size(), 10u);
  for (const auto& step : r.steps)
    EXPECT_EQ(step.result, "Started") << step.index;
  EXPECT_EQ(s->life, 3);
  EXPECT_EQ(s->outcome.kind, StageOutcome::Kind::none);
  // A left straight after a right stays in the record; unlike two changes in TheRecordOfMoves,
  // opposite steps do not cancel.
  EXPECT_EQ(s->effectiveSolution, ten);
}

// Only the last move of a row is judged. Stages start at life 3 and a walk takes one, so three
// rights use it up; the small gem on that last cell still leaves 3 and no death, whereas the
// deadly step there ends as falling.
TEST_F(MovesTest, WhatTheArrivalCellGives) {
  struct Row {
    const char* what;
    const char* stage;
    MoveList moves;
    int life;
    bool keyCollected;
    std::optional<StageOutcome::Kind> ending;
    std::optional<DeathMode> mode;
    std::vector<std::string> log; // the last move's, without ids, monsters asked left out
    std::vector<std::string> sounds;
  };
  using K = StageOutcome::Kind;
  const Row rows[] = {
      {"a small gem taken with the last unit",
       "3-1-7",
       {Move::right, Move::right, Move::right},
       3,
       false,
       std::nullopt,
       std::nullopt,
       {"collect 1@6,3"},
       {"gem3"}},
      {"a big gem", "3-1-7", {Move::left}, 5, false, std::nullopt, std::nullopt, {"collect 2@2,3"}, {"gem5"}},
      {"the key", "3-1-7", {Move::up}, 2, true, std::nullopt, std::nullopt, {"collect 6@3,2"}, {"key"}},
      {"a plain shape is only taken away",
       "3-1-7",
       {Move::down},
       2,
       false,
       std::nullopt,
       std::nullopt,
       {"collect 4@3,4"},
       {}},
      {"a deadly step on the last unit",
       "3-1-8",
       {Move::right, Move::right, Move::right},
       0,
       false,
       K::death,
       DeathMode::falling,
       {"step probe6@6,3"},
       {"defeat"}},
      {"a monster on the arrival cell",
       "3-1-8",
       {Move::left},
       0,
       false,
       K::death,
       DeathMode::eaten,
       {"attack slime@2,3 on"},
       {"defeat"}},
      {"a false step then a true one",
       "3-1-8",
       {Move::up},
       2,
       false,
       std::nullopt,
       std::nullopt,
       {"step probe8@3,2", "step probe7@3,2"},
       {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    auto s = start(row.stage);
    ASSERT_TRUE(s);
    MoveList before(row.moves.begin(), row.moves.end() - 1);
    if (!before.empty()) driver->play(before);
    moves::log().clear();
    seamLog.clear();
    // The result is dropped on purpose: sounds gathered while loading and in the earlier moves
    // must not reach the list read after the last one.
    driver->played();
    support::PlayOptions o;
    o.rest = 0;
    driver->play({row.moves.back()}, o);
    std::vector<std::string> got;
    for (const std::string& l : moves::log())
      if (l.rfind("react ", 0) != 0) got.push_back(withoutIds(l).substr(0, row.log.empty() ? 0 : 99));
    // An attack line goes on after " on"; the cut keeps it up to and including that, giving
    // "attack slime@2,3 on".
    for (std::string& l : got)
      if (l.rfind("attack ", 0) == 0) l = l.substr(0, l.find(" on") + 3);
    EXPECT_EQ(got, row.log);
    EXPECT_EQ(s->life, row.life);
    EXPECT_EQ(s->keyCollected, row.keyCollected);
    EXPECT_EQ(s->outcome.kind, row.ending.value_or(K::none));
    EXPECT_EQ(s->outcome.mode, row.mode);
    std::vector<std::string> sounds = driver->played();
    // Walking makes its own "step" sound, which would otherwise show up even in the rows whose
    // list is empty.
    std::erase_if(sounds, [](const std::string& n) { return n == "step"; });
    EXPECT_EQ(sounds, row.sounds);
    EXPECT_TRUE(s->stageBoard->getObjectsOfType(PieceType::collectable).size() <= 4);
    if (row.ending) {
      // The move was taken over: no turn, no teleporter recount.
      EXPECT_TRUE(lines("react ").empty());
      EXPECT_EQ(std::count(seamLog.begin(), seamLog.end(), "teleporters check"), 0);
      EXPECT_TRUE(s->timer);
    } else {
      // There are as many react lines as monsters on the board, so the turn ran once and in full.
      EXPECT_EQ(lines("react ").size(), moves::monstersOf(*s->stageBoard).size());
      EXPECT_EQ(std::count(seamLog.begin(), seamLog.end(), "teleporters check"), 1);
    }
  }
}

// Hero switches come through the same record: two in a row cancel out.
TEST_F(MovesTest, TheRecordOfMoves) {
  struct Row {
    const char* what;
    MoveList made; // change is recorded as the hero switch records it
    MoveList record;
  };
  // Two changes cancel only when adjacent. With three, the first pair leaves an empty record and
  // the last is written anew; with a walk between them, nothing cancels.
  const Row rows[] = {
      {"refused moves are not recorded", {Move::up, Move::left, Move::right}, {Move::right}},
      {"change, change leaves nothing", {Move::change, Move::change}, {}},
      {"change, a move, change leaves three",
       {Move::change, Move::right, Move::change},
       {Move::change, Move::right, Move::change}},
      {"a third change stands", {Move::change, Move::change, Move::change}, {Move::change}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    auto s = start("3-1-1");
    ASSERT_TRUE(s);
    for (Move m : row.made) {
      // A switch is reported straight to the stage as an in-place result; the other moves go
      // through the driver and may be refused.
      if (m == Move::change)
        s->onCouldMove(Move::change, {}, MoveOutcome::InPlace);
      else
        play(m);
    }
    EXPECT_EQ(s->effectiveSolution, row.record);
  }
}

} // namespace

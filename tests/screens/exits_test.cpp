// Exits and pickups played through the stage screen: the key pass over two
// doors, what each pickup gives and leaves, acid on the last unit of life,
// and a stage won through its door.
#include "stage_fixture.h"

#include "agents/acid.h"
#include "agents/collectable.h"
#include "agents/door.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using K = StageOutcome::Kind;

// Matches the whole name, so "gem3" is not found through "gem5" or any longer name.
bool heard(const std::vector<std::string>& sounds, const std::string& name) {
  return std::find(sounds.begin(), sounds.end(), name) != sounds.end();
}

// The pointers are borrowed from the board's pieces, so read them before the next move is played,
// which may take the pickup away. Pieces of another kind on the cell make the cast null and are
// skipped.
std::vector<const Collectable*> pickupsAt(Board& b, int x, int y) {
  std::vector<const Collectable*> out;
  for (PieceId id : b.getObjects(x, y))
    if (const auto* c = b.as<Collectable>(id)) out.push_back(c);
  return out;
}

// True as soon as one sparkle stands on the cell, whatever else shares it.
bool sparkleAt(Board& b, int x, int y) {
  for (PieceId id : b.getObjects(x, y))
    if (b.as<Sparkle>(id)) return true;
  return false;
}

// Both doors are tried from a fresh stage each time, because opening one wins the stage and ends
// that run.
TEST_F(StageTest, OneKeyCellLocksBothDoorsAndEitherOpensOnceTheKeysAreTaken) {
  for (Move side : {Move::left, Move::right}) {
    SCOPED_TRACE(moveText(side));
    auto s = start("4-6-4");
    ASSERT_TRUE(s);
    Board& b = *s->stageBoard;
    const std::vector<PieceId> doors = b.getObjectsOfType(PieceType::end);
    ASSERT_EQ(doors.size(), 2u);
    for (PieceId d : doors)
      EXPECT_TRUE(b.as<Door>(d)->locked);
    const std::vector<const Collectable*> keys = pickupsAt(b, 3, 2);
    ASSERT_EQ(keys.size(), 2u) << "a key for each exit";
    for (const Collectable* k : keys)
      EXPECT_EQ(k->shape, Collectable::KEY);
    driver->played();

    // One step takes both keys.
    support::PlayResult r = driver->play({Move::up});
    EXPECT_TRUE(pickupsAt(b, 3, 2).empty());
    EXPECT_TRUE(s->keyCollected);
    EXPECT_EQ(s->life, 2);
    EXPECT_TRUE(heard(driver->played(), "key"));

    // From the key cell (3, 2) the side step leads to column 2 or 4 on the same row, and the move
    // up then enters the door of that column.
    r = driver->play({side, Move::up});
    EXPECT_EQ(r.outcome.kind, K::victory);
    // Only the door walked into loses its lock, so if the first is still locked the second was
    // opened. The column check below ties the result to the side played.
    const PieceId opened = b.as<Door>(doors[0])->locked ? doors[1] : doors[0];
    EXPECT_EQ(b.piece(opened).x, side == Move::left ? 2 : 4);
    EXPECT_EQ(b.piece(opened).state->name, StateName::open);
    // The step onto the keys left 2 and the side step takes one more, so 1 remains only if the
    // door move is free.
    EXPECT_EQ(s->life, 1) << "the move into the door costs nothing";
    EXPECT_TRUE(driver->recorded(*StageAddress::parse("4-6-4")));
    const std::vector<std::string> sounds = driver->played();
    EXPECT_TRUE(heard(sounds, "lockbreaking"));
    EXPECT_TRUE(heard(sounds, "victory"));
  }
}

// Plays the stored solution whole, then without its last move, so the win is shown to hang on that
// move. The size check also guarantees there is a last move to cut off.
TEST_F(StageTest, TheDoorsSolutionWinsAndWithoutItsLastMoveDoesNot) {
  const StageAddress at = *StageAddress::parse("4-6-4");
  const MoveList solution = support::StageDriver::solutionOf(at);
  ASSERT_EQ(solution.size(), 3u);
  ASSERT_TRUE(start("4-6-4"));
  support::PlayOptions strict;
  strict.strict = true;
  support::PlayResult r = driver->play(solution, strict);
  EXPECT_EQ(r.message, "");
  EXPECT_EQ(r.outcome.kind, K::victory);

  // A new stage is needed, since the first run has already ended in victory.
  ASSERT_TRUE(start("4-6-4"));
  support::PlayOptions rest;
  rest.rest = 5;
  r = driver->play(MoveList(solution.begin(), solution.end() - 1), rest);
  EXPECT_EQ(r.outcome.kind, K::none);
  EXPECT_TRUE(r.unfinished);
}

// Each pickup of the map from the start (3, 3): what life, key, sound and
// sparkle it leaves.
TEST_F(StageTest, WhatEachPickupGivesAndLeaves) {
  // One way to a pickup and what must be true once it is taken. A move costs one unit: the
  // one-move rows that give nothing end at 2, so the stage begins with 3.
  struct Row {
    const char* what;
    MoveList moves;
    int x, y; // the last pickup's cell
    // Gems set life and do not add to it. The third row reaches 5 with the big gem, then one more
    // step onto a small gem leaves 3, not 7 or 8.
    int life;
    std::vector<std::string> sounds; // the gems' own
    bool sparkle;
  };
  const Row rows[] = {
      {"a small gem on the last unit saves the hero",
       {Move::right, Move::right, Move::right},
       6,
       3,
       3,
       {"gem3"},
       true},
      {"a big gem", {Move::right, Move::up}, 4, 2, 5, {"gem5"}, true},
      {"a small gem at life 5 sets 3", {Move::right, Move::up, Move::right}, 5, 2, 3, {"gem5", "gem3"}, true},
      {"shape 3", {Move::up}, 3, 2, 2, {}, true},
      {"shape 4", {Move::left}, 2, 3, 2, {}, true},
      {"shape 5", {Move::down}, 3, 4, 2, {}, true},
      {"the magic hat", {Move::right}, 4, 3, 2, {}, false},
  };
  // Each row starts its own stage, so life, pickups and sparkles of one row cannot reach the next.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    auto s = start("4-6-5");
    ASSERT_TRUE(s);
    Board& b = *s->stageBoard;
    // The hat is the one row without a sparkle, so the flag also tells which pickup must be put on
    // the board by hand. makePickup answers with a variant, and holding a PieceId means that the
    // piece was made.
    if (!row.sparkle) {
      MakeArgs hat{b, row.x, row.y};
      hat.number = Collectable::MAGIC_HAT;
      ASSERT_TRUE(std::holds_alternative<PieceId>(makePickup(hat)));
    }
    // Exactly one pickup before the moves, so the empty cell afterwards is the result of taking
    // it.
    ASSERT_EQ(pickupsAt(b, row.x, row.y).size(), 1u);
    driver->played();
    support::PlayResult r = driver->play(row.moves);
    EXPECT_EQ(r.outcome.kind, K::none) << "nobody dies";
    EXPECT_EQ(s->life, row.life);
    EXPECT_TRUE(pickupsAt(b, row.x, row.y).empty());
    EXPECT_FALSE(s->keyCollected);
    EXPECT_EQ(sparkleAt(b, row.x, row.y), row.sparkle);
    // Other sounds may be played on the way, so only the gems' are kept, in the order heard: the
    // big gem's must come before the small one's in the third row.
    std::vector<std::string> gems;
    for (const std::string& sound : driver->played())
      if (sound == "gem3" || sound == "gem5") gems.push_back(sound);
    EXPECT_EQ(gems, row.sounds);
    EXPECT_EQ(driver->controlled().state, StateName::idle);
  }
}

// The third move spends the last unit and enters the acid at once, so two causes of death meet in
// one step and only the acid may count.
TEST_F(StageTest, AcidOnTheLastUnitGivesTheAcidDeathOnly) {
  auto s = start("4-6-5");
  ASSERT_TRUE(s);
  Board& b = *s->stageBoard;
  // Right, right, down from (3, 3) ends on (5, 4), where the pool is.
  b.addObject(std::make_unique<AcidPool>(5, 4));
  driver->played();
  support::PlayResult r = driver->play({Move::right, Move::right, Move::down});
  EXPECT_EQ(r.outcome.kind, K::death);
  EXPECT_EQ(r.outcome.mode, DeathMode::acid) << "not the life running out";
  EXPECT_EQ(s->life, 0);
  // The defeat sound comes half a second after the death, so the stage runs on before the sounds
  // are read. They are counted, not just looked for, so a second death sound would fail the test.
  driver->run(1);
  const std::vector<std::string> sounds = driver->played();
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "acid"), 1);
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "defeat"), 1) << "the acid's own, 0.5 s later";
}

} // namespace

// The driver replays move lists through the held keys and says how each
// move went and how the stage ended.
#include "moves_fixture.h"

#include <gtest/gtest.h>

namespace {

// The text must be a valid address, since the parsed optional is dereferenced unchecked.
StageAddress at(const char* text) { return *StageAddress::parse(text); }

TEST_F(MovesTest, TheDriverPlaysAMapsSolution) {
  const MoveList solution = support::StageDriver::solutionOf(at("3-1-4"));
  ASSERT_EQ(solution, (MoveList{Move::right, Move::right, Move::down}));
  // A map without a solution gives an empty list, not an error.
  EXPECT_TRUE(support::StageDriver::solutionOf(at("3-1-1")).empty());

  struct Row {
    const char* what;
    MoveList moves;
    support::PlayOptions options;
    StageOutcome::Kind ending;
    bool unfinished;
    std::string message;
    std::vector<std::string> results;
  };
  support::PlayOptions strict;
  strict.strict = true;
  support::PlayOptions shortRest;
  shortRest.rest = 0.5;
  support::PlayOptions limited;
  limited.limit = 0.5;
  using K = StageOutcome::Kind;
  // Move numbers in messages count from 0, so the strict row's "move 1" is its second left; play
  // stops there and its third move leaves no step. The winning row ends in "Refused" because a
  // result tells how the move was answered, not how the stage ended.
  const Row rows[] = {
      {"the solution wins", solution, {}, K::victory, false, "", {"Started", "Started", "Refused"}},
      {"without its last move",
       {Move::right, Move::right},
       shortRest,
       K::none,
       true,
       "",
       {"Started", "Started"}},
      {"strict mode names the refused move",
       {Move::left, Move::left, Move::right},
       strict,
       K::none,
       false,
       "move 1 (left) was refused",
       {"Started", "Refused"}},
      {"a switch with nobody to switch to", {Move::change}, shortRest, K::none, true, "", {"not taken"}},
  };
  // Each row loads the stage anew, so no row starts from where the last one left the hero.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ASSERT_TRUE(start("3-1-4"));
    support::PlayResult r = driver->play(row.moves, row.options);
    EXPECT_EQ(r.outcome.kind, row.ending);
    EXPECT_EQ(r.unfinished, row.unfinished);
    EXPECT_EQ(r.message, row.message);
    std::vector<std::string> results;
    for (size_t i = 0; i < r.steps.size(); ++i) {
      results.push_back(r.steps[i].result);
      EXPECT_EQ(r.steps[i].index, i);
      if (i) {
        // Frames must strictly rise: two moves may not be taken in the same frame.
        EXPECT_GT(r.steps[i].frame, r.steps[i - 1].frame);
      }
    }
    EXPECT_EQ(results, row.results);
  }
}

TEST_F(MovesTest, TheDriverReportsADeathAndALimit) {
  ASSERT_TRUE(start("3-1-8"));
  support::PlayResult death = driver->play({Move::right, Move::right, Move::right, Move::left});
  EXPECT_EQ(death.outcome.kind, StageOutcome::Kind::death);
  EXPECT_EQ(death.outcome.mode, DeathMode::falling);
  // Four moves but three steps: the third move ends the stage, so the fourth, number 3, is named
  // in the message and gets no step.
  EXPECT_EQ(death.steps.size(), 3u);
  EXPECT_EQ(death.message, "move 3 (left): the stage was over");

  // Held on the hold as by a talk, the hero takes no second move.
  ASSERT_TRUE(start("3-1-10"));
  support::PlayOptions limited;
  // Bounds the wait for the second move, which would otherwise run to the default limit. The first
  // move is still recorded, hence one step and a message about move 1.
  limited.limit = 0.5;
  support::PlayResult held = driver->play({Move::right, Move::right}, limited);
  EXPECT_EQ(held.steps.size(), 1u);
  EXPECT_EQ(held.message, "move 1 (right): the gate stayed shut");
  EXPECT_EQ(held.outcome.kind, StageOutcome::Kind::none);
}

} // namespace

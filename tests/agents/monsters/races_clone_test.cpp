// A board's copy taken while a slime, a flying eye or a gem eater is in the
// middle of something plays on exactly as the original, on its own board.
#include "races_fixture.h"

#include "agents/monsters/fleye.h"
#include "agents/monsters/gemeater.h"
#include "agents/monsters/slime.h"
#include "boards/dump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// Each row runs its scene to mid-action, then the board is cloned onto a second stage and both
// boards get the same 90 updates. A timer, held piece or pending step that the clone lost would
// part the two in their dumps, their random draws or the log.
TEST(RacesClone, ACopyMidActionPlaysOnAlikeOnItsOwnBoard) {
  struct Row {
    const char* what;
    // Sets the scene and runs it to the moment of the copy.
    std::function<void(RaceEnv&)> scene;
  };
  const std::vector<Row> rows = {
      {"a slime sliding with its trail",
       [](RaceEnv& env) {
         Slime& s = env.add<Slime>(3, 3);
         env.hero("tim", 6, 3);
         s.move(reactionOf(s), 0);
         env.until([&] { return s.state->name == StateName::moving; });
         env.frames(6, DT);
         EXPECT_TRUE(s.trail);
       }},
      {"a slime attacking",
       [](RaceEnv& env) {
         Slime& s = env.add<Slime>(3, 3);
         s.walkblock = monster::block(*env.board, 4, 3);
         env.hero("tim", 4, 3);
         s.move(reactionOf(s), 0);
         env.until([&] { return s.state->name == StateName::attacking; });
         env.frames(5, DT);
       }},
      {"a slime dead",
       [](RaceEnv& env) {
         Slime& s = env.add<Slime>(3, 3);
         // Calling the attack directly, on a hero sharing the cell, needs no countdown and no walk
         // there.
         s.attack(env.hero("jess", 3, 3), std::nullopt);
         env.until([&] { return s.state->name == StateName::dead; });
       }},
      {"an eye mid-swoop",
       [](RaceEnv& env) {
         Fleye& eye = env.add<Fleye>(3, 3);
         eye.attack(env.hero("tim", 3, 4), std::nullopt);
         env.frames(12, DT);
       }},
      {"an eye mid-carry",
       [](RaceEnv& env) {
         Fleye& eye = env.add<Fleye>(3, 3);
         eye.attack(env.hero("tim", 4, 3), std::nullopt);
         env.until([&] { return eye.state->name == StateName::carrying; });
         env.frames(20, DT);
       }},
      {"a gem eater mid-jump with its balloon",
       [](RaceEnv& env) {
         GemEater& g = env.add<GemEater>(3, 3);
         env.hero("tim", 5, 3);
         g.move(reactionOf(g), 0);
         env.frames(8, DT);
         EXPECT_TRUE(g.balloon);
       }},
      {"a gem eater mid-push",
       [](RaceEnv& env) {
         Board& b = *env.board;
         const PieceId tim = env.hero("tim", 1, 3);
         b.piece(tim).dir = Dir::right;
         GemEater& g = env.add<GemEater>(2, 3);
         EXPECT_EQ(g.push(b, tim, StageMoveDone{}), MoveOutcome::Started);
         env.frames(6, DT);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    RaceEnv env;
    row.scene(env);
    RecStage other(&env.log);
    // Both stages must hand out the same values and lives from here on, or the boards could differ
    // for reasons that have nothing to do with the clone.
    other.randoms = env.stage.randoms;
    other.lives = env.stage.lives;
    std::unique_ptr<Board> copy = env.board->clone(other);
    copy->setStage(other);
    // Equality is asserted before any update, so a later difference comes from playing on and not
    // from the copying itself.
    ASSERT_EQ(copy->dump(), env.board->dump());
    const size_t logged = env.log.size();
    // The original's stage already counted the draws of the scene while the other starts from
    // nothing, so these are subtracted below.
    const int drawn = env.stage.randomsTaken;
    for (int i = 0; i < 90; ++i) {
      env.board->update(DT);
      copy->update(DT);
    }
    EXPECT_EQ(copy->dump(), env.board->dump());
    EXPECT_EQ(other.randomsTaken, env.stage.randomsTaken - drawn);
    // Each stage heard from its own board alike: every line came twice.
    Log after(env.log.begin() + long(logged), env.log.end());
    // Both stages write to one log, so a line reported alike by each board occurs an even number
    // of times; an odd count means that one board said something the other did not.
    for (const std::string& line : after)
      EXPECT_EQ(std::count(after.begin(), after.end(), line) % 2, 0) << line;
    // Ids held inside the copy must resolve in the copy itself.
    std::vector<PieceId> refs;
    copy->refs(refs);
    for (PieceId id : refs)
      EXPECT_TRUE(copy->resolves(id)) << Dump::id(id);
    // The walk goes by arena index rather than through the board's list of objects, and no piece
    // may still point at the original board.
    for (uint32_t i = 0; i < copy->arenaSize(); ++i)
      EXPECT_EQ(copy->piece(PieceId(i)).board, copy.get());
  }
}

} // namespace

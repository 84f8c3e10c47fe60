// The gem eater: what it goes for, its jump and its meal, being pushed, and
// the balloon a new one shows.
#include "races_fixture.h"

#include "agents/acid.h"
#include "agents/button.h"
#include "agents/collectable.h"
#include "agents/hatch.h"
#include "agents/monsters/gemeater.h"
#include "agents/monsters/zombie.h"
#include "agents/nothing.h"
#include "boards/dump.h"
#include "states/fallingstate.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

// Runs the shared countdown up to the call that may act. It expects the first two calls to return
// nothing, so it needs a gem eater whose countdown is still at its start. The checks are EXPECT
// rather than ASSERT because a gtest ASSERT cannot be used in a function that returns a value.
std::optional<MonsterReaction> reactOnTheThird(GemEater& g) {
  EXPECT_FALSE(g.react());
  EXPECT_FALSE(g.react());
  return g.react();
}

TEST(GemEater, GoesForWhatIsBesideItElseTheNearestGemElseAFoe) {
  // The gem eater at (3, 3) of an 8 by 6 room; 'w' walls a gem in.
  struct Row {
    const char* what;
    // A row holds at most one piece of each of the kinds h, m and g, because their ids are later
    // kept in a map keyed by that letter. Walls may repeat, since they get no id.
    std::vector<std::pair<char, std::pair<int, int>>> pieces; // h hero, m monster, g gem, w wall
    std::optional<char> target;
    bool attack;
  };
  // The rows pin an order of preference. Beside it, a hero beats both a gem and a monster. Farther
  // off, a gem beats a hero. In the walled row the gem at (6, 4) has all four neighbours closed,
  // so no path reaches it and the choice falls back to the hero at (1, 1), which is a step and not
  // an attack.
  const std::vector<Row> rows = {
      {"a hero beside it, a gem near", {{'g', {3, 5}}, {'h', {4, 3}}}, 'h', true},
      {"a hero beside it and a gem beside it", {{'g', {2, 3}}, {'h', {4, 3}}}, 'h', true},
      {"a monster and a hero beside it", {{'m', {3, 2}}, {'h', {3, 4}}}, 'h', true},
      {"a monster alone beside it", {{'m', {2, 3}}}, 'm', true},
      {"a gem two away and a hero far off", {{'g', {5, 3}}, {'h', {6, 1}}}, 'g', false},
      {"a gem beside it", {{'g', {3, 2}}}, 'g', true},
      {"a gem walled in and a hero far off",
       {{'g', {6, 4}}, {'w', {5, 4}}, {'w', {6, 3}}, {'w', {7, 4}}, {'w', {6, 5}}, {'h', {1, 1}}},
       'h',
       false},
      {"nothing", {}, std::nullopt, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    RaceEnv env;
    Board& b = *env.board;
    GemEater& g = env.add<GemEater>(3, 3);
    std::map<char, PieceId> ids;
    for (const auto& [kind, at] : row.pieces) {
      const auto [x, y] = at;
      if (kind == 'h') ids[kind] = env.hero("tim", x, y);
      if (kind == 'm') ids[kind] = env.add<Zombie>(x, y).id;
      if (kind == 'g') ids[kind] = b.addObject(std::make_unique<Collectable>(x, y, 1));
      if (kind == 'w') b.collGrid.set(x, y, 20);
    }
    const std::optional<MonsterReaction> r = reactOnTheThird(g);
    ASSERT_EQ(r.has_value(), row.target.has_value());
    // The row without pieces ends here, as it has no target to look up in the map.
    if (!r) continue;
    EXPECT_EQ(r->target, ids.at(*row.target));
    EXPECT_EQ(r->attack, row.attack);
  }
}

TEST(GemEater, ActsOnTheThirdSixthAndNinthMoveOnly) {
  RaceEnv env;
  GemEater& g = env.add<GemEater>(3, 3);
  // The hero stands three cells off and stays there. Calling react only chooses and moves nothing,
  // so moves 3, 6 and 9 are decided from the same position and differ only in the countdown.
  env.hero("tim", 6, 3);
  std::vector<int> acted;
  for (int move = 1; move <= 9; ++move)
    if (g.react()) acted.push_back(move);
  EXPECT_EQ(acted, (std::vector<int>{3, 6, 9}));
}

TEST(GemEater, HopsAStepWithItsJumpSound) {
  RaceEnv env;
  Board& b = *env.board;
  GemEater& g = env.add<GemEater>(3, 3);
  env.hero("tim", 6, 3);
  // The button lies on (4, 3), the first cell on the way to the hero, so its step hook shows that
  // landing counts as stepping.
  env.plain("button", 4, 3, PieceType::button, {Hook::Step});
  const std::optional<MonsterReaction> r = reactOnTheThird(g);
  ASSERT_TRUE(r);
  // Sounds are counted from here on, so the single jump sound expected below can only come from
  // the move itself.
  env.clearSounds();
  g.move(*r, 0);
  EXPECT_EQ(g.state->name, StateName::jumping);
  EXPECT_EQ(env.played("jumptim"), 1);
  env.frames(16, DT); // 0.25 s: still in the air
  EXPECT_EQ(g.state->name, StateName::jumping);
  // The 17th frame brings the time to 17/64 = 0.266 s, just past the 0.25 s at which it was still
  // jumping. Position, state and the button's log entry are therefore checked on the frame of
  // landing.
  env.frames(1, DT);
  EXPECT_EQ(g.x, 4);
  EXPECT_EQ(g.state->name, StateName::idle);
  EXPECT_EQ(env.count("step button by " + Dump::id(g.id)), 1) << "it presses what it lands on";
  (void)b;
}

// Five pieces share the cell (4, 3): the target, a second hero, a collectable, a zombie and a
// claim. The meal takes the target, the collectable and the zombie. A hero is eaten only when it
// is the target, so jess survives in both rounds.
TEST(GemEater, EatsItsTargetAndWhateverElseIsEdibleThere) {
  for (bool hero : {true, false}) {
    SCOPED_TRACE(hero ? "a hero" : "a gem");
    RaceEnv env;
    Board& b = *env.board;
    GemEater& g = env.add<GemEater>(3, 3);
    const PieceId target = hero ? env.hero("tim", 4, 3) : b.addObject(std::make_unique<Collectable>(4, 3, 2));
    const PieceId otherHero = env.hero("jess", 4, 3);
    const PieceId key = b.addObject(std::make_unique<Collectable>(4, 3, 6));
    const PieceId zombie = env.add<Zombie>(4, 3).id;
    // The claim is itself a piece on the board. It must outlast the meal, which shows that eating
    // does not sweep the whole cell.
    const PieceId claim = monster::block(b, 4, 3);
    env.clearSounds();
    g.attack(target, std::nullopt);
    EXPECT_EQ(env.played("zombie_attack"), 1);
    EXPECT_EQ(env.played("jumptim"), 1);
    EXPECT_EQ(g.state->name, StateName::jumping);
    env.frames(17, DT);
    EXPECT_EQ(g.x, 4);
    EXPECT_FALSE(b.isOnBoard(target));
    EXPECT_FALSE(b.isOnBoard(key));
    EXPECT_FALSE(b.isOnBoard(zombie));
    EXPECT_TRUE(b.isOnBoard(otherHero));
    EXPECT_TRUE(b.isOnBoard(claim));
    EXPECT_TRUE(b.isOnBoard(g.id));
    // Only a hero's end is reported as a death. With a gem as target a zombie is still eaten, yet
    // the count stays 0.
    EXPECT_EQ(env.count("death eaten"), hero ? 1 : 0);
  }
}

// Refused does not mean that the gem eater stays put. With food ahead it jumps to x = 3 by itself
// while tim is refused and remains at x = 1. Only a Started push moves both, tim to 2 and the gem
// eater to 3.
TEST(GemEater, IsPushedLikeAJarOrJumpsOnWhatLiesAhead) {
  // tim at (1, 3) faces right into the gem eater at (2, 3); the cell two
  // ahead is (3, 3).
  struct Row {
    const char* what;
    // Returns the id of the piece put ahead, or a none id where the row has no piece to look for
    // afterwards.
    std::function<PieceId(RaceEnv&)> put;
    MoveOutcome outcome;
    bool eaten;
    double finalX;
  };
  const std::vector<Row> rows = {
      {"a gem", [](RaceEnv& e) { return e.board->addObject(std::make_unique<Collectable>(3, 3, 1)); },
       MoveOutcome::Refused, true, 3},
      {"the other hero", [](RaceEnv& e) { return e.hero("jess", 3, 3); }, MoveOutcome::Refused, true, 3},
      {"a monster", [](RaceEnv& e) { return e.add<Zombie>(3, 3).id; }, MoveOutcome::Refused, true, 3},
      {"a free cell", [](RaceEnv&) { return PieceId(); }, MoveOutcome::Started, false, 3},
      {"a button", [](RaceEnv& e) { return e.board->addObject(std::make_unique<FloorButton>(3, 3, 1)); },
       MoveOutcome::Started, false, 3},
      {"a wall",
       [](RaceEnv& e) {
         e.board->collGrid.set(3, 3, 20);
         return PieceId();
       },
       MoveOutcome::Refused, false, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    RaceEnv env;
    Board& b = *env.board;
    const PieceId tim = env.hero("tim", 1, 3);
    b.piece(tim).dir = Dir::right;
    GemEater& g = env.add<GemEater>(2, 3);
    const PieceId ahead = row.put(env);
    env.clearSounds();
    EXPECT_EQ(g.push(b, tim, Nothing{}), row.outcome);
    // 40 frames are 0.625 s, enough for either a push or a jump to end before the positions are
    // read.
    env.frames(40, DT);
    EXPECT_EQ(g.x, row.finalX);
    EXPECT_EQ(b.piece(tim).x, row.outcome == MoveOutcome::Started ? 2 : 1);
    EXPECT_EQ(b.piece(tim).state->name, StateName::idle) << "the pusher is let go";
    if (!ahead.isNone()) {
      EXPECT_EQ(!b.isOnBoard(ahead), row.eaten);
    }
    EXPECT_EQ(env.played("jar"), 0) << "pushed in silence";
    EXPECT_EQ(env.count("death eaten"), std::string(row.what) == "the other hero" ? 1 : 0);
    // A pushed gem eater still presses the button it comes to rest on.
    if (std::string(row.what) == "a button") {
      EXPECT_TRUE(b.as<FloorButton>(ahead)->pressed);
    }
  }
}

TEST(GemEater, FallingItIsNeitherPushedNorJumpsAfterFood) {
  for (bool food : {false, true}) {
    SCOPED_TRACE(food ? "a gem ahead" : "a free cell ahead");
    RaceEnv env;
    Board& b = *env.board;
    const PieceId tim = env.hero("tim", 1, 3);
    b.piece(tim).dir = Dir::right;
    GemEater& g = env.add<GemEater>(2, 3);
    const PieceId gem = food ? b.addObject(std::make_unique<Collectable>(3, 3, 1)) : PieceId();
    // Falling has to begin before the push, since the test asks what a push does to a piece
    // already on its way down. The state must stay falling, and the gem ahead must survive.
    drop(g);
    EXPECT_EQ(g.push(b, tim, Nothing{}), MoveOutcome::Refused);
    EXPECT_EQ(g.state->name, StateName::falling);
    env.frames(30, DT);
    EXPECT_FALSE(b.isOnBoard(g.id));
    if (food) {
      EXPECT_TRUE(b.isOnBoard(gem));
    }
  }
}

TEST(GemEater, PushedOntoAnOpenTrapdoorItFalls) {
  RaceEnv env;
  Board& b = *env.board;
  const PieceId tim = env.hero("tim", 1, 3);
  b.piece(tim).dir = Dir::right;
  GemEater& g = env.add<GemEater>(2, 3);
  b.addObject(std::make_unique<Hatch>(3, 3, 1)); // open from the start
  // The push itself starts as it would onto free floor. The fall comes only after the gem eater
  // has reached the hatch, and the pusher must still return to idle although the piece it pushed
  // is gone.
  EXPECT_EQ(g.push(b, tim, Nothing{}), MoveOutcome::Started);
  env.frames(60, DT);
  EXPECT_FALSE(b.isOnBoard(g.id));
  EXPECT_TRUE(g.isDead);
  EXPECT_EQ(b.piece(tim).state->name, StateName::idle);
}

TEST(GemEater, PushedIntoAcidItStandsUnharmedAndThePusherGoesOn) {
  RaceEnv env;
  Board& b = *env.board;
  const PieceId tim = env.hero("tim", 1, 3);
  b.piece(tim).dir = Dir::right;
  GemEater& g = env.add<GemEater>(2, 3);
  const PieceId pool = b.addObject(std::make_unique<AcidPool>(3, 3));
  EXPECT_EQ(g.push(b, tim, Nothing{}), MoveOutcome::Started);
  env.frames(60, DT);
  EXPECT_EQ(g.x, 3);
  EXPECT_TRUE(b.isOnBoard(g.id));
  EXPECT_TRUE(g.visible);
  EXPECT_TRUE(b.isOnBoard(pool));
  EXPECT_EQ(b.piece(tim).state->name, StateName::idle);
  // At rest on the pool, it reacts when its turn comes.
  env.hero("jess", 6, 3);
  EXPECT_TRUE(reactOnTheThird(g));
}

TEST(GemEater, ANewOneShowsItsBalloonWithTheMovesItWaits) {
  // Two different numbers are passed to the maker, and the same balloon is expected for both, so
  // the digit shown does not depend on that argument.
  for (int initiative : {0, 7}) {
    SCOPED_TRACE(initiative);
    RaceEnv env;
    Board& b = *env.board;
    MakeArgs args(b, 3, 3);
    args.name = "gemeater";
    args.number = initiative;
    GemEater& g = *b.as<GemEater>(std::get<PieceId>(gameMakers()[Slot::monster](args)));
    ASSERT_TRUE(g.balloon);
    EXPECT_EQ(g.balloon->animation.position(), 1);
    EXPECT_EQ(g.balloon->digitX, 0) << "the 3";
    env.frames(1, 0); // a pass to sort the layers, no time
    // Both lambdas ask for the draws anew at each call, so a change of state or visibility shows
    // at once without running a frame.
    auto balloon = [&] { return env.drawsOf("balloon.png"); };
    auto digit = [&] { return env.drawsOf("timer.png"); };
    ASSERT_EQ(balloon().size(), 1u);
    EXPECT_EQ(balloon()[0].transform.ty, 48 - 20);
    EXPECT_TRUE(digit().empty());
    env.frames(42, DT); // 0.656 s
    EXPECT_TRUE(digit().empty());
    env.frames(1, DT); // 0.672 s
    ASSERT_EQ(digit().size(), 1u);
    ASSERT_TRUE(digit()[0].quad);
    EXPECT_EQ(digit()[0].quad->x, 0);
    EXPECT_EQ(digit()[0].transform.tx, 48);
    // Not over a move, nor while hidden.
    g.state = bareState(StateName::waiting);
    EXPECT_TRUE(balloon().empty());
    // The state and later the visibility are put back before time goes on. No frame runs in
    // between, so the balloon's clock still stands at 43 frames.
    g.state = bareState(StateName::idle);
    g.visible = false;
    EXPECT_TRUE(balloon().empty());
    EXPECT_TRUE(env.drawsOf("gemeater.png").empty());
    g.visible = true;
    env.frames(27, DT); // 1.094 s
    EXPECT_EQ(balloon().size(), 1u);
    // 43 + 27 + 1 = 71 frames, or 1.109 s. The balloon is dropped altogether while the gem eater
    // goes on being drawn.
    env.frames(1, DT); // 1.109 s
    EXPECT_FALSE(g.balloon);
    EXPECT_TRUE(balloon().empty());
    EXPECT_EQ(env.drawsOf("gemeater.png").size(), 1u);
  }
}

TEST(GemEater, DrawsItsPictureInItsCellsWindow) {
  RaceEnv env;
  Board& b = *env.board;
  b.setDrawScale(3);
  GemEater& g = env.add<GemEater>(3, 3);
  env.frames(1, 0);
  const auto drawn = env.drawsOf("gemeater.png");
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].transform.ty, 48 - 7);
  ASSERT_TRUE(drawn[0].state.scissor);
  // The scissor is in scaled units and the transform is not: the same top edge is 41 in the
  // transform and 41 * 3 = 123 here. The height of 60 is likewise 20 before scaling.
  EXPECT_EQ(drawn[0].state.scissor->y, (48 - 7) * 3);
  EXPECT_EQ(drawn[0].state.scissor->h, 60);
  g.noScissor = true; // carried off by an eye
  EXPECT_FALSE(env.drawsOf("gemeater.png")[0].state.scissor);
}

} // namespace

// The zombie with the game's own pieces around it: a real jar crushing it,
// a door it walks into, and boards caught with zombies mid-turn that copy
// whole and play on alike.
#include "agents/exits_fixture.h"

#include "agents/acid.h"
#include "agents/button.h"
#include "agents/door.h"
#include "agents/jar.h"
#include "agents/monsters/zombie.h"
#include "agents/nothing.h"
#include "boards/dump.h"
#include "states/abouttomovestate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

constexpr double DT = 1.0 / 64;

struct Env : ExitEnv {
  Env() : ExitEnv(8, 6) {}
  Zombie& zombie(int x, int y) {
    const PieceId id = board->addObject(std::make_unique<Zombie>(x, y, *board));
    return *board->as<Zombie>(id);
  }
  int count(const std::string& line) const { return int(std::count(log.begin(), log.end(), line)); }
};

TEST(ZombieWithPieces, ARealJarCrushesItThroughEnterAndThroughStep) {
  for (bool viaEnter : {true, false}) {
    SCOPED_TRACE(viaEnter ? "enter" : "step");
    Env env;
    Board& b = *env.board;
    Zombie& z = env.zombie(3, 3);
    z.walkblock = monster::block(b, 3, 4);
    const PieceId claim = *z.walkblock;
    const PieceId jar = b.addObject(std::make_unique<Jar>(2, 3));
    env.audio->clearCalls();
    if (viaEnter) {
      EXPECT_EQ(z.enter(b, jar, ReportDeath{DeathMode::acid}), MoveOutcome::Started);
    } else {
      // The jar has come onto the zombie's cell.
      b.piece(jar).x = 3;
      EXPECT_FALSE(z.step(b, jar, std::nullopt));
    }
    EXPECT_EQ(b.piece(jar).state->name, StateName::jumping);
    env.frames(int(0.25 * 64) + 2);
    EXPECT_FALSE(b.isOnBoard(z.id));
    EXPECT_TRUE(z.isDead);
    EXPECT_FALSE(b.isOnBoard(claim)) << "its claim goes with it";
    EXPECT_EQ(std::pair(b.piece(jar).x, b.piece(jar).y), std::pair(3.0, 3.0));
    EXPECT_EQ(b.piece(jar).state->name, StateName::idle);
    EXPECT_EQ(env.count("shake 1"), 1);
    EXPECT_EQ(env.played(), std::vector<std::string>{"jar_attack"});
    // Only the enter carries the mover's completion.
    EXPECT_EQ(env.count("death acid"), viaEnter ? 1 : 0);
    EXPECT_EQ(env.count("death eaten") + env.count("death suicide"), 0);
  }
}

TEST(ZombieWithPieces, WalkingUpIntoAnOpenDoorLeavesTheStageUnwon) {
  Env env;
  Board& b = *env.board;
  const PieceId door = b.addObject(std::make_unique<Door>(4, 1, 1));
  Zombie& z = env.zombie(4, 2);
  z.dir = Dir::up;
  monster::moveto(b, z, 0, -1);
  EXPECT_EQ(z.state->name, StateName::moving);
  env.frames(64 * 3);
  EXPECT_EQ(std::pair(z.x, z.y), std::pair(4.0, 1.0));
  EXPECT_EQ(z.state->name, StateName::idle);
  EXPECT_EQ(env.timed.wins, 0);
  EXPECT_NE(b.piece(door).state->name, StateName::opening);
}

// Two readings kept as they stand: the attack's jump runs no leave hooks, so
// a button it jumps off stays pressed; and a victim taken off the board mid-
// meal is taken off again at the end, which changes nothing.
TEST(ZombieWithPieces, AnAttackFromAButtonKeepsItPressedAndAVictimGoneMidMealIsNoFault) {
  Env env;
  Board& b = *env.board;
  const PieceId button = b.addObject(std::make_unique<FloorButton>(3, 3, 1));
  Zombie& z = env.zombie(3, 3);
  b.piece(button).step(b, z.id, std::nullopt);
  ASSERT_TRUE(b.as<FloorButton>(button)->pressed);
  Zombie& victim = env.zombie(4, 3);
  z.attack(victim.id, std::nullopt);
  env.frames(int(0.25 * 64) + 2);
  ASSERT_EQ(z.state->name, StateName::eating);
  EXPECT_TRUE(b.as<FloorButton>(button)->pressed);
  EXPECT_TRUE(victim.underAttack);

  b.removeObject(victim.id); // fallen, say, while eaten
  EXPECT_TRUE(victim.isDead);
  const size_t onBoard = b.objects().size();
  env.frames(64);
  EXPECT_EQ(z.state->name, StateName::idle);
  EXPECT_EQ(z.dir, Dir::down);
  EXPECT_EQ(b.objects().size(), onBoard);
  EXPECT_FALSE(b.isOnBoard(victim.id));
}

// Boards caught with a zombie in each moment of a turn: the copy holds the
// same pieces, every id in it resolves in it, and both play on alike.
TEST(ZombieWithPieces, ABoardCaughtMidTurnCopiesWholeAndPlaysOnAlike) {
  struct Row {
    const char* what;
    int heroX; // the hero stands in the zombie's row
    // Sets the moment up; the seconds to play before the copy is taken.
    std::function<void(Env&, Zombie&, PieceId hero)> setUp;
    double before;
    // What the zombie has become by the end, in the copy.
    std::function<void(Board&, const Zombie&)> after;
  };
  const Row rows[] = {
      {"mid-walk with a claim", 5,
       [](Env& env, Zombie& z, PieceId) {
         z.walkblock = monster::block(*env.board, 3, 2);
         z.dir = Dir::right;
         monster::moveto(*env.board, z, 1, 0);
       },
       0.15,
       [](Board& b, const Zombie& z) {
         EXPECT_EQ(std::pair(z.x, z.y), std::pair(3.0, 2.0));
         EXPECT_EQ(z.state->name, StateName::idle);
         // The copy's claim is its own, still standing until the turn ends.
         ASSERT_TRUE(z.walkblock);
         EXPECT_TRUE(b.isOnBoard(*z.walkblock));
         EXPECT_EQ(b.piece(*z.walkblock).board, &b);
       }},
      {"about to move", 5,
       [](Env& env, Zombie& z, PieceId) {
         z.reaction = 1;
         const std::optional<MonsterReaction> r = z.react();
         ASSERT_TRUE(r);
         z.walkblock = monster::block(*env.board, int(z.x) + r->offsetX, int(z.y) + r->offsetY);
         z.state = std::make_shared<AboutToMoveState>(*r, 0.1, 0.2);
       },
       0.05,
       [](Board&, const Zombie& z) {
         EXPECT_EQ(std::pair(z.x, z.y), std::pair(3.0, 2.0));
         EXPECT_EQ(z.state->name, StateName::idle);
       }},
      {"eating the hero, who lies under it", 3,
       [](Env&, Zombie& z, PieceId hero) { z.attack(hero, std::nullopt); }, 0.3,
       [](Board& b, const Zombie& z) {
         EXPECT_EQ(z.state->name, StateName::eating);
         ASSERT_TRUE(z.attacking);
         EXPECT_EQ(b.piece(*z.attacking).state->name, StateName::lying);
       }},
      {"melting in an acid pool", 5,
       [](Env& env, Zombie& z, PieceId) {
         env.board->addObject(std::make_unique<AcidPool>(3, 2));
         z.dir = Dir::right;
         monster::moveto(*env.board, z, 1, 0);
       },
       0.8, // the walk, then half the melt
       [](Board& b, const Zombie& z) {
         EXPECT_FALSE(b.isOnBoard(z.id));
         EXPECT_TRUE(z.isDead);
         EXPECT_TRUE(b.getObjectsOfType(PieceType::acid).empty());
         EXPECT_TRUE(b.getColl(3, 2).isFree());
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Env env;
    Board& b = *env.board;
    Zombie& z = env.zombie(2, 2);
    const PieceId hero = env.hero("tim", row.heroX, 2);
    row.setUp(env, z, hero);
    env.frames(int(row.before / DT));

    TimerStage copyStage(&env.log);
    copyStage.randoms = env.timed.randoms;
    copyStage.timers = env.timed.timers;
    std::unique_ptr<Board> copy = b.clone(copyStage);
    copyStage.board = copy.get();
    ASSERT_EQ(copy->dump(), b.dump());
    std::vector<PieceId> refs;
    copy->refs(refs);
    for (PieceId id : refs)
      EXPECT_TRUE(copy->resolves(id)) << Dump::id(id);

    for (int f = 0; f < 64 * 2; ++f) {
      env.timed.frame(DT);
      copyStage.frame(DT);
      ASSERT_EQ(copy->dump(), b.dump()) << "frame " << f;
    }
    const Zombie& copied = *copy->as<Zombie>(z.id);
    EXPECT_NE(&copied, &z);
    row.after(*copy, copied);
  }
}

} // namespace

// What the slime, the flying eye and the gem eater share: leaving the board
// for any reason, what an arrival on their cell does, and how stage
// construction makes them.
#include "races_fixture.h"

#include "agents/monsters/fleye.h"
#include "agents/monsters/gemeater.h"
#include "agents/monsters/slime.h"
#include "agents/monsters/zombie.h"
#include "boards/dump.h"
#include "boards/makers.h"
#include "game.h"
#include "states/fallingstate.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

enum class Race { slime, fleye, gemeater };
const Race RACES[] = {Race::slime, Race::fleye, Race::gemeater};

const char* raceName(Race r) {
  switch (r) {
  case Race::slime:
    return "slime";
  case Race::fleye:
    return "fleye";
  case Race::gemeater:
    return "gemeater";
  }
  return "";
}

// The gem eater leaves the switch and is made by the last return, so the function returns a
// monster on every path.
Monster& addRace(RaceEnv& env, Race r, int x, int y) {
  switch (r) {
  case Race::slime:
    return env.add<Slime>(x, y);
  case Race::fleye:
    return env.add<Fleye>(x, y);
  case Race::gemeater:
    break;
  }
  return env.add<GemEater>(x, y);
}

// A jar or a monster arriving: its attack only logs.
class Arriver : public Piece {
public:
  Arriver(Log* log, PieceType t, int cx, int cy) : log(log) {
    type = t;
    x = cx;
    y = cy;
  }
  Log* log;
  void update(double) override {}
  void draw(int, int, double) override {}
  Hooks hooks() const override { return {Hook::Attack}; }

protected:
  // The copy keeps the same log pointer, so an arriver on a cloned board would report to the same
  // log.
  std::unique_ptr<Piece> cloneImpl() const override { return std::make_unique<Arriver>(*this); }
  // The continuation is dropped without being run, so whatever waits for this attack to end is
  // never told.
  void doAttack(PieceId target, std::optional<Continuation>) override {
    log->push_back("attacked " + Dump::id(target));
  }
};

// Runs every race against every cause, twelve worlds in all. The claim and the dead flag must come
// out the same whichever code took the monster away, because the causes reach the removal by quite
// different paths.
TEST(Races, LeavingTheBoardForAnyCauseGivesUpTheClaimAndCountsAsDead) {
  struct Cause {
    const char* what;
    std::function<void(RaceEnv&, Monster&)> take;
  };
  const std::vector<Cause> causes = {
      {"eaten by a zombie",
       [](RaceEnv& env, Monster& m) {
         // The zombie stands one cell to the left and is told to attack, so the test doesn't
         // depend on its choosing this target in a turn.
         Zombie& z = env.add<Zombie>(int(m.x) - 1, int(m.y));
         z.attack(m.id, std::nullopt);
         // At most 128 frames, or 2 s; until also returns when the limit runs out, so the check
         // after the cause is what catches a meal that never ended.
         env.until([&] { return !env.board->isOnBoard(m.id); }, 128);
       }},
      {"fallen through a trapdoor",
       [](RaceEnv& env, Monster& m) {
         drop(m);
         env.until([&] { return !env.board->isOnBoard(m.id); }, 64);
       }},
      {"carried off by a flying eye",
       [](RaceEnv& env, Monster& m) {
         Fleye& eye = env.add<Fleye>(int(m.x), int(m.y) - 1);
         env.stage.randoms.assign(400, 0.5);
         eye.attack(m.id, std::nullopt);
         env.until([&] { return !env.board->isOnBoard(m.id); }, 128);
       }},
      {"cleared with a wave", [](RaceEnv& env, Monster& m) { env.board->removeObject(m.id); }},
  };
  for (Race race : RACES)
    for (const Cause& cause : causes) {
      SCOPED_TRACE(std::string(raceName(race)) + ", " + cause.what);
      RaceEnv env;
      Monster& m = addRace(env, race, 3, 3);
      // The claim is on the cell below, apart from the monster's own cell, so its release is seen
      // separately from the monster's leaving.
      const PieceId claim = monster::block(*env.board, 3, 4);
      m.walkblock = claim;
      cause.take(env, m);
      EXPECT_FALSE(env.board->isOnBoard(m.id));
      EXPECT_TRUE(m.isDead);
      EXPECT_FALSE(m.walkblock);
      EXPECT_FALSE(env.board->isOnBoard(claim));
      // The victims here are monsters, so neither way of being taken may be reported to the stage
      // as the death of a hero.
      EXPECT_EQ(env.count("death eaten") + env.count("death carrying"), 0) << "no hero died";
    }
}

// Covers the three outcomes of a meeting: an arriving hero is attacked by the race, an arriving
// monster attacks the race, and with a jar neither side attacks and the race stays idle.
TEST(Races, WhoAttacksWhomWhenAPieceArrivesOnTheCell) {
  for (Race race : RACES)
    for (PieceType arriver : {PieceType::character, PieceType::monster, PieceType::jar}) {
      SCOPED_TRACE(std::string(raceName(race)) + " met by " + typeName(arriver));
      RaceEnv env;
      Board& b = *env.board;
      Monster& m = addRace(env, race, 3, 3);
      const PieceId a = arriver == PieceType::character
                            ? env.hero("tim", 3, 3)
                            : b.addObject(std::make_unique<Arriver>(&env.log, arriver, 3, 3));
      // The result is false for each pairing, including those where an attack begins.
      EXPECT_FALSE(m.step(b, a, std::nullopt));
      const bool monsterAttacks = arriver == PieceType::monster;
      EXPECT_EQ(env.count("attacked " + Dump::id(m.id)), monsterAttacks ? 1 : 0);
      const bool raceAttacks = arriver == PieceType::character;
      EXPECT_EQ(m.state->name != StateName::idle, raceAttacks) << stateText(m.state->name);
      if (raceAttacks) {
        // The gem eater's attack starts as a jump, so its state differs from that of the other two
        // although it attacks on the same occasion.
        EXPECT_EQ(m.state->name, race == Race::gemeater ? StateName::jumping : StateName::attacking);
      }
    }
}

TEST(Races, AHeroBeltedOntoASlimeOrAGemEaterDiesOnce) {
  // The stage's visit reports "eaten" when the ride ends on the monster's
  // cell, as the stage does (the life is then gone); the monster's own
  // report at the end of its attack is dropped.
  for (Race race : {Race::slime, Race::gemeater}) {
    SCOPED_TRACE(raceName(race));
    RaceEnv env;
    Board& b = *env.board;
    env.stage.probe = [&] { env.stage.lives = 0; };
    Monster& m = addRace(env, race, 3, 3);
    const PieceId tim = env.hero("tim", 3, 3);
    // The step already starts an attack on the hero, as in the meeting test above. The direct
    // attack right after it is a second one on the same victim, and the two together must still
    // leave a single report.
    m.step(b, tim, std::nullopt);
    m.attack(tim, std::nullopt);
    env.stage.onDeath(DeathMode::eaten);
    // 128 frames are 2 s, time enough for the attack to run out and for a second report to reach
    // the log.
    env.frames(128, DT);
    EXPECT_FALSE(b.isOnBoard(tim));
    EXPECT_EQ(env.count("death eaten"), 1);
  }
}

TEST(Races, ConstructionMakesEachRaceInPhaseWithItsInitiativeAndAwardsItsMeeting) {
  struct Row {
    Race race;
    const char* award; // none for the gem eater
  };
  for (Row row :
       {Row{Race::slime, "MET_SLIME"}, Row{Race::fleye, "MET_FLEYE"}, Row{Race::gemeater, nullptr}}) {
    SCOPED_TRACE(raceName(row.race));
    RaceEnv env;
    Board& b = *env.board;
    // The achievements live in the global game and outlast a test's world, so the three are erased
    // before the maker runs.
    for (const char* a : {"MET_SLIME", "MET_FLEYE", "MET_ZOMBIE"})
      game.achievements.erase(a);
    MakeArgs args(b, 3, 2);
    args.name = raceName(row.race);
    // The cell's running number on a board 8 wide: x 3 plus y 2 times 8 gives 19, which is the
    // initiative expected below.
    args.number = 3 + 2 * 8;
    const Made made = gameMakers()[Slot::monster](args);
    ASSERT_TRUE(std::holds_alternative<PieceId>(made));
    Monster& m = *b.as<Monster>(std::get<PieceId>(made));
    EXPECT_TRUE(b.isOnBoard(m.id));
    EXPECT_EQ(m.race, raceName(row.race));
    EXPECT_EQ(m.initiative, 19);
    EXPECT_EQ(m.reaction, 3);
    EXPECT_EQ(m.dir, Dir::down);
    EXPECT_EQ(m.state->name, StateName::idle);
    switch (row.race) {
    case Race::slime: {
      const auto& s = static_cast<Slime&>(m);
      // Frames count from 1 and the phase wraps at each animation's length, so initiative 19
      // starts the 5-frame idle at 1 + 4 = 5, the 15-frame ready at 1 + 4 = 5 and the 4-frame melt
      // at 1 + 3 = 4.
      EXPECT_EQ(s.animations.idle.position(), 1 + 19 % 5);
      EXPECT_EQ(s.animations.ready.position(), 1 + 19 % 15);
      EXPECT_EQ(s.animations.goingdown.position(), 1 + 19 % 4);
      EXPECT_EQ(m.layer, 4);
      break;
    }
    case Race::fleye: {
      const auto& e = static_cast<Fleye&>(m);
      // With 6 frames the same rule gives 1 + 1 = 2.
      EXPECT_EQ(e.animations.idle[size_t(Dir::left)].position(), 1 + 19 % 6);
      EXPECT_EQ(e.animations.carrying.position(), 1 + 19 % 6);
      EXPECT_EQ(m.layer, 6);
      EXPECT_EQ(m.offY, -12);
      EXPECT_TRUE(m.fly);
      break;
    }
    case Race::gemeater: {
      const auto& g = static_cast<GemEater&>(m);
      ASSERT_TRUE(g.balloon);
      EXPECT_EQ(g.balloon->animation.position(), 1) << "the balloon is no animation of its phase";
      EXPECT_EQ(m.movestate, Monster::MoveState::jump);
      break;
    }
    }
    for (const char* a : {"MET_SLIME", "MET_FLEYE", "MET_ZOMBIE"}) {
      // The gem eater's award is null, which makes this false for all three names: meeting it must
      // award nothing.
      const bool want = row.award && std::string(a) == row.award;
      EXPECT_EQ(game.achievements.count(a) > 0, want) << a;
    }
    // A board's copy makes no monster and awards nothing.
    game.achievements.clear();
    RecStage other(&env.log);
    const std::unique_ptr<Board> copy = b.clone(other);
    EXPECT_TRUE(game.achievements.empty());
  }
  RaceEnv env;
  MakeArgs args(*env.board, 2, 2);
  args.name = "dragon";
  // An unknown race name comes back as an error in the variant, not as a piece.
  EXPECT_TRUE(std::holds_alternative<MakeError>(gameMakers()[Slot::monster](args)));
}

} // namespace

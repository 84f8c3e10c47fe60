// Real zombies played through the stage screen: two of them after one
// cell, the order their steps start in, the claims gone after the turn;
// what a button, a trapdoor, a belt and an acid pool do to a zombie walking
// onto them; the hero eaten once, beside a zombie or brought onto it by a
// belt or a teleporter; a jar brought onto one crushing it; and the award
// made on every creation.
#include "stage_fixture.h"
#include "support/stage_env.h"

#include "agents/acid.h"
#include "agents/button.h"
#include "agents/hatch.h"
#include "agents/monsters/zombie.h"
#include "agents/nothing.h"
#include "data.h"
#include "game.h"
#include "seams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

struct RecordingIntegration : Integration {
  void award(const std::string& id) override { sent.push_back(id); }
  void update() override {}
  void shutdown() override {}
  std::vector<std::string> sent;
};

std::vector<Zombie*> zombiesOf(Board& board) {
  std::vector<Zombie*> out;
  for (PieceId id : board.getObjectsOfType(PieceType::monster))
    if (Zombie* z = board.as<Zombie>(id)) out.push_back(z);
  return out;
}

// The blocking placeholders on the board: the turn's claims.
std::vector<std::pair<double, double>> claims(Board& board) {
  std::vector<std::pair<double, double>> out;
  for (PieceId id : board.getObjectsOfType(PieceType::nothing))
    if (const Blocker* b = board.as<Blocker>(id); b && b->block) out.emplace_back(b->x, b->y);
  return out;
}

std::pair<double, double> cell(const Piece& p) { return {p.x, p.y}; }

// The sounds of the list, in the order they played.
std::vector<std::string> only(const std::vector<std::string>& played, const std::vector<std::string>& names) {
  std::vector<std::string> out;
  for (const std::string& p : played)
    if (std::find(names.begin(), names.end(), p) != names.end()) out.push_back(p);
  return out;
}

class ZombieStage : public StageTest {
protected:
  // Holds the key until the screen takes the move, then lets go; each frame
  // is shown to `watch`.
  testing::AssertionResult take(
      GameScreen& s, const std::string& key, const std::function<void()>& watch = [] {}) {
    const long asked = s.movesAsked;
    driver->hold(key);
    testing::AssertionResult taken = driver->until(
        [&] {
          watch();
          return s.movesAsked > asked;
        },
        1, "the move");
    driver->release(key);
    return taken;
  }
  // The same, then the frames until the monsters' turn is over.
  testing::AssertionResult move(
      GameScreen& s, const std::string& key, const std::function<void()>& watch = [] {}) {
    testing::AssertionResult taken = take(s, key, watch);
    if (!taken) return taken;
    return driver->until(
        [&] {
          watch();
          return s.heroIdle() && !s.turnRunning();
        },
        4, "the turn's end");
  }
  // The stage's first zombie, set to act after the next counted move.
  static Zombie& actingNext(GameScreen& s) {
    Zombie& z = *zombiesOf(*s.stageBoard).at(0);
    z.reaction = 1;
    return z;
  }
  long frameNow() const { return long(std::lround(driver->time() / driver->dt)); }
};

TEST_F(ZombieStage, TwoZombiesAfterOneCellTheFirstInBoardOrderTakesIt) {
  struct Row {
    const char* what;
    const char* address;
    // Where the second zombie in board order ends and whether it claimed.
    std::pair<double, double> second;
    bool secondMoves;
  };
  const Row rows[] = {
      {"the second goes round", "4-3-1", {5, 2}, true},
      {"the second, walled in but for that cell, waits", "4-3-2", {4, 2}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    auto s = start(row.address);
    ASSERT_TRUE(s);
    Board& board = *s->stageBoard;
    const std::vector<Zombie*> zs = zombiesOf(board);
    ASSERT_EQ(zs.size(), 2u);
    Zombie& first = *zs[0];
    Zombie& second = *zs[1];
    ASSERT_EQ(cell(first), std::pair(3.0, 3.0));
    ASSERT_EQ(cell(second), std::pair(4.0, 2.0));
    first.reaction = second.reaction = 1; // both act on this move
    std::vector<std::pair<double, double>> claimed;
    std::map<const Zombie*, long> started;
    auto watch = [&] {
      if (claimed.empty() && s->turnRunning()) claimed = claims(board);
      for (const Zombie* z : {&first, &second})
        if (!started.count(z) && z->state->name == StateName::moving) started[z] = frameNow();
    };
    ASSERT_TRUE(move(*s, "w", watch)); // the hero up to (5, 3)

    std::vector<std::pair<double, double>> want = {{4, 3}};
    if (row.secondMoves) want.push_back({5, 2});
    EXPECT_EQ(claimed, want);
    EXPECT_EQ(cell(first), std::pair(4.0, 3.0));
    EXPECT_EQ(cell(second), row.second);
    EXPECT_EQ(second.reaction, 3);
    ASSERT_TRUE(started.count(&first));
    if (row.secondMoves) {
      // The second stands a row higher: its initiative is smaller, so it
      // starts first and the first in board order 0.1 s after.
      ASSERT_TRUE(started.count(&second));
      EXPECT_EQ(started[&first] - started[&second], 6);
    } else {
      EXPECT_FALSE(started.count(&second));
    }
    EXPECT_TRUE(claims(board).empty());
    EXPECT_FALSE(first.walkblock || second.walkblock);
    EXPECT_EQ(first.state->name, StateName::idle);
    EXPECT_EQ(second.state->name, StateName::idle);
    // The turn is over and the next move is the hero's.
    EXPECT_EQ(s->stageBoard->piece(s->controlled).state->name, StateName::idle);
    ASSERT_TRUE(move(*s, "d"));
    EXPECT_EQ(cell(s->stageBoard->piece(s->controlled)), std::pair(6.0, 3.0));
  }
}

TEST_F(ZombieStage, AZombiePressesAButtonOnArrivalAndReleasesItOnLeaving) {
  auto s = start("4-3-3");
  ASSERT_TRUE(s);
  Board& board = *s->stageBoard;
  Zombie& z = actingNext(*s);
  const FloorButton& button = *board.as<FloorButton>(board.getObjectsOfType(PieceType::button).at(0));
  const Hatch& hatch = *board.as<Hatch>(board.getObjectsOfType(PieceType::device).at(0));
  ASSERT_EQ(hatch.picture(), StateName::open);
  driver->played();
  bool pressedWhileWalking = false;
  ASSERT_TRUE(
      move(*s, "s", [&] { pressedWhileWalking |= z.state->name == StateName::moving && button.pressed; }));
  EXPECT_EQ(cell(z), std::pair(3.0, 2.0));
  EXPECT_FALSE(pressedWhileWalking) << "pressed only once the step is over";
  EXPECT_TRUE(button.pressed);
  EXPECT_EQ(only(driver->played(), {"button", "hatchclose", "hatchopen"}),
            (std::vector<std::string>{"button", "hatchclose"}));
  driver->run(0.5);
  EXPECT_EQ(hatch.picture(), StateName::closed);

  // Off toward the hero, now above its row: the button is let go at once.
  z.reaction = 1;
  bool pressedOnLeaving = true;
  ASSERT_TRUE(move(*s, "w", [&] {
    if (z.state->name == StateName::moving) pressedOnLeaving &= button.pressed;
  }));
  EXPECT_EQ(cell(z), std::pair(3.0, 1.0));
  EXPECT_FALSE(pressedOnLeaving);
  EXPECT_FALSE(button.pressed);
  driver->run(0.5);
  EXPECT_EQ(hatch.picture(), StateName::open);
  EXPECT_TRUE(claims(board).empty());
}

// A piece the zombie steps onto takes it on: the hero waits until it is
// done, and no claim is left.
TEST_F(ZombieStage, ATrapdoorDropsAZombieAndABeltCarriesItOnWhileTheHeroWaits) {
  struct Row {
    const char* what;
    const char* address;
    StateName takenOn;
    bool falls; // else it ends a cell past the belt
  };
  const Row rows[] = {
      {"an open trapdoor", "4-3-4", StateName::falling, true},
      {"a belt to the right", "4-3-6", StateName::sliding, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    auto s = start(row.address);
    ASSERT_TRUE(s);
    Board& board = *s->stageBoard;
    Zombie& z = actingNext(*s);
    const Piece& hero = board.piece(s->controlled);
    bool takenOn = false, heroWaited = true;
    ASSERT_TRUE(move(*s, "s", [&] {
      if (z.state->name != row.takenOn) return;
      takenOn = true;
      heroWaited &= hero.state->name == StateName::waiting;
    }));
    EXPECT_TRUE(takenOn);
    EXPECT_TRUE(heroWaited);
    EXPECT_EQ(z.isDead, row.falls);
    EXPECT_EQ(board.isOnBoard(z.id), !row.falls);
    if (!row.falls) {
      EXPECT_EQ(cell(z), std::pair(4.0, 2.0));
      EXPECT_EQ(z.state->name, StateName::idle);
    }
    EXPECT_TRUE(claims(board).empty());
    EXPECT_EQ(s->outcome.kind, StageOutcome::Kind::none);
    // The next move is the hero's.
    ASSERT_TRUE(move(*s, "d"));
    EXPECT_EQ(cell(hero), std::pair(6.0, 2.0));
  }
}

TEST_F(ZombieStage, AZombieMeltsInAnAcidPoolAndLeavesOnlyItsParticles) {
  auto s = start("4-3-5");
  ASSERT_TRUE(s);
  Board& board = *s->stageBoard;
  Zombie& z = actingNext(*s);
  const PieceId pool = board.addObject(std::make_unique<AcidPool>(3, 2));
  const Piece& hero = board.piece(s->controlled);
  double meltStarted = -1, meltEnded = -1;
  ASSERT_TRUE(move(*s, "s", [&] {
    if (meltStarted < 0 && z.state->name == StateName::done) {
      meltStarted = driver->time();
      EXPECT_FALSE(z.visible);
      EXPECT_EQ(cell(z), std::pair(3.0, 2.0));
    }
    if (meltEnded < 0 && z.isDead) {
      meltEnded = driver->time();
      EXPECT_EQ(hero.state->name, StateName::waiting) << "the hero waits out the melt";
    }
  }));
  ASSERT_GE(meltStarted, 0);
  ASSERT_GE(meltEnded, 0);
  EXPECT_NEAR(meltEnded - meltStarted, 1, 2 * driver->dt);
  EXPECT_FALSE(board.isOnBoard(z.id));
  EXPECT_FALSE(board.isOnBoard(pool));
  const std::vector<PieceId> left = board.getObjects(3, 2);
  ASSERT_EQ(left.size(), 1u);
  const Blocker* holder = board.as<Blocker>(left[0]);
  ASSERT_TRUE(holder);
  EXPECT_FALSE(holder->block);
  EXPECT_TRUE(holder->emitter);
  EXPECT_TRUE(board.getColl(3, 2).isFree());
  EXPECT_TRUE(claims(board).empty());
  EXPECT_EQ(s->outcome.kind, StageOutcome::Kind::none);
}

// What the zombie does to the hero decides the stage: one death, whichever
// piece brought the two together.
TEST_F(ZombieStage, BesideItOrBroughtOntoItByABeltOrATeleporterTheZombieEatsTheHeroOnce) {
  struct Row {
    const char* what;
    const char* address;
    std::vector<std::string> keys; // the last brings them together
    size_t actsFrom;               // the zombie acts on the moves from this one
    std::pair<double, double> meal;
    Dir facing; // on one cell, "down"
    // Who reports the death: the stage's visit of the cell the ride ends
    // on, while the zombie is still jumping; else the zombie, eating.
    StateName reportedWhile;
  };
  const Row rows[] = {
      {"the hero walks up beside a zombie", "4-3-5", {"s", "a"}, 0, {4, 2}, Dir::right, StateName::eating},
      {"a zombie carried onto the hero", "4-3-6", {"a", "s"}, 1, {4, 2}, Dir::down, StateName::eating},
      {"the hero carried onto a zombie", "4-3-8", {"d"}, 1, {4, 2}, Dir::down, StateName::jumping},
      {"the hero teleported onto a zombie's pad",
       "4-3-9",
       {"w", "w"},
       2,
       {6, 2},
       Dir::down,
       StateName::eating},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    auto s = start(row.address);
    ASSERT_TRUE(s);
    Board& board = *s->stageBoard;
    Zombie& z = *zombiesOf(board).at(0);
    const PieceId hero = s->controlled;
    for (size_t i = 0; i + 1 < row.keys.size(); ++i) {
      if (i >= row.actsFrom) z.reaction = 1;
      ASSERT_TRUE(move(*s, row.keys[i]));
    }
    ASSERT_EQ(z.state->name, StateName::idle);
    if (row.keys.size() - 1 >= row.actsFrom) z.reaction = 1;
    driver->played();
    ASSERT_TRUE(take(*s, row.keys.back()));
    std::vector<std::string> sounds;
    std::optional<StateName> reportedWhile;
    ASSERT_TRUE(driver->until(
        [&] {
          for (const std::string& played : driver->played())
            sounds.push_back(played);
          if (!reportedWhile && s->outcome.kind != StageOutcome::Kind::none) reportedWhile = z.state->name;
          return driver->stage() != s;
        },
        6, "the stage built again"));
    EXPECT_EQ(reportedWhile, row.reportedWhile);
    EXPECT_EQ(s->outcome.kind, StageOutcome::Kind::death);
    EXPECT_EQ(s->outcome.mode, std::optional(DeathMode::eaten));
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "defeat"), 1);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "zombieattack"), 1);
    // It bites on until the stage is built again.
    EXPECT_GT(std::count(sounds.begin(), sounds.end(), "zombiebite"), 5);
    EXPECT_EQ(z.state->name, StateName::eating);
    EXPECT_EQ(z.attacking, std::optional(hero));
    EXPECT_EQ(board.piece(hero).state->name, StateName::lying);
    EXPECT_EQ(cell(z), row.meal);
    EXPECT_EQ(z.dir, row.facing);
    EXPECT_EQ(cell(board.piece(hero)), row.meal);
  }
}

TEST_F(ZombieStage, AJarBroughtOntoAZombieByABeltOrATeleporterCrushesIt) {
  struct Row {
    const char* what;
    const char* address;
    std::vector<std::string> keys; // pushes; the last brings the jar there
    std::pair<double, double> zombie;
  };
  const Row rows[] = {
      {"carried by a belt", "4-3-7", {"d"}, {4, 2}},
      {"sent through a teleporter onto its pad", "4-3-10", {"w", "w"}, {6, 2}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    auto s = start(row.address);
    ASSERT_TRUE(s);
    Board& board = *s->stageBoard;
    Zombie& z = *zombiesOf(board).at(0);
    const PieceId jar = board.getObjectsOfType(PieceType::jar).at(0);
    ASSERT_EQ(cell(z), row.zombie);
    driver->played();
    for (const std::string& key : row.keys)
      ASSERT_TRUE(move(*s, key));
    // Through a teleporter the hero is let go as the jar comes out, before
    // it lands on the zombie.
    ASSERT_TRUE(
        driver->until([&] { return board.piece(jar).state->name == StateName::idle; }, 1, "the crush"));
    EXPECT_TRUE(z.isDead);
    EXPECT_FALSE(board.isOnBoard(z.id));
    ASSERT_TRUE(board.isOnBoard(jar));
    EXPECT_EQ(cell(board.piece(jar)), row.zombie);
    EXPECT_EQ(only(driver->played(), {"jarattack", "zombieattack", "defeat"}),
              std::vector<std::string>{"jarattack"});
    EXPECT_EQ(s->outcome.kind, StageOutcome::Kind::none);
    EXPECT_TRUE(claims(board).empty());
    EXPECT_EQ(board.piece(s->controlled).state->name, StateName::idle);
  }
}

TEST_F(ZombieStage, MeetingAZombieIsAwardedOnEveryCreationAndNotForACopy) {
  auto integration = std::make_shared<RecordingIntegration>();
  game.integration = integration;
  const std::vector<std::string> once = {"MET_ZOMBIE"}, twice = {"MET_ZOMBIE", "MET_ZOMBIE"},
                                 thrice = {"MET_ZOMBIE", "MET_ZOMBIE", "MET_ZOMBIE"};
  ASSERT_TRUE(integration->sent.empty());
  auto s = start("4-3-5");
  ASSERT_TRUE(s);
  EXPECT_EQ(integration->sent, once);
  EXPECT_TRUE(Data.isSet("achievement-MET_ZOMBIE"));

  s->retry();
  ASSERT_TRUE(driver->until([&] { return driver->stage() && driver->stage() != s; }, 3, "the retry"));
  auto again = driver->stage();
  EXPECT_EQ(integration->sent, twice);

  ASSERT_FALSE(make(*again->stageBoard, "zombie", 6, 4).error);
  EXPECT_EQ(integration->sent, thrice);

  RecStage owner(&log);
  const std::unique_ptr<Board> copy = again->stageBoard->clone(owner);
  EXPECT_EQ(zombiesOf(*copy).size(), 2u);
  EXPECT_EQ(integration->sent, thrice);

  // One save flag for all of them.
  std::vector<std::string> achievementKeys;
  for (const std::string& key : Data.keys())
    if (key.rfind("achievement-", 0) == 0) achievementKeys.push_back(key);
  EXPECT_EQ(achievementKeys, (std::vector<std::string>{"achievement-MET_ZOMBIE"}));
  game.integration.reset();
}

} // namespace

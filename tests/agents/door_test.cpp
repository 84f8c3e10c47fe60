// The exits: who a door lets through and what it does to them, the exit
// sequence's timeline through to the stage's win, the passage, the shake and
// the unlocking with its explosion.
#include "exits_fixture.h"

#include "agents/door.h"
#include "agents/emitter.h"
#include "agents/passage.h"
#include "boards/makers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

std::string stateOf(const Piece& p) { return p.state ? std::string(stateText(p.state->name)) : "-"; }

struct DoorEnv : ExitEnv {
  PieceId doorId, heroId;
  DoorEnv(bool locked = false) {
    doorId = board->addObject(std::make_unique<Door>(3, 2, 1));
    door().locked = locked;
    heroId = hero("tim", 3, 3);
    clearSounds();
  }
  Door& door() { return *board->as<Door>(doorId); }
  Piece& heroPiece() { return board->piece(heroId); }
  MoveOutcome enter(PieceId mover, Dir d) {
    board->piece(mover).dir = d;
    return door().enter(*board, mover, StageMoveDone{});
  }
};

TEST(Door, EnterAnswersByFacingLockKeyAndMover) {
  struct Case {
    const char* name;
    Dir facing;
    bool locked, key, monster;
    MoveOutcome outcome;
    std::vector<std::string> sounds;
    const char* doorState;
    const char* moverAfter; // 0.3 s on
  };
  const std::vector<Case> cases = {
      {"up, open", Dir::up, false, false, false, MoveOutcome::Started, {"door"}, "opening", "waiting"},
      {"sideways", Dir::left, false, false, false, MoveOutcome::Refused, {}, "closed", "idle"},
      {"sideways right", Dir::right, true, true, false, MoveOutcome::Refused, {}, "closed", "idle"},
      {"from above", Dir::down, false, false, false, MoveOutcome::Refused, {}, "closed", "idle"},
      {"locked, no key",
       Dir::up,
       true,
       false,
       false,
       MoveOutcome::Refused,
       {"door_locked"},
       "shaking",
       "idle"},
      {"locked, key",
       Dir::up,
       true,
       true,
       false,
       MoveOutcome::Started,
       {"lock_breaking"},
       "unlocking",
       "waiting"},
      {"a monster, open", Dir::up, false, false, true, MoveOutcome::Refused, {}, "closed", "-"},
      {"a monster, locked", Dir::up, true, true, true, MoveOutcome::Refused, {}, "closed", "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DoorEnv env(c.locked);
    env.timed.key = c.key;
    PieceId mover = env.heroId;
    if (c.monster) {
      mover = env.plain("zombie", 4, 3, PieceType::monster);
      env.board->piece(env.heroId).state = bareState(StateName::idle);
    }
    EXPECT_EQ(env.enter(mover, c.facing), c.outcome);
    EXPECT_EQ(env.played(), c.sounds);
    EXPECT_EQ(stateOf(env.door()), c.doorState);
    env.frames(int(0.3 * 64) + 1);
    EXPECT_EQ(stateOf(env.board->piece(mover)), c.moverAfter);
    // The exit's move is never counted: no life, no monsters' turn.
    EXPECT_EQ(std::count(env.log.begin(), env.log.end(), "stage move done"), 0);
  }
}

TEST(Door, ExitTimelineWinsOnceAfterTheLastParticle) {
  DoorEnv env;
  ASSERT_EQ(env.enter(env.heroId, Dir::up), MoveOutcome::Started);
  EXPECT_EQ(stateOf(env.heroPiece()), "waiting");
  // The opening frames follow the door's own time.
  std::vector<std::pair<double, int>> seen;
  double t = 0;
  while (env.door().state->name == StateName::opening && t < 1) {
    seen.emplace_back(env.door().state->time, env.door().doorFrame());
    env.frames(1);
    t += 1.0 / 64;
  }
  for (auto [time, frame] : seen)
    EXPECT_EQ(frame, std::min(4, int(std::floor(3 * time / 0.4)) + 1)) << time;
  EXPECT_NEAR(t, 0.4, 1.0 / 32);
  EXPECT_EQ(stateOf(env.door()), "open");
  EXPECT_EQ(env.door().doorFrame(), 4);
  EXPECT_EQ(stateOf(env.heroPiece()), "moving");

  // The walk: 0.3165 s to 0.45 of a cell below the door, then gone.
  env.clearSounds();
  const double walk = env.until([&] { return env.heroPiece().state->name == StateName::done; }, 1);
  EXPECT_NEAR(walk, 2 * 0.15825, 1.0 / 32);
  EXPECT_EQ(env.played(), std::vector<std::string>{"door_going"});
  EXPECT_DOUBLE_EQ(env.heroPiece().y, 2.45);
  EXPECT_DOUBLE_EQ(env.heroPiece().x, 3);
  auto* vanish = dynamic_cast<Vanish*>(env.heroPiece().emitter.get());
  ASSERT_TRUE(vanish);
  EXPECT_TRUE(vanish->vanishing);
  EXPECT_EQ(env.timed.wins, 0);

  bool idleAgain = false;
  env.until(
      [&] {
        idleAgain |= env.heroPiece().state->name == StateName::idle;
        return env.timed.wins > 0;
      },
      10);
  EXPECT_EQ(env.timed.wins, 1);
  EXPECT_TRUE(vanish->particles.empty());
  env.frames(200);
  EXPECT_EQ(env.timed.wins, 1);
  EXPECT_FALSE(idleAgain);
  EXPECT_EQ(stateOf(env.heroPiece()), "done");
  EXPECT_EQ(stateOf(env.door()), "open");
}

TEST(Passage, TakesTheHeroDownOnlyWhileUnlocked) {
  for (Dir d : {Dir::up, Dir::down, Dir::left, Dir::right})
    for (bool locked : {false, true}) {
      SCOPED_TRACE(std::string(dirName(d)) + (locked ? " locked" : " open"));
      ExitEnv env;
      auto made = makeExit(MakeArgs{*env.board, 2, 4});
      const PieceId passage = std::get<PieceId>(made);
      if (locked) {
        MakeArgs lock{*env.board, 2, 4};
        lock.other = passage;
        EXPECT_EQ(makeLockExit(lock), Made{Declined{}});
      }
      const PieceId hero = env.hero("tim", 2, 4);
      env.clearSounds();
      const bool leaves = d == Dir::down && !locked;
      EXPECT_EQ(env.board->piece(passage).tryLeave(*env.board, hero, d), leaves);
      if (!leaves) {
        EXPECT_TRUE(env.played().empty());
        EXPECT_FALSE(env.board->piece(passage).state);
        continue;
      }
      env.until([&] { return env.timed.wins > 0; }, 10);
      EXPECT_EQ(env.timed.wins, 1);
      EXPECT_FALSE(env.board->piece(passage).state);
      EXPECT_DOUBLE_EQ(env.board->piece(hero).y, 4.45);
    }
  // A monster never leaves through it.
  ExitEnv env;
  const PieceId passage = std::get<PieceId>(makeExit(MakeArgs{*env.board, 2, 4}));
  const PieceId monster = env.plain("zombie", 2, 4, PieceType::monster);
  EXPECT_FALSE(env.board->piece(passage).tryLeave(*env.board, monster, Dir::down));
  EXPECT_FALSE(env.board->piece(passage).state);
}

TEST(Door, ShakeJittersForAFractionOfASecondThenTheHeroMovesAtOnce) {
  DoorEnv env(true);
  env.timed.randoms.clear();
  for (int i = 0; i < 200; ++i)
    env.timed.randoms.push_back(std::fmod(i * 0.37, 1.0));
  ASSERT_EQ(env.enter(env.heroId, Dir::up), MoveOutcome::Refused);
  std::set<double> offsets;
  double t = 0;
  while (env.door().state->name == StateName::shaking && t < 1) {
    env.frames(1);
    t += 1.0 / 64;
    offsets.insert(env.door().offX);
    if (env.door().state->name == StateName::shaking) {
      EXPECT_EQ(stateOf(env.heroPiece()), "waiting");
    }
  }
  EXPECT_NEAR(t, 0.3, 1.0 / 32);
  EXPECT_EQ(offsets, (std::set<double>{-1, 0, 1}));
  EXPECT_EQ(env.door().offX, 0);
  EXPECT_EQ(env.door().offY, 0);
  EXPECT_EQ(stateOf(env.door()), "closed");
  EXPECT_EQ(stateOf(env.heroPiece()), "idle");
  // Still locked: the next try shakes again at once.
  EXPECT_EQ(env.enter(env.heroId, Dir::up), MoveOutcome::Refused);
  EXPECT_EQ(stateOf(env.door()), "shaking");
}

TEST(Door, UnlockFreezesTheJitterBreaksTheLockThenOpensInTheSameUpdate) {
  DoorEnv env(true);
  env.timed.key = true;
  env.timed.randoms.clear();
  for (int i = 0; i < 2000; ++i)
    env.timed.randoms.push_back(std::fmod(i * 0.29, 1.0));
  ASSERT_EQ(env.enter(env.heroId, Dir::up), MoveOutcome::Started);
  EXPECT_EQ(std::count(env.log.begin(), env.log.end(), "shake 1"), 1) << ::testing::PrintToString(env.log);
  std::pair<int, int> lastJitter;
  std::set<int> framesSeen;
  double t = 0;
  while (env.door().state->name == StateName::unlocking) {
    env.frames(1);
    t += 1.0 / 64;
    const Door& d = env.door();
    if (t <= 0.2) {
      lastJitter = {d.jitterX, d.jitterY};
      EXPECT_EQ(d.lockFrame(), 1);
    } else if (d.state->name == StateName::unlocking) {
      EXPECT_EQ(std::pair(d.jitterX, d.jitterY), lastJitter) << t;
      EXPECT_EQ(d.lockFrame(), std::min(4, int(std::floor(3 * (t - 0.2) / 0.4)) + 1)) << t;
      framesSeen.insert(d.lockFrame());
      EXPECT_TRUE(d.locked);
    }
  }
  // Frame 4 comes with the held time, in the update that opens the door.
  EXPECT_EQ(framesSeen, (std::set<int>{1, 2, 3}));
  EXPECT_NEAR(t, 0.6, 1.0 / 32);
  // The update that ends the unlocking opens the door: not "closed" between.
  EXPECT_FALSE(env.door().locked);
  EXPECT_EQ(stateOf(env.door()), "opening");
  EXPECT_LT(env.door().state->time, 1.0 / 32);
  env.until([&] { return env.timed.wins > 0; }, 10);
  EXPECT_EQ(env.timed.wins, 1);
}

TEST(Door, ExplosionTakesOneParticlePerOpaquePixelOfTheLockInItsColour) {
  DoorEnv env(true);
  env.timed.key = true;
  // A 16 by 12 lock: opaque pixels inside the read square and one outside.
  std::vector<platform::gfx::Rgba8> px(16 * 12);
  const std::vector<std::tuple<int, int, platform::gfx::Rgba8>> opaque = {
      {0, 0, {10, 20, 30, 255}}, {11, 11, {200, 100, 50, 1}}, {5, 7, {85, 85, 85, 128}}};
  for (auto [x, y, c] : opaque)
    px[y * 16 + x] = c;
  px[3 * 16 + 14] = {255, 255, 255, 255}; // column 14: outside the square
  env.door().lockSheet.image =
      platform::gfx::Image::fromPixels(16, 12, px, platform::gfx::Wrap::Clamp, "test lock");
  env.enter(env.heroId, Dir::up);
  auto* e = dynamic_cast<Explosion*>(env.door().emitter.get());
  ASSERT_TRUE(e);
  ASSERT_EQ(e->particles.size(), opaque.size());
  for (size_t i = 0; i < opaque.size(); ++i) {
    auto [x, y, c] = opaque[i];
    std::array<double, 3> colour{double(c.r), double(c.g), double(c.b)};
    bool found = false;
    for (const Particle& p : e->particles)
      found |= p.x == x && p.colour == colour;
    EXPECT_TRUE(found) << x << "," << y;
  }
}

TEST(Door, WorldPicksTheSheet) {
  ExitEnv env;
  for (int world : {1, 3, 4, 5}) {
    Door d(1, 1, world);
    const std::string expect = world >= 4 ? "doorfancy" : "door";
    EXPECT_EQ(d.sheet.image, SpriteSheet(expect).image) << world;
  }
}

} // namespace

// Buttons and levers drive the gates and trapdoors of their index: the
// presses, the gate's movement and drawing, the trapdoor's frames and drops.
#include "support/scripted_monster.h"
#include "support/stage_env.h"

#include "agents/button.h"
#include "agents/device.h"
#include "agents/emitter.h"
#include "agents/hatch.h"
#include "agents/jar.h"
#include "agents/lever.h"
#include "states/fallingstate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// A sixty-fourth has an exact binary form, so sums of frames carry no rounding: 16 frames are
// exactly 0.25 s and 64 exactly one second. The frame counts below sit close to the thresholds
// they test and lean on that.
constexpr double DT = 1.0 / 64;

// Gives each test its own board, stage and log, with the random draws fixed so that runs repeat.
// By the formula noted in the jitter test, a draw of 0.5 gives floor(1 - 1) = 0, so a moving gate
// stays unshifted sideways unless a test swaps the draws.
struct Env : StageEnv {
  Env() { stage.randoms.assign(5000, 0.5); }
  StateName state(PieceId id) { return board->piece(id).state->name; }
  // The result of as<> is dereferenced unchecked, and it is null for a piece of another kind, so
  // the id has to be that of a gate. The same holds for hatch() below.
  Gate& gate(PieceId id) { return *board->as<Gate>(id); }
  Hatch& hatch(PieceId id) { return *board->as<Hatch>(id); }
  PieceId addGate(int x, int y, int index) {
    return board->addObject(std::make_unique<Gate>(x, y, index, *board));
  }
  PieceId addHatch(int x, int y, int index) { return board->addObject(std::make_unique<Hatch>(x, y, index)); }
  // The race doubles as the name, and the flying flag is set before the board takes ownership of
  // the monster, while the unique_ptr is still in hand.
  PieceId monster(int x, int y, const std::string& race, bool fly = false) {
    auto m = std::make_unique<ScriptedMonster>(race, &log, x, y, 0, race);
    m->fly = fly;
    return board->addObject(std::move(m));
  }
  // Answers -1 when the gate is in any state other than GateMoving. The offsets expected in these
  // tests run from 0 to 19, so -1 cannot be mistaken for a fence position.
  double fenceOffY(PieceId g) {
    auto* m = dynamic_cast<GateMoving*>(board->piece(g).state.get());
    return m ? m->offY : -1;
  }
  // Matches whole log lines, not parts of them, so the text has to be exactly what the stage
  // writes.
  int count(const std::string& line) { return int(std::count(log.begin(), log.end(), line)); }
};

TEST(FloorButton, AHeroHopsOnAMonsterWalksOnAndThePressOperatesOnLanding) {
  Env env;
  PieceId button = env.board->addObject(std::make_unique<FloorButton>(2, 2, 1));
  PieceId gate = env.addGate(5, 5, 1);
  PieceId hero = env.hero("tim", 1, 2);
  PieceId zombie = env.monster(2, 3, "zombie");
  Piece& b = env.board->piece(button);
  ASSERT_EQ(b.enter(*env.board, hero, {}), MoveOutcome::Started);
  EXPECT_EQ(env.state(hero), StateName::jumping);
  ASSERT_EQ(b.enter(*env.board, zombie, {}), MoveOutcome::Started);
  EXPECT_EQ(env.state(zombie), StateName::moving);
  // Both pieces are on their way by now, yet the gate still blocks: entering starts the movement,
  // and the press belongs to step(), which is called by hand below.
  EXPECT_TRUE(env.board->piece(gate).block);

  env.clearSounds();
  // ReportDeath serves as a visible marker here: running it writes "death acid" to the log, which
  // tells that step() ran the completion it was given, and ran it once.
  EXPECT_TRUE(b.step(*env.board, hero, Continuation{ReportDeath{DeathMode::acid}}));
  EXPECT_TRUE(env.board->as<FloorButton>(button)->pressed);
  EXPECT_FALSE(env.board->piece(gate).block);
  EXPECT_EQ(env.sounds(), (std::vector<std::string>{"play button", "play porticullis"}));
  EXPECT_EQ(env.count("death acid"), 1);
}

// The gate follows the latest change and keeps no tally of held buttons. With a and b both down,
// letting go of a closes the gate although b is still pressed.
TEST(FloorButton, EitherOfTwoButtonsReleasesWhileTheOtherHoldsAndFliersPressNothing) {
  Env env;
  PieceId a = env.board->addObject(std::make_unique<FloorButton>(1, 1, 2));
  PieceId b = env.board->addObject(std::make_unique<FloorButton>(3, 1, 2));
  PieceId gate = env.addGate(5, 1, 2);
  PieceId eye = env.monster(0, 0, "fleye", true);
  PieceId jar = env.board->addObject(std::make_unique<Jar>(0, 0));
  env.board->piece(a).step(*env.board, jar, std::nullopt);
  env.board->piece(b).step(*env.board, jar, std::nullopt);
  EXPECT_FALSE(env.board->piece(gate).block);
  // A flier leaving must not release what the jar holds down, so neither the button nor the gate
  // may change here.
  env.board->piece(a).leave(*env.board, eye, std::nullopt);
  EXPECT_TRUE(env.board->as<FloorButton>(a)->pressed);
  EXPECT_FALSE(env.board->piece(gate).block);
  env.board->piece(a).leave(*env.board, jar, std::nullopt);
  EXPECT_FALSE(env.board->as<FloorButton>(a)->pressed);
  EXPECT_TRUE(env.board->as<FloorButton>(b)->pressed);
  EXPECT_TRUE(env.board->piece(gate).block);
}

TEST(Lever, OnlyAMoverFacingUpPullsItOnceAndInPlace) {
  struct Row {
    Dir dir;
    MoveOutcome out;
  };
  // The lever is at 2,1 and the hero right below it at 2,2, so up is the direction that faces it.
  // Each row gets a fresh Env, since a pulled lever would spoil the next row.
  for (Row r : {Row{Dir::left, MoveOutcome::Refused}, Row{Dir::right, MoveOutcome::Refused},
                Row{Dir::down, MoveOutcome::Refused}, Row{Dir::up, MoveOutcome::InPlace}}) {
    SCOPED_TRACE(dirName(r.dir));
    Env env;
    PieceId lever = env.board->addObject(std::make_unique<Lever>(2, 1, 3));
    PieceId gate = env.addGate(4, 4, 3);
    PieceId hero = env.hero("tim", 2, 2);
    env.board->piece(hero).dir = r.dir;
    env.clearSounds();
    EXPECT_EQ(env.board->piece(lever).push(*env.board, hero, ReportDeath{DeathMode::acid}), r.out);
    // The pull takes effect during these 20 frames, about 0.31 s, so the pressed flag and the gate
    // are read after them and not straight after push().
    env.frames(20, DT);
    const bool pulled = r.out == MoveOutcome::InPlace;
    EXPECT_EQ(env.board->as<Lever>(lever)->pressed, pulled);
    EXPECT_EQ(env.board->piece(gate).block, !pulled);
    EXPECT_EQ(env.board->piece(hero).x, 2);
    EXPECT_EQ(env.board->piece(hero).y, 2);
    // No arrival: the stage's completion is not run.
    EXPECT_EQ(env.count("death acid"), 0);
    if (!pulled) {
      EXPECT_TRUE(env.sounds().empty());
      continue;
    }
    EXPECT_EQ(env.sounds(), (std::vector<std::string>{"play jumptim", "play lever", "play porticullis"}));
    // The first pull left the lever pressed, so a second push is refused even though the hero
    // still faces up.
    EXPECT_EQ(env.board->piece(lever).push(*env.board, hero, {}), MoveOutcome::Refused);
  }
}

TEST(Gate, BlockingFlipsAtOnceAndAMovementTakesASecond) {
  Env env;
  PieceId g = env.addGate(2, 2, 1);
  Piece& gate = env.board->piece(g);
  EXPECT_TRUE(gate.block);
  gate.operate(true);
  EXPECT_FALSE(gate.block);
  EXPECT_EQ(env.state(g), StateName::operating);
  // offY over time while opening: floor(10 t), t running at twice the clock.
  const std::vector<std::pair<int, double>> opening = {{1, 0}, {16, 5}, {32, 10}, {48, 15}, {63, 19}};
  // The frame counts in the table are totals since the movement began, so each turn runs just the
  // difference. At 48 frames t is 1.5 and the offset 15; at 63 frames t is 1.96875 and
  // floor(19.6875) gives 19.
  int done = 0;
  for (auto [frames, offY] : opening) {
    env.frames(frames - done, DT);
    done = frames;
    EXPECT_EQ(env.fenceOffY(g), offY) << frames;
  }
  // This makes 65 frames, one past the full second, so the movement has ended and the state is at
  // rest.
  env.frames(2, DT);
  EXPECT_EQ(env.state(g), StateName::idle);

  gate.operate(false);
  EXPECT_TRUE(gate.block);
  // Closing counts down from 20: after 16 frames t is 0.5 and the offset floor(20 - 5) = 15. The
  // blocking flag was already back before the first of these frames.
  env.frames(16, DT);
  EXPECT_EQ(env.fenceOffY(g), 15);
  env.frames(49, DT);
  EXPECT_EQ(env.state(g), StateName::idle);
}

TEST(Gate, AReversalGoesOnFromWhereTheFenceIsAndARepeatIsIgnored) {
  Env env;
  PieceId g = env.addGate(2, 2, 1);
  Piece& gate = env.board->piece(g);
  gate.operate(true);
  // After 16 frames t is 0.5 and the offset 5. Reversing mirrors t within its range of 2, so the
  // way back starts at 1.5 and the fence does not jump.
  env.frames(16, DT);
  const double at = env.fenceOffY(g);
  env.clearSounds();
  gate.operate(true); // the way it already moves
  EXPECT_TRUE(env.sounds().empty());
  EXPECT_EQ(env.fenceOffY(g), at);
  gate.operate(false);
  EXPECT_TRUE(gate.block);
  EXPECT_EQ(env.sounds(), (std::vector<std::string>{"play porticullis"}));
  // One frame on, t is 1.53125 and the offset floor(4.6875) = 4, one less than before the
  // reversal. That is why a difference of 1 is allowed.
  env.frames(1, DT);
  EXPECT_LE(std::abs(env.fenceOffY(g) - at), 1);
  // Rising from t 1.5: offY = floor(20 - 10 t), back at 0 after 0.25 s.
  env.frames(7, DT);
  // Eight frames after the reversal t is 1.75, and floor(20 - 17.5) gives 2.
  EXPECT_EQ(env.fenceOffY(g), 2);
  env.frames(9, DT);
  EXPECT_EQ(env.state(g), StateName::idle);
}

TEST(Gate, EachFrameOfMovementJittersAndRaisesOneDustParticle) {
  Env env;
  PieceId g = env.addGate(2, 2, 1);
  auto* dust = dynamic_cast<ParticleEmitter*>(env.board->piece(g).emitter.get());
  ASSERT_TRUE(dust);
  // The emitter exists from the start but has to stay empty while the gate rests, so that the six
  // particles counted below all come from the movement.
  env.frames(10, DT);
  EXPECT_TRUE(dust->particles.empty());
  env.stage.randoms.assign(5000, 0.1); // jitter floor(0.2 - 1) = -1
  env.board->piece(g).operate(true);
  env.frames(6, DT); // 1/64 s a frame: past 0.015 s each time
  EXPECT_EQ(dust->particles.size(), 6u);
  auto* m = dynamic_cast<GateMoving*>(env.board->piece(g).state.get());
  EXPECT_EQ(m->offX, -1);
}

TEST(Gate, DrawsTheFenceClippedWhileMovingAndNothingWhenOpenAtRest) {
  struct Row {
    double camX, camY, scale;
  };
  // The second row has a fractional negative camera and a scale of 3. There the left edge is (-11
  // + 32) * 3 = 63 and the top (4 + 32 - 17) * 3 = 57, in a clip of 48 by 78.
  for (Row r : {Row{0, 0, 1}, Row{-10.5, 4, 3}}) {
    Env env;
    PieceId g = env.addGate(2, 2, 1);
    env.board->setCam(r.camX, r.camY, 1);
    env.board->setDrawScale(r.scale);
    env.board->piece(g).operate(true);
    env.frames(16, DT);
    // The draw list keeps growing, so the search starts at its present length and sees just the
    // records of the draw call that follows.
    const size_t before = env.g->draws().size();
    env.board->draw(DrawLayer::objects);
    std::vector<platform::headless::DrawRecord> fence;
    for (size_t i = before; i < env.g->draws().size(); ++i)
      if (env.g->draws()[i].textureName.find("movingFence") != std::string::npos)
        fence.push_back(env.g->draws()[i]);
    ASSERT_EQ(fence.size(), 1u);
    ASSERT_TRUE(fence[0].state.scissor);
    const auto& s = *fence[0].state.scissor;
    EXPECT_EQ(s.x, std::lround((std::floor(r.camX) + 32) * r.scale));
    EXPECT_EQ(s.y, std::lround((std::floor(r.camY) + 32 - 17) * r.scale));
    EXPECT_EQ(s.w, std::lround(16 * r.scale));
    EXPECT_EQ(s.h, std::lround(26 * r.scale));
  }
  Env env;
  PieceId g = env.addGate(2, 2, 1);
  env.board->piece(g).operate(true);
  // Seventy frames are past the one second of movement, so the gate is open and at rest, and the
  // moving fence may no longer be drawn.
  env.frames(70, DT);
  const size_t before = env.g->draws().size();
  env.board->draw(DrawLayer::objects);
  for (size_t i = before; i < env.g->draws().size(); ++i)
    EXPECT_EQ(env.g->draws()[i].textureName.find("movingFence"), std::string::npos);
}

TEST(Hatch, FramesFollowTimeBothWaysAndAReversalMirrors) {
  Env env;
  PieceId h = env.addHatch(2, 2, 1);
  Hatch& hatch = env.hatch(h);
  EXPECT_EQ(hatch.picture(), StateName::open);
  // True closes a trapdoor, whereas true opens a gate. One operateDevices call therefore has
  // opposite effects on blocking for the two kinds.
  hatch.operate(true);
  // frame 1 + floor(3 t / 0.4): 0.1 s is frame 1, 0.15 s frame 2, 0.3 s frame 3;
  // frame 4 would need t at 0.4, where the state is already over.
  const std::vector<std::pair<int, int>> closing = {{6, 1}, {9, 2}, {18, 3}, {25, 3}};
  int done = 0;
  for (auto [frames, frame] : closing) {
    env.frames(frames - done, DT);
    done = frames;
    EXPECT_EQ(hatch.picture(), StateName::closing);
    EXPECT_EQ(hatch.frame(), frame) << frames;
  }
  // In all 27 frames, or 0.421875 s, which is past the 0.4 s the closing takes.
  env.frames(2, DT);
  EXPECT_EQ(hatch.picture(), StateName::closed);

  hatch.operate(false);
  env.frames(6, DT); // t 0.09375: frame 1 of opening
  hatch.operate(true);
  // Closing again from the mirrored point: t = 0.4 - 0.09375, frame 3.
  EXPECT_EQ(hatch.picture(), StateName::closing);
  // The mirrored time is 0.30625 s, and 1 + floor(3 * 0.30625 / 0.4) = 1 + floor(2.297) gives
  // frame 3.
  EXPECT_EQ(hatch.frame(), 3);
}

TEST(Hatch, OperatingTheWayItRestsDoesNothing) {
  Env env;
  PieceId h = env.addHatch(2, 2, 1);
  env.clearSounds();
  // A new trapdoor rests open, so asking it to open is ignored. The repeat further down finds it
  // closed, which leaves a single sound in the log.
  env.hatch(h).operate(false);
  EXPECT_EQ(env.hatch(h).picture(), StateName::open);
  env.hatch(h).operate(true);
  env.frames(30, DT);
  env.hatch(h).operate(true);
  EXPECT_EQ(env.hatch(h).picture(), StateName::closed);
  EXPECT_EQ(env.sounds(), (std::vector<std::string>{"play hatchclose"}));
}

TEST(Hatch, OpeningDropsHeroesJarsAndWalkersAfterTheDelayButNotFliers) {
  Env env;
  PieceId h = env.addHatch(2, 2, 1);
  env.hatch(h).operate(true);
  env.frames(30, DT);
  PieceId hero = env.hero("tim", 2, 2);
  env.log.clear();
  env.hatch(h).operate(false);
  // Opening under a hero takes the controls away at once and leaves the fall to a stage timer, so
  // the hero still stands idle until 0.45 s have passed.
  EXPECT_EQ(env.log, (Log{"stop controls", "timer 2,2-hatch 0.45"}));
  // 28 frames are 0.4375 s, just short of the delay.
  env.frames(28, DT);
  EXPECT_EQ(env.state(hero), StateName::idle);
  env.frames(1, DT); // 0.453 s
  EXPECT_EQ(env.state(hero), StateName::falling);
  const double start = env.board->piece(hero).offY;
  env.frames(13, DT);
  EXPECT_FALSE(env.board->isOnBoard(hero));
  // The hero has left the board by now, but its id still resolves, so the final offset can be
  // read: 25 more than at the start of the fall.
  EXPECT_EQ(env.board->piece(hero).offY, start + 25);
  EXPECT_EQ(env.count("death falling"), 1);

  for (const char* kind : {"jar", "zombie", "fleye"}) {
    SCOPED_TRACE(kind);
    Env e;
    PieceId hh = e.addHatch(2, 2, 1);
    e.hatch(hh).operate(true);
    e.frames(30, DT);
    PieceId p = std::string(kind) == "jar" ? e.board->addObject(std::make_unique<Jar>(2, 2))
                                           : e.monster(2, 2, kind, std::string(kind) == "fleye");
    e.hatch(hh).operate(false);
    // 30 frames are 0.469 s, just past the delay. The fall is then barely begun, so the piece is
    // still in its falling state and not yet gone.
    e.frames(30, DT);
    EXPECT_EQ(e.state(p) == StateName::falling, std::string(kind) != "fleye");
  }
}

TEST(Hatch, ClosedAgainWithinTheDelayNothingDropsAndTheControlsReturn) {
  Env env;
  PieceId h = env.addHatch(2, 2, 1);
  env.hatch(h).operate(true);
  env.frames(30, DT);
  PieceId hero = env.hero("tim", 2, 2);
  env.hatch(h).operate(false);
  // Ten frames are 0.156 s, so the drop is still pending when the trapdoor closes again. The 30
  // frames after that carry the clock to 0.625 s, well past the moment of the drop.
  env.frames(10, DT);
  env.hatch(h).operate(true);
  env.frames(30, DT);
  EXPECT_EQ(env.state(hero), StateName::idle);
  EXPECT_TRUE(env.board->isOnBoard(hero));
  EXPECT_EQ(env.count("controls back"), 1);
}

TEST(Hatch, StepDropsOnAnOpenOrOpeningHoleAndOnlyAHeroEndsItsTurn) {
  struct Row {
    const char* state;
    int operations; // from open: 1 closes, 2 closes then opens
    double settle;
    bool drops;
  };
  const std::vector<Row> rows = {
      {"open", 0, 0, true}, {"opening", 2, 0.1, true}, {"closed", 1, 0.5, false}, {"closing", 1, 0.1, false}};
  for (const Row& r : rows) {
    for (bool hero : {true, false}) {
      SCOPED_TRACE(std::string(r.state) + (hero ? " hero" : " jar"));
      Env env;
      PieceId h = env.addHatch(2, 2, 1);
      if (r.operations >= 1) env.hatch(h).operate(true);
      // Opening has to start from a fully closed trapdoor, hence the 30 frames before the second
      // call. The settle time then leaves it part way: int(0.1 * 64) = 6 frames.
      if (r.operations == 2) {
        env.frames(30, DT);
        env.hatch(h).operate(false);
      }
      env.frames(int(r.settle * 64), DT);
      ASSERT_EQ(stateText(env.hatch(h).picture()), r.state);
      // The piece arrives after the trapdoor was operated and no frame runs after step(), so a
      // fall seen below was started by step() itself and not by the timer.
      PieceId p = hero ? env.hero("tim", 2, 2) : env.board->addObject(std::make_unique<Jar>(2, 2));
      env.log.clear();
      const bool answer = env.board->piece(h).step(*env.board, p, Continuation{ReportDeath{DeathMode::acid}});
      EXPECT_EQ(env.state(p) == StateName::falling, r.drops);
      // A dropped hero is the one case that answers false and keeps its completion from running. A
      // dropped jar falls too, but still answers true and runs it.
      EXPECT_EQ(answer, !(r.drops && hero));
      EXPECT_EQ(env.count("death acid"), r.drops && hero ? 0 : 1);
    }
  }
}

TEST(Monsterblock, WhoPlansAroundWhat) {
  Env env;
  PieceId jar = env.board->addObject(std::make_unique<Jar>(1, 1));
  PieceId lever = env.board->addObject(std::make_unique<Lever>(2, 1, 1));
  PieceId open = env.addHatch(3, 1, 1);
  PieceId closed = env.addHatch(4, 1, 2);
  env.hatch(closed).operate(true);
  env.frames(30, DT);
  PieceId walker = env.monster(0, 3, "zombie");
  PieceId flier = env.monster(1, 3, "fleye", true);
  PieceId slime = env.monster(2, 3, "slime");
  struct Row {
    PieceId piece;
    bool walker, flier, slime;
  };
  // True means the monster treats the piece as an obstacle. Walkers do not avoid an open trapdoor
  // but slimes do, fliers ignore jars, and a closed trapdoor hinders none of the three.
  for (Row r : {Row{jar, true, false, true}, Row{lever, true, true, true}, Row{open, false, false, true},
                Row{closed, false, false, false}}) {
    Piece& p = env.board->piece(r.piece);
    EXPECT_EQ(p.monsterblock(walker), r.walker) << typeName(p.type);
    EXPECT_EQ(p.monsterblock(flier), r.flier) << typeName(p.type);
    EXPECT_EQ(p.monsterblock(slime), r.slime) << typeName(p.type);
  }
}

TEST(Makers, SwitchesAndDevicesNeedAWholeIndex) {
  for (Slot slot : {Slot::lever, Slot::gate, Slot::hatch, Slot::button}) {
    SCOPED_TRACE(slotName(slot));
    // The index comes as text in the name and the whole text has to be an integer: "2a" and "1.5"
    // fail although they begin with a digit, and an empty name fails too.
    for (const char* bad : {"", "1.5", "x", "2a"}) {
      Env env;
      MakeArgs a{*env.board, 1, 1};
      a.name = bad;
      EXPECT_TRUE(std::holds_alternative<MakeError>(gameMakers()[slot](a))) << bad;
    }
    Env env;
    MakeArgs a{*env.board, 1, 1};
    a.name = "12";
    Made made = gameMakers()[slot](a);
    ASSERT_TRUE(std::holds_alternative<PieceId>(made));
  }
}

} // namespace

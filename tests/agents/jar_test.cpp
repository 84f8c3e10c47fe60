// The jar: what a push does against what lies beyond, the arrival on the new
// cell and its release of the pusher, the break, the crush and the melt.
#include "support/scripted_monster.h"
#include "support/stage_env.h"

#include "agents/acid.h"
#include "agents/button.h"
#include "agents/device.h"
#include "agents/hatch.h"
#include "agents/jar.h"
#include "agents/nothing.h"
#include "states/fallingstate.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Starts the jar's actions on small boards, runs a counted number of frames, and then reads
// states, sounds and the log. Most tests share one scene, a hero facing a jar with the cell beyond
// it varied. Steppers on that cell keep the release meant for the pusher, and the test runs it at
// a moment of its choosing, which shows who waits and for how long. Frame counts are chosen to
// fall just after, or on both sides of, the moment under test.
constexpr double DT = 1.0 / 64;

// The board owns the jar from here on; the id is the handle to look it up with, for as long as it
// stays on the board.
PieceId addJar(StageEnv& env, int x, int y) { return env.board->addObject(std::make_unique<Jar>(x, y)); }

struct PushScene {
  PieceId hero, jar;
};

// Tim at (1, 2) facing right with a jar in front of him, chance fixed.
PushScene heroBehindJar(StageEnv& env) {
  // The script is filled before the pieces exist, so whatever chance they use from the start is
  // 0.5.
  env.stage.randoms.assign(1000, 0.5);
  PieceId hero = env.hero("tim", 1, 2);
  // The push goes the way the mover faces, so the hero must be turned towards the jar before any
  // push.
  env.board->piece(hero).dir = Dir::right;
  return {hero, addJar(env, 2, 2)};
}

PieceId addMonster(StageEnv& env, int x, int y, const std::string& race, bool fly = false) {
  auto m = std::make_unique<ScriptedMonster>(race, &env.log, x, y, 0, race);
  // Set before the move into the board, because m is empty afterwards.
  m->fly = fly;
  return env.board->addObject(std::move(m));
}

// Looks the piece up on every call, so the id must still be on the board.
StateName stateOf(StageEnv& env, PieceId id) { return env.board->piece(id).state->name; }

// A hero at (1, 2) facing right pushes a jar at (2, 2) towards (3, 2).
struct PushCase {
  const char* beyond;
  // Called after the hero and the jar are in place, so it only has to fill the cell beyond.
  std::function<void(StageEnv&)> place;
  bool goes;
};

TEST(JarPush, GoesAheadOnlyIntoAFreeCellOrUnderALoneFlyingEye) {
  const std::vector<PushCase> cases = {
      {"free", [](StageEnv&) {}, true},
      {"wall", [](StageEnv& e) { e.board->collGrid.set(3, 2, 20); }, false},
      {"hole", [](StageEnv& e) { e.board->collGrid.set(3, 2, std::nullopt); }, false},
      {"jar", [](StageEnv& e) { addJar(e, 3, 2); }, false},
      {"walking monster", [](StageEnv& e) { addMonster(e, 3, 2, "zombie"); }, false},
      {"flying eye", [](StageEnv& e) { addMonster(e, 3, 2, "fleye", true); }, true},
      {"flying eye over a jar",
       [](StageEnv& e) {
         // The eye alone would let the jar through, so it is the jar beneath it that must cause
         // the refusal.
         addMonster(e, 3, 2, "fleye", true);
         addJar(e, 3, 2);
       },
       false},
      {"closed gate", [](StageEnv& e) { e.board->addObject(std::make_unique<Gate>(3, 2, 1, *e.board)); },
       false},
      {"open gate",
       [](StageEnv& e) {
         PieceId g = e.board->addObject(std::make_unique<Gate>(3, 2, 1, *e.board));
         e.board->piece(g).operate(true);
       },
       true},
  };
  for (const PushCase& c : cases) {
    SCOPED_TRACE(c.beyond);
    // A fresh board for each case keeps the pieces and grid changes of one from reaching the next.
    StageEnv env;
    const PushScene scene = heroBehindJar(env);
    PieceId hero = scene.hero, jar = scene.jar;
    // A listener on the jar's own cell makes the departure visible in the log.
    env.plain("under", 2, 2, PieceType::button, {Hook::Leave});
    c.place(env);
    // Setting up the cell beyond may itself sound or log, as operating the gate might, so both
    // records are emptied just before the push.
    env.clearSounds();
    env.log.clear();

    const MoveOutcome out = env.board->piece(jar).push(*env.board, hero, PieceMovementDone{hero});
    EXPECT_EQ(out, c.goes ? MoveOutcome::Started : MoveOutcome::Refused);
    if (!c.goes) {
      // A refused push must leave no trace: no leave event for the cell under the jar, no sound,
      // and a hero still at rest.
      EXPECT_TRUE(env.log.empty());
      EXPECT_TRUE(env.sounds().empty());
      EXPECT_EQ(stateOf(env, hero), StateName::idle);
      continue;
    }
    EXPECT_EQ(env.log, (Log{"leave under by #1"}));
    EXPECT_EQ(env.sounds(), (std::vector<std::string>{"play jar"}));
    EXPECT_EQ(stateOf(env, hero), StateName::pushing);
    // 40 frames are 0.625 s, well beyond the 0.3165 s of a push, so both pieces have settled one
    // cell further on.
    env.frames(40, DT);
    EXPECT_EQ(env.board->piece(jar).x, 3);
    EXPECT_EQ(env.board->piece(hero).x, 2);
    EXPECT_EQ(stateOf(env, hero), StateName::idle);
  }
}

TEST(JarPush, TheMapsEdgeAndAFallingJarRefuse) {
  StageEnv env(8, 6);
  env.stage.randoms.assign(1000, 0.5);
  PieceId hero = env.hero("tim", 6, 2);
  env.board->piece(hero).dir = Dir::right;
  // On a board 8 cells wide, column 7 is the last, so the cell beyond would be column 8.
  PieceId edge = addJar(env, 7, 2);
  EXPECT_EQ(env.board->piece(edge).push(*env.board, hero, {}), MoveOutcome::Refused);

  env.board->piece(hero).dir = Dir::up;
  PieceId falling = addJar(env, 6, 1);
  // The cell above this jar, (6, 0), is free, so the fall alone accounts for the refusal.
  drop(env.board->piece(falling));
  EXPECT_EQ(env.board->piece(falling).push(*env.board, hero, {}), MoveOutcome::Refused);
  EXPECT_EQ(stateOf(env, hero), StateName::idle);
}

TEST(JarPush, CalcPosIsTwoCellsAheadOfTheMover) {
  StageEnv env;
  env.stage.randoms.assign(1000, 0.5);
  PieceId m = env.plain("m", 3, 3);
  Piece& p = env.board->piece(m);
  // The distance is counted from the mover and not from the jar: from (3, 3) facing up, the jar
  // would be at (3, 2) and the answer is (3, 1).
  const std::vector<std::pair<Dir, std::pair<int, int>>> rows = {
      {Dir::up, {3, 1}}, {Dir::down, {3, 5}}, {Dir::left, {1, 3}}, {Dir::right, {5, 3}}};
  for (auto [dir, cell] : rows) {
    p.dir = dir;
    EXPECT_EQ(jar::calcPos(p), cell) << dirName(dir);
  }
}

// A stepper that takes the release over and calls it when the test says.
struct Holder : Plain {
  using Plain::Plain;
  // Stays empty until the piece is stepped on, so the tests also use it to tell whether the
  // arrival got this far.
  std::optional<Continuation> held;
  std::unique_ptr<Piece> cloneImpl() const override { return std::make_unique<Holder>(*this); }
  bool doStep(Board& b, PieceId m, std::optional<Continuation> d) override {
    // The base step runs first, so the event is handled as for any plain piece before the release
    // is kept.
    Plain::doStep(b, m, d);
    held = d;
    // Answering true tells the arrival that the release has been taken over. The pusher then waits
    // until someone runs it.
    return true;
  }
};

// A stepper of kind T on a cell, answering every step.
template <class T = Holder>
T* addStepper(StageEnv& env, const char* name, int x, int y, PieceType type = PieceType::nothing) {
  // The pointer is borrowed from the board, which owns the piece; it is good only while the piece
  // stays there.
  return env.board->as<T>(
      env.board->addObject(std::make_unique<T>(name, &env.log, x, y, type, Hooks{Hook::Step})));
}

// The arrival on each kind of cell: what the jar becomes and when the
// pusher is free again.
TEST(JarArrival, ReleasesThePusherAtOnceUnlessAStepperHoldsIt) {
  struct Row {
    const char* cell;
    std::function<void(StageEnv&)> place;
    StateName jarState;
    bool freeAtOnce;
  };
  const std::vector<Row> rows = {
      {"button", [](StageEnv& e) { e.board->addObject(std::make_unique<FloorButton>(3, 2, 1)); },
       StateName::idle, true},
      {"open trapdoor", [](StageEnv& e) { e.board->addObject(std::make_unique<Hatch>(3, 2, 1)); },
       StateName::falling, true},
      {"closed trapdoor",
       [](StageEnv& e) {
         // A hatch starts open, and operating it with true closes it. The 40 frames let that
         // finish before the jar arrives.
         PieceId h = e.board->addObject(std::make_unique<Hatch>(3, 2, 1));
         e.board->piece(h).operate(true);
         e.frames(40, DT);
       },
       StateName::idle, true},
      {"holding stepper",
       [](StageEnv& e) {
         e.board->addObject(
             std::make_unique<Holder>("holder", &e.log, 3, 2, PieceType::nothing, Hooks{Hook::Step}));
       },
       StateName::idle, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.cell);
    StageEnv env;
    const PushScene scene = heroBehindJar(env);
    PieceId hero = scene.hero, jar = scene.jar;
    r.place(env);
    ASSERT_EQ(env.board->piece(jar).push(*env.board, hero, {}), MoveOutcome::Started);
    // The push lasts 0.3165 s: 21 frames.
    env.frames(21, DT);
    EXPECT_EQ(stateOf(env, jar), r.jarState);
    EXPECT_EQ(stateOf(env, hero), r.freeAtOnce ? StateName::idle : StateName::waitingjar);
  }
}

TEST(JarArrival, TwoHoldingSteppersReleaseOnceAndALateReleaseLeavesTheNextPushAlone) {
  StageEnv env;
  const PushScene scene = heroBehindJar(env);
  PieceId hero = scene.hero, jar = scene.jar;
  auto* a = addStepper(env, "a", 3, 2);
  auto* b = addStepper(env, "b", 3, 2);
  env.board->piece(jar).push(*env.board, hero, {});
  env.frames(21, DT);
  // Both steppers were given the release, so it can be run twice; the first run frees the hero and
  // the second must do no harm.
  ASSERT_TRUE(a->held && b->held);
  EXPECT_EQ(stateOf(env, hero), StateName::waitingjar);
  run(*a->held, *env.board);
  EXPECT_EQ(stateOf(env, hero), StateName::idle);

  // The next push waits on a holder of its own; the second stepper's stale
  // release, late, must not free the hero from it.
  PieceId jar2 = addJar(env, 2, 1);
  // The hero now stands at (2, 2), so a push upwards takes the jar from (2, 1) to (2, 0), where
  // this stepper waits.
  auto* c = addStepper(env, "c", 2, 0);
  env.board->piece(hero).dir = Dir::up;
  ASSERT_EQ(env.board->piece(jar2).push(*env.board, hero, {}), MoveOutcome::Started);
  env.frames(5, DT);
  // Five frames in, the hero is still pushing. The stale release belongs to the first push and
  // must not cut this one short.
  run(*b->held, *env.board);
  EXPECT_EQ(stateOf(env, hero), StateName::pushing);
  env.frames(16, DT);
  ASSERT_TRUE(c->held);
  // The harder case: the hero is in waitingjar again, the same state the stale release was made
  // for. The state's name alone cannot tell the two waits apart, so the release has to know which
  // wait is its own.
  run(*b->held, *env.board);
  EXPECT_EQ(stateOf(env, hero), StateName::waitingjar);
  run(*c->held, *env.board);
  EXPECT_EQ(stateOf(env, hero), StateName::idle);
}

// A stepper that ends the arrival, as the acid pool does.
struct Pool : Holder {
  using Holder::Holder;
  std::unique_ptr<Piece> cloneImpl() const override { return std::make_unique<Pool>(*this); }
  // Answering true ends the arrival at this piece, so those added to the cell after it are not
  // stepped on.
  bool onStepBlock() const override { return true; }
};

TEST(JarArrival, AStepperThatEndsTheArrivalKeepsTheLaterOnesUnstepped) {
  StageEnv env;
  const PushScene scene = heroBehindJar(env);
  PieceId hero = scene.hero, jar = scene.jar;
  // The order of adding matters: the pool has to come before the other stepper for there to be a
  // later one to skip.
  auto* pool = addStepper<Pool>(env, "pool", 3, 2, PieceType::acid);
  auto* after = addStepper(env, "after", 3, 2);
  env.board->piece(jar).push(*env.board, hero, {});
  env.frames(21, DT);
  EXPECT_TRUE(pool->held);
  EXPECT_FALSE(after->held);
  EXPECT_EQ(stateOf(env, hero), StateName::waitingjar);
  run(*pool->held, *env.board);
  EXPECT_EQ(stateOf(env, hero), StateName::idle);
}

// A pushable piece the acid does not melt, pushed as a jar is (the gem
// eater): the pool declines it, so the arrival goes on past the pool and
// the pusher is not left waiting.
struct Pushable : Plain {
  using Plain::Plain;
  std::unique_ptr<Piece> cloneImpl() const override { return std::make_unique<Pushable>(*this); }
  // Passes its events to the jar's handler, which carries out the arrival at the end of the push.
  // The piece must therefore be made with Hook::OnEvent.
  void doOnEvent(Board& b, const PieceEvent& e) override { jar::onPushEvent(*this, b, e); }
};

TEST(JarArrival, APoolThatDeclinesThePushedPieceLetsTheArrivalGoOn) {
  // Runs once with nothing after the pool, where the arrival itself must free the hero, and once
  // with a holder after it, where the hero waits for that holder.
  for (bool stepperAfter : {false, true}) {
    SCOPED_TRACE(stepperAfter ? "a holding stepper after the pool" : "the pool alone");
    StageEnv env;
    env.stage.randoms.assign(1000, 0.5);
    const PieceId hero = env.hero("tim", 1, 2);
    env.board->piece(hero).dir = Dir::right;
    const PieceId eater = env.board->addObject(
        std::make_unique<Pushable>("eater", &env.log, 2, 2, PieceType::monster, Hooks{Hook::OnEvent}));
    env.board->piece(eater).block = true;
    const PieceId pool = env.board->addObject(std::make_unique<AcidPool>(3, 2));
    Holder* after = stepperAfter ? addStepper(env, "after", 3, 2) : nullptr;
    env.clearSounds();
    ASSERT_EQ(jar::push(env.board->piece(eater), *env.board, hero, {}), MoveOutcome::Started);
    env.frames(21, DT);
    EXPECT_EQ(env.board->piece(eater).x, 3);
    EXPECT_TRUE(env.board->isOnBoard(pool));
    // A melt would be heard, so silence together with the pool still on the board shows that the
    // piece was declined.
    EXPECT_TRUE(env.sounds().empty()) << "no melt";
    if (after) {
      ASSERT_TRUE(after->held) << "stepped after the pool";
      EXPECT_EQ(stateOf(env, hero), StateName::waitingjar);
      run(*after->held, *env.board);
    }
    EXPECT_EQ(stateOf(env, hero), StateName::idle);
  }
}

// Only a pusher still waiting on the jar goes back to rest.
TEST(JarArrival, TheReleaseKeepsAStateTheArrivalGaveThePusher) {
  const std::vector<StateName> rows = {StateName::waitingjar, StateName::falling, StateName::done,
                                       StateName::waitingfornpc, StateName::sliding};
  for (StateName given : rows) {
    SCOPED_TRACE(stateText(given));
    StageEnv env;
    const PushScene scene = heroBehindJar(env);
    PieceId hero = scene.hero, jar = scene.jar;
    auto* h = addStepper(env, "h", 3, 2);
    env.board->piece(jar).push(*env.board, hero, {});
    env.frames(21, DT);
    ASSERT_TRUE(h->held);
    // Stands in for an arrival that changed the hero while the release was still held, for
    // instance by dropping him through a hatch.
    env.board->piece(hero).state = bareState(given);
    run(*h->held, *env.board);
    // The release checks the current state before it acts: waitingjar becomes idle, and the other
    // four stay as they were given.
    EXPECT_EQ(stateOf(env, hero), given == StateName::waitingjar ? StateName::idle : given);
  }
}

// Carried into a jar that cannot move, the mover jumps on it and breaks it.
TEST(JarBreak, TheMoverWaitsOutTheBreakAndTheCompletionRunsOnce) {
  StageEnv env;
  const PushScene scene = heroBehindJar(env);
  PieceId hero = scene.hero, jar = scene.jar;
  // The wall beyond rules out a push, which leaves the jump onto the jar as the way in.
  env.board->collGrid.set(3, 2, 20);
  env.stage.probe = [] {};
  ASSERT_EQ(env.board->piece(jar).enter(*env.board, hero, ReportDeath{DeathMode::carrying}),
            MoveOutcome::Started);
  EXPECT_EQ(stateOf(env, hero), StateName::jumping);
  env.clearSounds();
  // 17 frames are 0.266 s, so the landing has happened and the break has begun, with the mover
  // waiting on top.
  env.frames(17, DT); // the 0.25 s jump
  Piece& j = env.board->piece(jar);
  EXPECT_EQ(j.offY, -4);
  EXPECT_EQ(env.sounds(), (std::vector<std::string>{"play lockbreaking"}));
  EXPECT_EQ(stateOf(env, hero), StateName::waiting);
  EXPECT_EQ(env.stage.timers.size(), 1u);
  // The jar's index is part of the timer's name, which keeps the timers of two breaking jars
  // apart.
  EXPECT_EQ(env.stage.timers.front().name, "jarbreak-" + std::to_string(jar.index));
  // The jar is still whole 35 frames after the start and gone by the 37th, so these two steps
  // enclose the moment of the break. The completion must not run before it.
  env.frames(18, DT);
  EXPECT_TRUE(env.board->isOnBoard(jar));
  EXPECT_EQ(std::count(env.log.begin(), env.log.end(), "death carrying"), 0);
  env.frames(2, DT);
  EXPECT_FALSE(env.board->isOnBoard(jar));
  EXPECT_EQ(stateOf(env, hero), StateName::idle);
  // The extra frames give a second completion the chance to appear; the count must remain 1.
  env.frames(30, DT);
  EXPECT_EQ(std::count(env.log.begin(), env.log.end(), "death carrying"), 1);
}

TEST(JarEnter, AFlierWalksOnAndAFreeCellAheadPushes) {
  StageEnv env;
  env.stage.randoms.assign(1000, 0.5);
  PieceId eye = addMonster(env, 1, 2, "fleye", true);
  env.board->piece(eye).dir = Dir::right;
  PieceId jar = addJar(env, 2, 2);
  // The flier is on its way although the jar answers Refused, so that answer alone does not mean
  // that the mover stands still.
  EXPECT_EQ(env.board->piece(jar).enter(*env.board, eye, {}), MoveOutcome::Refused);
  EXPECT_EQ(stateOf(env, eye), StateName::moving);

  PieceId walker = addMonster(env, 2, 3, "zombie");
  env.board->piece(walker).dir = Dir::up;
  // The cell above the jar is free, so the walker's attempt to enter turns into a push instead of
  // a jump.
  EXPECT_EQ(env.board->piece(jar).enter(*env.board, walker, {}), MoveOutcome::Started);
  EXPECT_EQ(stateOf(env, walker), StateName::pushing);
}

TEST(JarCrush, LandsThenShakesSoundsRemovesAndReportsSuicide) {
  StageEnv env;
  env.stage.randoms.assign(1000, 0.5);
  PieceId hero = env.hero("tim", 3, 2);
  PieceId jar = addJar(env, 2, 2);
  env.clearSounds();
  env.board->piece(jar).attack(hero, Continuation{SetBareState{jar, StateName::waiting}});
  EXPECT_EQ(stateOf(env, jar), StateName::jumping);
  // The probe writes its line right after the death report, recording whether the hero was still
  // on the board at that moment. He must already be gone, as the log's last entry shows.
  env.stage.probe = [&] {
    env.log.push_back(std::string("hero on board ") + (env.board->isOnBoard(hero) ? "yes" : "no"));
  };
  env.frames(17, DT);
  EXPECT_EQ(env.log, (Log{"shake 1", "death suicide", "hero on board no"}));
  EXPECT_EQ(env.sounds(), (std::vector<std::string>{"play jarattack"}));
  // The jar ends on the cell where the hero stood.
  EXPECT_EQ(env.board->piece(jar).x, 3);
}

TEST(JarMelt, FeedsTheEmitterHidesAndLeavesOnlyAFreeHolderAfterASecond) {
  StageEnv env;
  env.stage.randoms.assign(1000, 0.5);
  PieceId jar = addJar(env, 2, 2);
  PieceId pool = env.plain("pool", 2, 2, PieceType::acid);
  auto log = std::make_shared<Log>();
  auto e = std::make_shared<RecordingEmitter>(log);
  env.board->piece(jar).applyEmitter(e, pool);
  // The melt passes its own stagger of 0.42 in the feed options, which take precedence over an
  // emitter's speed.
  EXPECT_EQ(e->options.speed, 0.42);
  EXPECT_EQ(e->fed.frame, (anim::Rect{0, 0, 16, 16}));
  // The jar counts as done and is hidden at once, though it stays on the board for another second
  // while the emitter draws in its place.
  EXPECT_EQ(stateOf(env, jar), StateName::done);
  EXPECT_TRUE(env.board->piece(jar).state->invisible);

  env.frames(1, DT); // the draw pass shows what the last update sorted
  log->clear();
  env.board->draw();
  // Cell (2, 2) at 16 pixels a cell is 32, 32. The emitter's draw is the sole entry.
  EXPECT_EQ(*log, (Log{"emitter draw 32,32"}));

  // With the one frame above this makes 64, exactly one second, and the jar is still there. Two
  // more frames take it past the limit.
  env.frames(63, DT);
  EXPECT_TRUE(env.board->isOnBoard(jar));
  env.frames(2, DT);
  EXPECT_FALSE(env.board->isOnBoard(jar));
  EXPECT_FALSE(env.board->isOnBoard(pool));
  EXPECT_TRUE(env.board->getColl(2, 2).isFree());
  // One piece replaces both the jar and the pool. It holds the very same emitter, so the particles
  // carry on, and it leaves the cell free to walk on.
  const auto left = env.board->getObjects(2, 2);
  ASSERT_EQ(left.size(), 1u);
  const Piece& holder = env.board->piece(left.front());
  EXPECT_EQ(holder.type, PieceType::nothing);
  EXPECT_EQ(holder.emitter.get(), e.get());
}

TEST(JarMonsterblock, BlocksWalkersOnly) {
  StageEnv env;
  env.stage.randoms.assign(1000, 0.5);
  PieceId jar = addJar(env, 2, 2);
  // The three monsters share cell (1, 1), away from the jar, so the answer depends on the monster
  // itself and not on where it stands.
  EXPECT_TRUE(env.board->piece(jar).monsterblock(addMonster(env, 1, 1, "zombie")));
  EXPECT_TRUE(env.board->piece(jar).monsterblock(addMonster(env, 1, 1, "slime")));
  EXPECT_FALSE(env.board->piece(jar).monsterblock(addMonster(env, 1, 1, "fleye", true)));
}

} // namespace

#include "support/stage_env.h"

#include "agents/character.h"
#include "boards/dump.h"
#include "states/expelledstate.h"
#include "states/idlestate.h"
#include "states/jumpstate.h"
#include "states/pushstate.h"
#include "states/teleportstate.h"
#include "states/walkstate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

namespace {

using Names = std::vector<std::string>;

int count(const Log& log, const std::string& line) { return int(std::count(log.begin(), log.end(), line)); }

// --- Timing ---------------------------------------------------------------

enum class Kind { Walk, Jump, Push, Teleport, KnockOut };

struct TimingCase {
  Kind kind;
  double duration;
  std::vector<double> dts;
  // The update (from 0) after which the state is over.
  int endsAfter;
};

// Every state keeps time the same way: positions at t = time / total while
// time <= total, the exact target on the first update past it, the
// completion once.
TEST(MovementTiming, EveryStateEndsOnTheFirstUpdatePastItsDuration) {
  const double W = 2 * 0.15825;
  const std::vector<TimingCase> cases = {
      {Kind::Walk, W, {0.1, 0.1, 0.1, 0.1, 0.1}, 3},
      {Kind::Walk, W, {W, 0.01, 0.01}, 1}, // lands on the total: t = 1, over on the next
      {Kind::Walk, W, {1.0, 0.1}, 0},      // longer than the whole walk
      {Kind::Jump, 0.25, {0.0625, 0.0625, 0.0625, 0.0625, 0.0625, 0.0625}, 4},
      {Kind::Jump, 0.25, {0.125, 0.125, 0.1}, 2},
      {Kind::Jump, 0.25, {3.0}, 0},
      {Kind::Push, W, {0.1, 0.1, 0.1, 0.1}, 3},
      {Kind::Push, W, {W, 0.1}, 1},
      {Kind::Teleport, 0.5, {0.2, 0.2, 0.2, 0.2}, 2},
      {Kind::Teleport, 0.5, {0.25, 0.25, 0.25}, 2},
      {Kind::Teleport, 0.5, {9.0}, 0},
      {Kind::KnockOut, 0.5, {0.125, 0.125, 0.125, 0.125, 0.125}, 4},
      {Kind::KnockOut, 0.5, {0.7}, 0},
  };
  for (const TimingCase& c : cases) {
    StageEnv env;
    PieceId m = env.plain("mover", 1, 1);
    PieceId jar = env.plain("jar", 2, 1);
    Board& b = *env.board;
    Piece& p = b.piece(m);
    const double tx = c.kind == Kind::KnockOut ? 1 : 2, ty = c.kind == Kind::KnockOut ? 11 : 1;
    Continuation done = ReportDeath{DeathMode::acid};
    switch (c.kind) {
    case Kind::Walk:
      p.state = std::make_shared<WalkState>(p, 2, 1, done);
      break;
    case Kind::Jump:
      p.state = std::make_shared<JumpState>(p, 2, 1, done);
      break;
    case Kind::Push:
      b.piece(jar).x = 2;
      p.state = std::make_shared<PushState>(p, jar, 2, 1, done);
      break;
    case Kind::Teleport:
      p.state = std::make_shared<TeleportState>(p, 2, 1, done);
      break;
    case Kind::KnockOut:
      p.state = std::make_shared<ExpelledState>(p, 1, done);
      break;
    }
    StatePtr s = p.state.share();
    double time = 0;
    for (int i = 0; i < int(c.dts.size()); ++i) {
      b.update(c.dts[size_t(i)]);
      time += c.dts[size_t(i)];
      SCOPED_TRACE("case " + std::to_string(int(c.kind)) + " update " + std::to_string(i));
      if (i < c.endsAfter) {
        EXPECT_EQ(p.state, s);
        EXPECT_FALSE(s->ended);
        EXPECT_EQ(count(env.log, "death acid"), 0);
        const double t = time / c.duration;
        if (c.kind == Kind::Walk || c.kind == Kind::Push) {
          EXPECT_DOUBLE_EQ(p.x, 1 + t);
        } else if (c.kind == Kind::Teleport) {
          EXPECT_EQ(p.x, 1); // placed only at the end
        } else if (c.kind == Kind::KnockOut) {
          const double k = (0.25 - time) / 0.25;
          EXPECT_DOUBLE_EQ(p.y, 1 + 10 * t - 5 * (1 - k * k));
        }
      } else {
        EXPECT_TRUE(s->ended);
        EXPECT_EQ(p.x, tx);
        EXPECT_EQ(p.y, ty);
        EXPECT_EQ(count(env.log, "death acid"), 1);
      }
    }
  }
}

TEST(MovementTiming, AStateReplacedHalfwayLeavesThePieceWhereItWasAndRunsNothing) {
  StageEnv env;
  PieceId m = env.plain("mover", 1, 1);
  Piece& p = env.board->piece(m);
  p.state = std::make_shared<WalkState>(p, 1, 3, ReportDeath{DeathMode::acid});
  env.frames(1, 0.15825);
  p.state = bareState(StateName::waiting);
  env.frames(10, 0.1);
  EXPECT_DOUBLE_EQ(p.y, 2);
  EXPECT_EQ(p.state->name, StateName::waiting);
  EXPECT_TRUE(env.log.empty());
}

// --- Paths ----------------------------------------------------------------

TEST(MovementPaths, JumpsSpringsAndHopsLiftByTheirArcAtMidTime) {
  struct Case {
    JumpOptions options;
    double tx, mid, lift, total;
  };
  for (const Case& c : std::vector<Case>{{{}, 3, 0.125, 0.5, 0.25},
                                         {{false, true}, 3, 0.05, 0.1, 0.1},
                                         {{}, 1, 0.125, 0.5, 0.25}}) { // a hop in place
    StageEnv env;
    Piece& p = env.board->piece(env.plain("mover", 1, 2));
    p.state = std::make_shared<JumpState>(p, c.tx, 2, Continuation{}, c.options);
    EXPECT_EQ(p.state->name, c.options.springing ? StateName::springing : StateName::jumping);
    env.frames(1, c.mid);
    EXPECT_DOUBLE_EQ(p.x, 1 + (c.tx - 1) / 2);
    EXPECT_DOUBLE_EQ(p.y, 2 - c.lift);
    env.frames(1, c.mid / 2);
    // A quarter of the way from the end, the parabola has 3/4 of its height.
    EXPECT_NEAR(p.y, 2 - 0.75 * c.lift, 1e-12);
    env.frames(2, c.total);
    EXPECT_EQ(p.x, c.tx);
    EXPECT_EQ(p.y, 2);
    EXPECT_EQ(p.state->name, StateName::idle);
  }
}

TEST(MovementPaths, AKnockOutArcsUpTurnsAndEndsTenRowsDown) {
  for (int hdir : {1, -1}) {
    StageEnv env;
    Piece& p = env.board->piece(env.plain("mover", 3, 2));
    p.state = std::make_shared<ExpelledState>(p, hdir);
    env.frames(1, 0.125);
    EXPECT_DOUBLE_EQ(p.y, 2 + 2.5 - 5 * 0.75);
    EXPECT_DOUBLE_EQ(p.r, hdir * 8 * 0.25 / 5);
    env.frames(1, 0.125);
    EXPECT_DOUBLE_EQ(p.y, 2 + 5 - 5);
    env.frames(2, 0.125);
    EXPECT_DOUBLE_EQ(p.y, 2 + 10 - 5 * (1 - 1));
    EXPECT_DOUBLE_EQ(p.r, hdir * 8.0 / 5);
    EXPECT_EQ(p.x, 3);
    env.frames(1, 0.01);
    EXPECT_EQ(p.y, 12);
    EXPECT_TRUE(env.board->isOnBoard(p.id));
  }
}

// --- End orders -----------------------------------------------------------

// What the board looks like when a completion runs.
std::string stateOf(Board& b, PieceId id) {
  const Piece& p = b.piece(id);
  return p.state ? std::string(stateText(p.state->name)) + (p.state->ended ? " ended" : "") : "none";
}

TEST(WalkEnd, TheRestStateIsInBeforeOnDoneAndOnDoneMayReplaceIt) {
  StageEnv env;
  PieceId hero = env.hero("tim", 1, 1);
  PieceId jar = env.plain("jar", 4, 4, PieceType::jar);
  Board& b = *env.board;
  std::vector<std::string> seen;
  env.stage.probe = [&] { seen.push_back(stateOf(b, hero) + " / " + stateOf(b, jar)); };
  env.stage.randoms = {0.5, 0.5, 0.5};
  Piece& h = b.piece(hero);
  h.state = std::make_shared<WalkState>(h, 2, 1, ReportDeath{DeathMode::acid});
  Piece& j = b.piece(jar);
  j.state = std::make_shared<WalkState>(
      j, 5, 4, Seq{{ReportDeath{DeathMode::acid}, SetBareState{jar, StateName::waiting}}});
  env.frames(2, 0.2);
  EXPECT_EQ(seen, (Names{"idle / moving", "idle / idle"}));
  EXPECT_NE(std::dynamic_pointer_cast<IdleState>(h.state.share()), nullptr);
  EXPECT_EQ(std::dynamic_pointer_cast<IdleState>(j.state.share()), nullptr);
  // The state installed by onDone is kept.
  EXPECT_EQ(j.state->name, StateName::waiting);
  EXPECT_EQ(h.x, 2);
  EXPECT_EQ(j.x, 5);
}

TEST(WalkEnd, AWalkWithoutOnDoneStillRestsOnTheTarget) {
  StageEnv env;
  Piece& p = env.board->piece(env.plain("mover", 1, 1));
  p.state = std::make_shared<WalkState>(p, 1, 0);
  env.frames(4, 0.1);
  EXPECT_EQ(p.y, 0);
  EXPECT_EQ(p.state->name, StateName::idle);
}

TEST(JumpEnd, TheOwnerRestsUnlessOnDoneGaveAnotherState) {
  StageEnv env;
  Board& b = *env.board;
  PieceId a = env.plain("a", 1, 1), c = env.plain("c", 3, 3);
  std::vector<std::string> seen;
  env.stage.probe = [&] { seen.push_back(stateOf(b, a)); };
  b.piece(a).state = std::make_shared<JumpState>(b.piece(a), 2, 1, ReportDeath{DeathMode::acid});
  b.piece(c).state = std::make_shared<JumpState>(b.piece(c), 3, 3, SetBareState{c, StateName::waiting});
  env.frames(3, 0.1);
  EXPECT_EQ(seen, Names{"jumping ended"});
  EXPECT_EQ(b.piece(a).state->name, StateName::idle);
  EXPECT_EQ(b.piece(c).state->name, StateName::waiting);
}

TEST(PushEnd, TheTargetKeepsItsOffsetThenThePusherWaitsIsToldAndBothCompletionsRun) {
  StageEnv env;
  Board& b = *env.board;
  PieceId pusher = env.plain("pusher", 1, 1, PieceType::nothing, {Hook::OnMovementDone});
  PieceId jar = env.plain("jar", 2, 1, PieceType::jar);
  std::vector<std::string> seen;
  env.stage.probe = [&] {
    seen.push_back(stateOf(b, pusher) + " at " + Dump::number(b.piece(pusher).x) + " jar " +
                   Dump::number(b.piece(jar).x));
  };
  Piece& p = b.piece(pusher);
  p.state =
      std::make_shared<PushState>(p, jar, 2, 1, ReportDeath{DeathMode::acid}, ReportDeath{DeathMode::eaten});
  for (int i = 0; i < 4; ++i) {
    b.update(0.1);
    EXPECT_DOUBLE_EQ(b.piece(jar).x - p.x, 1) << "frame " << i;
    EXPECT_EQ(b.piece(jar).y, 1);
  }
  EXPECT_EQ(env.log, (Names{"movementDone pusher", "death acid", "death eaten"}));
  EXPECT_EQ(seen, (Names{"waitingjar at 2 jar 3", "waitingjar at 2 jar 3"}));
  env.frames(5, 0.1);
  EXPECT_EQ(p.state->name, StateName::waitingjar);
}

TEST(PushEnd, APusherWithoutTheHookSkipsIt) {
  StageEnv env;
  Board& b = *env.board;
  PieceId pusher = env.plain("pusher", 1, 1);
  PieceId jar = env.plain("jar", 1, 2, PieceType::jar);
  Piece& p = b.piece(pusher);
  p.state = std::make_shared<PushState>(p, jar, 1, 2, ReportDeath{DeathMode::acid});
  env.frames(4, 0.1);
  EXPECT_EQ(env.log, Names{"death acid"});
  EXPECT_EQ(b.piece(jar).y, 3);
}

struct TeleportFixture {
  StageEnv env{8, 6};
  Board& b = *env.board;
  PieceId mover, gem, hero2, lever, floorBelow, arrivalHero, arrivalTrap;
  void build(PieceType moverType) {
    if (moverType == PieceType::character) {
      mover = env.hero("tim", 1, 1);
    } else {
      mover = env.plain("mover", 1, 1, moverType, {Hook::Leave, Hook::Step, Hook::Attack});
    }
    gem = env.plain("gem", 1, 1, PieceType::collectable, {Hook::Leave});
    lever = env.plain("plate", 1, 1, PieceType::button, {});
    arrivalTrap = env.plain("trap", 5, 4, PieceType::device, {Hook::Step, Hook::Leave});
    floorBelow = env.plain("belt", 5, 4, PieceType::walkingfloor, {Hook::Step});
    arrivalHero = env.hero("jess", 5, 4);
    hero2 = env.hero("jess", 1, 1);
  }
};

TEST(TeleportEnd, ArrivalStepsOnTheCellThenRunsOnDoneBeforeEnding) {
  for (PieceType kind : {PieceType::monster, PieceType::character}) {
    TeleportFixture f;
    f.build(kind);
    Board& b = f.b;
    const bool hero = kind == PieceType::character;
    std::vector<std::string> seen;
    f.env.stage.probe = [&] {
      const Piece& m = b.piece(f.mover);
      seen.push_back(stateOf(b, f.mover) + (m.state->invisible ? " invisible" : "") + " at " +
                     Dump::number(m.x) + "," + Dump::number(m.y) + " fluxes " +
                     std::to_string(b.getObjectsOfType(PieceType::flux).size()));
    };
    f.env.stage.randoms.assign(20, 0.5);
    Piece& m = b.piece(f.mover);
    m.state = std::make_shared<TeleportState>(m, 5, 4, ReportDeath{DeathMode::acid});
    auto st = std::static_pointer_cast<TeleportState>(m.state.share());
    const std::string v = Dump::id(st->vanishing), a = Dump::id(st->appearing);
    Names atStart = {"leave gem by " + Dump::id(f.mover), "vanish " + Dump::id(f.mover) + " 1,1 16x16",
                     "appear " + Dump::id(f.mover) + " 5,4 16x16"};
    if (hero) atStart.push_back("follow " + a);
    EXPECT_EQ(f.env.log, atStart);
    EXPECT_EQ(f.env.sounds(), Names{"play teleport"});

    f.env.log.clear();
    f.env.frames(1, 0.3);
    EXPECT_TRUE(m.state->invisible);
    f.env.frames(1, 0.3);
    Names atEnd;
    if (hero) atEnd.push_back("follow " + Dump::id(f.mover));
    atEnd.insert(atEnd.end(),
                 {"step trap by " + Dump::id(f.mover), "step belt by " + Dump::id(f.mover), "death acid"});
    EXPECT_EQ(f.env.log, atEnd);
    EXPECT_EQ(seen, Names{"teleporting at 5,4 fluxes 0"}); // not ended, not invisible, placed
    EXPECT_FALSE(b.isOnBoard(st->vanishing));
    EXPECT_FALSE(b.isOnBoard(st->appearing));
    EXPECT_EQ(m.state->name, StateName::idle);
    EXPECT_FALSE(m.state->invisible);
    (void)v;
  }
}

TEST(TeleportEnd, BothFluxesBlockTheirCellsWhileTheyStand) {
  StageEnv env;
  Board& b = *env.board;
  Piece& p = b.piece(env.plain("mover", 1, 1));
  p.state = std::make_shared<TeleportState>(p, 3, 3);
  auto st = std::static_pointer_cast<TeleportState>(p.state.share());
  env.frames(5, 0.1);
  EXPECT_EQ(b.getColl(1, 1).blocker(), std::optional(st->vanishing));
  EXPECT_EQ(b.getColl(3, 3).blocker(), std::optional(st->appearing));
  EXPECT_EQ(b.piece(st->appearing).layer, 5);
  env.frames(1, 0.1);
  EXPECT_TRUE(b.getColl(1, 1).isFree());
  EXPECT_TRUE(b.getColl(3, 3).isFree());
  EXPECT_EQ(b.getObjects(3, 3), std::vector<PieceId>{p.id});
}

TEST(TeleportEnd, ABoardWithoutAFluxMakerIsRefusedLoudly) {
  StageEnv env;
  env.board->fluxMaker = nullptr;
  Piece& p = env.board->piece(env.plain("mover", 1, 1));
  EXPECT_THROW(TeleportState(p, 2, 2), std::logic_error);
}

TEST(KnockOutStart, GoesToLayerSixLastInBoardOrderUnclippedFacingDown) {
  StageEnv env;
  Board& b = *env.board;
  PieceId hero = env.hero("tim", 2, 2);
  PieceId after = env.plain("after", 0, 0);
  Piece& h = b.piece(hero);
  h.dir = Dir::left;
  EXPECT_TRUE(h.scissor);
  env.log.clear();
  h.state = std::make_shared<ExpelledState>(h, -1);
  EXPECT_EQ(h.layer, 6);
  EXPECT_EQ(b.objects().back(), hero);
  EXPECT_EQ(b.layers().at(6), std::vector<PieceId>{hero});
  EXPECT_FALSE(h.scissor);
  EXPECT_EQ(h.dir, Dir::down);
  EXPECT_EQ(env.sounds(), Names{"play jumptim"});
  EXPECT_TRUE(env.log.empty()); // no removal hook, no camera
  (void)after;
}

// --- Sounds ---------------------------------------------------------------

TEST(MovementSounds, EachStatePlaysWhatItsPieceAndOptionsSay) {
  struct Case {
    std::string what;
    std::function<void(Piece&, PieceId)> start;
    std::string walk, jump, push;
    Names expected;
  };
  auto walk = [](Piece& p, PieceId) { p.state = std::make_shared<WalkState>(p, 2, 1); };
  auto slide = [](Piece& p, PieceId) {
    p.state = std::make_shared<WalkState>(p, 2, 1, Continuation{}, WalkOptions{StateName::sliding});
  };
  auto jump = [](Piece& p, PieceId) { p.state = std::make_shared<JumpState>(p, 2, 1); };
  auto silent = [](Piece& p, PieceId) {
    p.state = std::make_shared<JumpState>(p, 2, 1, Continuation{}, JumpOptions{true});
  };
  auto push = [](Piece& p, PieceId jar) { p.state = std::make_shared<PushState>(p, jar, 2, 1); };
  auto expel = [](Piece& p, PieceId) { p.state = std::make_shared<ExpelledState>(p, 1); };
  const std::vector<Case> cases = {
      {"walk", walk, "step", "", "", {"play step"}},
      {"walk, no sound", walk, "", "jumptim", "", {}},
      {"slide", slide, "step", "", "", {"play treadmill", "stop treadmill"}},
      {"jump", jump, "step", "jumptim", "", {"play jumptim"}},
      {"jump, no sound", jump, "step", "", "", {}},
      {"silent jump", silent, "step", "jumptim", "", {}},
      {"push", push, "step", "jumptim", "jarpush", {"play jarpush"}},
      {"push, no sound", push, "step", "", "", {}},
      {"knock-out", expel, "step", "jumpjessica", "", {"play jumpjessica"}},
  };
  for (const Case& c : cases) {
    StageEnv env;
    PieceId m = env.plain("mover", 1, 1), jar = env.plain("jar", 2, 1, PieceType::jar);
    Piece& p = env.board->piece(m);
    p.walkSound = c.walk;
    p.jumpSound = c.jump;
    env.board->piece(jar).pushSound = c.push;
    c.start(p, jar);
    env.frames(6, 0.1);
    EXPECT_EQ(env.sounds(), c.expected) << c.what;
  }
}

TEST(MovementSounds, EverySlideStopsTheTreadmillWithOrWithoutOnDone) {
  for (bool withDone : {false, true}) {
    StageEnv env;
    std::vector<std::string> heard;
    env.stage.probe = [&] { heard = env.sounds(); };
    Piece& p = env.board->piece(env.plain("mover", 1, 1));
    Continuation done;
    if (withDone) done = ReportDeath{DeathMode::acid};
    p.state = std::make_shared<WalkState>(p, 2, 1, done, WalkOptions{StateName::sliding});
    env.frames(3, 0.1);
    EXPECT_EQ(env.sounds(), Names{"play treadmill"});
    env.frames(1, 0.1);
    EXPECT_EQ(env.sounds(), (Names{"play treadmill", "stop treadmill"}));
    // Stopped before onDone runs.
    if (withDone) {
      EXPECT_EQ(heard, (Names{"play treadmill", "stop treadmill"}));
    }
  }
}

// --- Names ------------------------------------------------------------------

TEST(StateNames, EveryNameHasItsOwnTextAndReadsBack) {
  std::set<std::string_view> texts;
  for (int i = 0; i < STATE_NAME_COUNT; ++i) {
    const StateName n = StateName(i);
    EXPECT_TRUE(texts.insert(stateText(n)).second) << stateText(n);
    EXPECT_EQ(stateFromText(stateText(n)), n);
  }
  EXPECT_EQ(stateText(StateName::waitingfornpc), "waiting for npc");
  EXPECT_EQ(stateFromText("waitingfornpc"), std::nullopt);
  EXPECT_EQ(stateFromText("flying"), StateName::flying);
}

} // namespace

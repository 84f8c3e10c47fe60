// The teleporter ring on the stage screen: which teleporters are on, their
// light and loop sound, the link to their pads, the hero's teleport and the
// push of a jar through a portal.
#include "ring_fixture.h"

#include "agents/base.h"
#include "agents/emitter.h"
#include "agents/flux.h"
#include "agents/jar.h"
#include "agents/nothing.h"
#include "boards/dump.h"
#include "game.h"
#include "sfx.h"

#include <cmath>

namespace {

constexpr double DT = support::StageDriver::DT;

std::vector<bool> lights(const std::vector<Teleporter*>& ring) {
  std::vector<bool> out;
  for (Teleporter* p : ring)
    out.push_back(p->on.value_or(false));
  return out;
}

double alpha(Teleporter* t) { return dynamic_cast<TeleporterGlow*>(t->emitter.get())->a; }

// The loop's channel target, or -1 without a fade.
double loopTarget() {
  auto loop = SFX.get("teleportloop");
  const auto* c = loop ? SFX.channel(loop) : nullptr;
  return c ? c->target : -1;
}

class Ring : public RingTest {};

TEST_F(Ring, WhoIsOnFollowsThePadsAroundTheRing) {
  struct Case {
    const char* what;
    int stage;
    std::function<void(Ring&)> place;
    std::vector<bool> on;
  };
  auto up = [](Ring& t) { ASSERT_EQ(t.play(Move::up), "Started"); };
  const Case cases[] = {
      {"a lone teleporter",
       2,
       [&](Ring& t) {
         t.board().removeObject(t.ring()[1]->id);
         up(t);
       },
       {false}},
      {"the hero on the first pad", 2, up, {true, true}},
      {"after the teleport",
       2,
       [&](Ring& t) {
         up(t);
         t.play(Move::up);
         ASSERT_TRUE(t.rest());
         ASSERT_EQ(t.driver->controlled().x, 7);
       },
       {true, true}},
      // Column by column the first teleporter's next is the one above it.
      {"three, column by column", 3, up, {true, true, false}},
      {"a jar on the next pad",
       2,
       [&](Ring& t) {
         t.add(std::make_unique<Jar>(7, 2));
         up(t);
       },
       {false, false}},
      {"a monster, a claim and a flux on a pad",
       2,
       [&](Ring& t) {
         t.add(std::make_unique<RidingMonster>("m", nullptr, 2, 2, 0));
         t.add(std::make_unique<Blocker>(2, 2));
         t.add(std::make_unique<Flux>(2, 2));
         teleporter::check(t.board());
       },
       {false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start(c.stage);
    c.place(*this);
    EXPECT_EQ(lights(ring()), c.on);
  }
}

TEST_F(Ring, TheHeroGoesRoundInBoardOrderOnly) {
  start(3);
  const std::vector<Teleporter*> r = ring();
  ASSERT_EQ(r.size(), 3u);
  ASSERT_EQ(play(Move::up), "Started"); // onto A's pad
  ASSERT_TRUE(rest());
  std::vector<std::pair<double, double>> visited;
  for (int i = 0; i < 3; ++i) {
    play(Move::up);
    ASSERT_TRUE(rest());
    visited.emplace_back(driver->controlled().x, driver->controlled().y);
  }
  // A (2, 3) to B's pad (4, 2), to C's (6, 4), back to A's (2, 4).
  EXPECT_EQ(visited, (std::vector<std::pair<double, double>>{{4, 2}, {6, 4}, {2, 4}}));
}

TEST_F(Ring, TheLightFlickersHalfASecondAndRestsOnOrOff) {
  start(2);
  const std::vector<Teleporter*> r = ring();
  EXPECT_EQ(alpha(r[0]), 0) << "never on, never lit";
  play(Move::up);
  // The check at the end of the move starts the flicker from one half.
  EXPECT_EQ(r[0]->state->name, StateName::starting);
  EXPECT_DOUBLE_EQ(alpha(r[0]), 0.5);
  driver->run(0.6);
  EXPECT_EQ(r[0]->state->name, StateName::idle);
  EXPECT_NEAR(alpha(r[0]), Teleporter::light(0.5, true), 1e-12);
  EXPECT_NEAR(alpha(r[0]), 0.728, 0.001);

  // A change mid-flicker starts again from t = 0, also at one half.
  r[0]->setOn(false);
  EXPECT_DOUBLE_EQ(alpha(r[0]), 0.5);
  driver->run(0.2);
  r[0]->setOn(true);
  EXPECT_EQ(r[0]->flicker, 0);
  EXPECT_DOUBLE_EQ(alpha(r[0]), 0.5);
  r[0]->setOn(false);
  driver->run(0.6);
  EXPECT_NEAR(alpha(r[0]), 0.272, 0.001);
  // A check that changes nothing leaves the light alone.
  const double resting = alpha(r[1]);
  teleporter::check(board());
  EXPECT_EQ(r[1]->state->name, StateName::idle);
  EXPECT_EQ(alpha(r[1]), resting);
}

TEST_F(Ring, TheLoopFadesInWithTheFirstLightAndOutWithTheLast) {
  start(2)->life = 9; // enough for the moves below

  EXPECT_FALSE(game.teleporters.anyOn);
  play(Move::up);
  EXPECT_TRUE(game.teleporters.anyOn);
  EXPECT_EQ(loopTarget(), 0.025);
  auto loop = SFX.get("teleportloop");
  ASSERT_TRUE(loop);
  EXPECT_EQ(SFX.channel(loop)->total, 0.3);
  // Off the pad: every teleporter goes dark and the loop fades out.
  ASSERT_TRUE(rest());
  play(Move::down);
  EXPECT_FALSE(game.teleporters.anyOn);
  EXPECT_EQ(loopTarget(), 0);

  // Hidden, the loop stops at once; the next stage's show fades it in again.
  play(Move::up);
  ASSERT_TRUE(rest());
  ASSERT_TRUE(game.teleporters.anyOn);
  driver->stage()->hide([] {}, "nothing");
  EXPECT_FALSE(game.teleporters.anyOn);
  EXPECT_FALSE(loop->isPlaying());
  start(5); // its jar stands on a pad with the next one free
  EXPECT_TRUE(game.teleporters.anyOn);
  EXPECT_EQ(loopTarget(), 0.025);
}

TEST_F(Ring, SetupLinksTheFirstPadInBoardOrder) {
  start(1);
  Board& b = board();
  struct Side {
    int dx, dy;
    Dir dir;
    double offX;
  };
  const Side sides[] = {
      {0, 1, Dir::down, 0}, {0, -1, Dir::up, 0}, {1, 0, Dir::right, -1}, {-1, 0, Dir::left, 0}};
  for (const Side& s : sides) {
    SCOPED_TRACE(dirName(s.dir));
    const PieceId far = b.addObject(std::make_unique<TeleporterPad>(7, 3)); // not beside
    const PieceId pad = b.addObject(std::make_unique<TeleporterPad>(4 + s.dx, 2 + s.dy));
    const PieceId later = b.addObject(std::make_unique<TeleporterPad>(4 - s.dx, 2 - s.dy));
    const PieceId t = b.addObject(std::make_unique<Teleporter>(4, 2));
    b.piece(t).setup({});
    Teleporter& tp = *b.as<Teleporter>(t);
    EXPECT_EQ(tp.base, pad);
    EXPECT_EQ(tp.dir, s.dir);
    EXPECT_EQ(b.piece(pad).dir, s.dir);
    EXPECT_EQ(b.as<TeleporterPad>(pad)->teleporter, t);
    EXPECT_EQ(b.as<TeleporterPad>(later)->teleporter, PieceId());
    EXPECT_EQ(b.piece(later).dir, Dir::right);
    EXPECT_EQ(dynamic_cast<TeleporterGlow*>(tp.emitter.get())->offX, s.offX);
    EXPECT_EQ(tp.getEntryDir(), s.dir == Dir::down   ? Dir::up
                                : s.dir == Dir::up   ? Dir::down
                                : s.dir == Dir::left ? Dir::right
                                                     : Dir::left);
    for (PieceId id : {far, pad, later, t})
      b.removeObject(id);
  }
  // getBaseDir: the four neighbours, nothing else.
  Teleporter probe(4, 2);
  struct Where {
    double x, y;
    std::optional<Dir> side;
  };
  const Where where[] = {{4, 3, Dir::down},    {4, 1, Dir::up},       {5, 2, Dir::right},
                         {3, 2, Dir::left},    {4, 2, std::nullopt},  {5, 3, std::nullopt},
                         {4, 4, std::nullopt}, {4.5, 2, std::nullopt}};
  for (const Where& w : where) {
    TeleporterPad p(0, 0);
    p.x = w.x;
    p.y = w.y;
    EXPECT_EQ(probe.getBaseDir(p), w.side) << w.x << ", " << w.y;
  }
}

TEST_F(Ring, TheHerosTeleportIsNoMove) {
  start(2);
  auto s = driver->stage();
  ASSERT_EQ(play(Move::up), "Started");
  ASSERT_TRUE(rest());
  const MoveList before = s->effectiveSolution;
  const int life = s->life;
  const int checks = seams->checks;
  driver->played();
  Teleporter* a = ring()[0];
  // Refused: the portal takes the hero over without counting a move.
  ASSERT_EQ(take(Move::up), MoveOutcome::Refused);
  EXPECT_TRUE(a->isTeleporting);
  EXPECT_EQ(driver->controlled().state, StateName::jumping);
  const double t0 = driver->time();
  ASSERT_TRUE(
      driver->until([&] { return driver->controlled().state == StateName::teleporting; }, 1, "teleport"));
  EXPECT_NEAR(driver->time() - t0, 0.25, 2 * DT);
  // The camera follows the flux appearing at the other pad.
  const PieceId* followed = std::get_if<PieceId>(&s->camera.target);
  ASSERT_TRUE(followed);
  EXPECT_EQ(board().piece(*followed).type, PieceType::flux);
  EXPECT_EQ(board().piece(*followed).x, 7);
  EXPECT_EQ(board().piece(*followed).y, 2);
  EXPECT_TRUE(a->isTeleporting);
  const double t1 = driver->time();
  ASSERT_TRUE(rest());
  EXPECT_NEAR(driver->time() - t1, 0.5, 2 * DT);
  EXPECT_FALSE(a->isTeleporting);
  EXPECT_EQ(driver->controlled().x, 7);
  EXPECT_EQ(driver->controlled().y, 2);
  EXPECT_EQ(driver->controlled().state, StateName::idle);
  EXPECT_EQ(std::get<PieceId>(s->camera.target), hero());
  EXPECT_EQ(s->effectiveSolution, before);
  EXPECT_EQ(s->life, life);
  // Only the teleport's own recount; no move ended.
  EXPECT_EQ(seams->checks, checks);
  const std::vector<std::string> sounds = driver->played();
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), "teleport"), sounds.end());
}

TEST_F(Ring, APortalThatCannotSendRefusesSilently) {
  struct Case {
    const char* what;
    std::function<void(Ring&)> place;
  };
  const Case cases[] = {
      {"off: the next pad is taken",
       [](Ring& t) {
         t.add(std::make_unique<Jar>(7, 2));
         t.play(Move::up);
       }},
      {"busy",
       [](Ring& t) {
         t.play(Move::up);
         t.ring()[0]->isTeleporting = true;
       }},
      {"off the pad: from beside the portal",
       [](Ring& t) {
         t.play(Move::up);
         ASSERT_TRUE(t.rest());
         t.play(Move::left);
         ASSERT_TRUE(t.rest());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start(2);
    c.place(*this);
    ASSERT_TRUE(rest());
    const auto at = driver->controlled();
    const MoveList before = driver->stage()->effectiveSolution;
    driver->played();
    Piece& h = board().piece(hero());
    h.dir = Dir::up;
    EXPECT_EQ(ring()[0]->push(board(), hero(), StageMoveDone{}), MoveOutcome::Refused);
    driver->frames(4);
    EXPECT_EQ(driver->controlled().x, at.x);
    EXPECT_EQ(driver->controlled().y, at.y);
    EXPECT_EQ(driver->controlled().state, StateName::idle);
    EXPECT_EQ(driver->stage()->effectiveSolution, before);
    EXPECT_TRUE(driver->played().empty());
  }
}

// The jar on A's pad, the hero below it pushing up into the portal.
class PushBranch : public RingTest {
protected:
  PieceId jar;
  void SetUp() override {
    RingTest::SetUp();
    start(2);
    jar = add(std::make_unique<Jar>(2, 2));
    // A monster far off that only tells when it is asked.
    add(std::make_unique<RidingMonster>("watcher", &monsterLog(), 8, 4, 0));
    teleporter::check(board());
    monsterLog().clear();
  }
  int reacts() const { return int(std::count(monsterLog().begin(), monsterLog().end(), "react watcher")); }
};

TEST_F(PushBranch, TheHeroWaitsOnThePadUntilTheJarIsOut) {
  auto s = driver->stage();
  ASSERT_TRUE(ring()[0]->on.value_or(false));
  driver->played();
  ASSERT_EQ(take(Move::up), MoveOutcome::Started);
  const double t0 = driver->time() - DT;
  EXPECT_EQ(s->effectiveSolution, (MoveList{Move::up}));
  EXPECT_EQ(driver->played().front(), "jar");
  ASSERT_TRUE(
      driver->until([&] { return driver->controlled().state == StateName::waitingforjar; }, 1, "wait"));
  EXPECT_EQ(driver->controlled().y, 2);
  EXPECT_EQ(s->life, 3);
  EXPECT_EQ(reacts(), 0);
  ASSERT_TRUE(
      driver->until([&] { return driver->controlled().state != StateName::waitingforjar; }, 2, "out"));
  EXPECT_NEAR(driver->time() - t0, 0.3165 + 0.5, 2 * DT);
  EXPECT_EQ(board().piece(jar).x, 7);
  EXPECT_EQ(board().piece(jar).y, 2);
  EXPECT_EQ(s->life, 2);
  EXPECT_EQ(reacts(), 1);
  ASSERT_TRUE(rest());
  EXPECT_EQ(s->effectiveSolution, (MoveList{Move::up}));
  EXPECT_EQ(s->life, 2);
  EXPECT_EQ(reacts(), 1);
  EXPECT_FALSE(ring()[0]->isTeleporting);
}

TEST_F(PushBranch, TheWrongSideOrAnOffPortalRefuses) {
  // From the side: the portal's entry is from its pad only.
  board().piece(jar).x = 1;
  board().piece(jar).y = 1;
  Piece& h = board().piece(hero());
  h.x = 0;
  h.y = 1;
  h.dir = Dir::right;
  EXPECT_EQ(board().piece(jar).push(board(), hero(), StageMoveDone{}), MoveOutcome::Refused);
  // On the pad again, but the next pad is taken.
  board().piece(jar).x = 2;
  board().piece(jar).y = 2;
  h.x = 2;
  h.y = 3;
  h.dir = Dir::up;
  add(std::make_unique<Jar>(7, 2));
  teleporter::check(board());
  driver->played();
  EXPECT_EQ(board().piece(jar).push(board(), hero(), StageMoveDone{}), MoveOutcome::Refused);
  EXPECT_EQ(h.state->name, StateName::idle);
  EXPECT_TRUE(driver->played().empty());
}

// Pushed like a jar, but jumps into the portal as anything but a jar does.
class Pushable : public RidingMonster {
public:
  using RidingMonster::RidingMonster;
  Hooks hooks() const override { return {Hook::Push, Hook::OnEvent}; }
  std::unique_ptr<Piece> cloneImpl() const override { return std::unique_ptr<Piece>(new Pushable(*this)); }
  MoveOutcome doPush(Board& b, PieceId mover, Continuation onDone) override {
    return jar::push(*this, b, mover, std::move(onDone));
  }
  void doOnEvent(Board& b, const PieceEvent& e) override {
    if (!jar::onPushEvent(*this, b, e)) RidingMonster::doOnEvent(b, e);
  }
};

TEST_F(PushBranch, APushedPieceThatIsNoJarJumpsIn) {
  board().removeObject(jar);
  const PieceId p = add(std::make_unique<Pushable>("stand-in", nullptr, 2, 2, 0));
  board().piece(p).block = true;
  board().piece(p).jumpSound = "jumptim";
  ASSERT_EQ(take(Move::up), MoveOutcome::Started);
  EXPECT_EQ(board().piece(p).state->name, StateName::jumping);
  ASSERT_TRUE(rest());
  EXPECT_EQ(board().piece(p).x, 7);
  EXPECT_EQ(board().piece(p).y, 2);
}

} // namespace

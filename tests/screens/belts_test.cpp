// Conveyor belts on the stage screen: their pictures and animation, a ride
// as one move, what lies ahead of a rider, the cell a ride ends on stepped
// once, and the ring recounted when a belt or a monster's turn fills a pad.
#include "ring_fixture.h"

#include "agents/acid.h"
#include "agents/base.h"
#include "agents/button.h"
#include "agents/collectable.h"
#include "agents/device.h"
#include "agents/hatch.h"
#include "agents/jar.h"
#include "agents/walkingfloor.h"
#include "boards/gameboard.h"
#include "support/stage_env.h"
#include "support/stagetext.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double DT = support::StageDriver::DT;
// A movement state ends at the first update past its time, and the next
// starts with the frame after.
double frames(double seconds) { return (std::floor(seconds / DT) + 1) * DT; }
const double RIDE = frames(0.25) + 3 * frames(Walkingfloor::SLIDE_TIME);

int count(const std::vector<std::string>& v, const std::string& s) {
  return int(std::count(v.begin(), v.end(), s));
}

int countPrefix(const std::vector<std::string>& v, const std::string& prefix) {
  return int(
      std::count_if(v.begin(), v.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

// A scripted monster that goes `dx, dy` at its first turn and then stays.
void stepOnce(const std::string& name, int dx, int dy) {
  auto done = std::make_shared<bool>(false);
  RingTest::script() = [=](Board&, ScriptedMonster& m) -> std::optional<MonsterReaction> {
    if (m.name != name || *done) return std::nullopt;
    *done = true;
    return m.reaction(dx, dy);
  };
}

class Belts : public RingTest {
protected:
  PieceId watcher;
  // The ride stage with a monster far off that tells when it is asked.
  void ride() {
    start(1);
    watcher = add(std::make_unique<RidingMonster>("watcher", &monsterLog(), 8, 3, 0));
  }
  int reacts() const { return count(monsterLog(), "react watcher"); }
};

TEST_F(Belts, ThePictureFollowsTheBeltsAroundAndTheRidgesRunItsWay) {
  start(1);
  StageText s;
  s.ground = std::vector<std::string>(8, "11111111");
  s.events = {"........", ".S......", ".>>>..<.", "........", ".v......", ".v..^>..", ".v......", "........"};
  s.legend = {{'S', {{"core", "start"}}},
              {'>', {{"treadmill", "right"}}},
              {'<', {{"treadmill", "left"}}},
              {'^', {{"treadmill", "up"}}},
              {'v', {{"treadmill", "down"}}}};
  StageResult r = buildStage(loadStage(s), tmx::MapPictures(), 2, {}, gameMakers());
  ASSERT_TRUE(r.board) << r.error->text();
  Board& b = *r.board;
  auto at = [&](int x, int y) -> Walkingfloor& {
    for (PieceId id : b.getObjects(x, y))
      if (auto* w = b.as<Walkingfloor>(id)) return *w;
    throw std::logic_error("no belt");
  };
  const std::vector<std::tuple<int, int, std::string>> pictures = {
      {1, 2, "treadmill_h_left"},
      {2, 2, "treadmill_h"},
      {3, 2, "treadmill_h_right"},
      {6, 2, "treadmill_h_left_right"},
      {1, 4, "treadmill_v_top"},
      {1, 5, "treadmill_v"},
      {1, 6, "treadmill_v_bottom"},
      // A perpendicular neighbour is no belt of its own run.
      {4, 5, "treadmill_v_top_bottom"},
      {5, 5, "treadmill_h_left_right"}};
  for (const auto& [x, y, picture] : pictures) {
    EXPECT_EQ(at(x, y).picture, picture) << x << ", " << y;
    EXPECT_EQ(at(x, y).image->width(), 64);
  }
  // 0.1 s a frame at 1.3 times real time: right and up run 1 to 4, left and
  // down 4 to 1.
  struct Run {
    int x, y;
    int first, second; // sheet columns from 1
  };
  const Run runs[] = {{2, 2, 1, 2}, {6, 2, 4, 3}, {4, 5, 1, 2}, {1, 5, 4, 3}};
  for (const Run& run : runs) {
    Walkingfloor& w = at(run.x, run.y);
    const anim::Animation& a = *w.getAnimation().animation;
    EXPECT_EQ(a.currentFrame().x, (run.first - 1) * 16);
    w.update(0.1 / Walkingfloor::SPEED - 0.001);
    EXPECT_EQ(a.currentFrame().x, (run.first - 1) * 16);
    w.update(0.002);
    EXPECT_EQ(a.currentFrame().x, (run.second - 1) * 16) << run.x << ", " << run.y;
  }
}

TEST_F(Belts, ConstructionMakesTheRealPiecesInBoardOrderAndRefusesWhatCannotPlay) {
  start(1);
  StageText s;
  s.ground = std::vector<std::string>(5, "111111");
  s.events = {"......", ".S.t..", "...B>.", ".t....", ".B...."};
  s.legend = {{'S', {{"core", "start"}}},
              {'>', {{"treadmill", "right"}}},
              {'t', {{"teleporter", "true"}}},
              {'B', {{"base", "true"}}}};
  StageResult r = buildStage(loadStage(s), tmx::MapPictures(), 2, {}, gameMakers());
  ASSERT_TRUE(r.board) << r.error->text();
  std::vector<std::string> kinds;
  for (PieceId id : r.board->objects()) {
    const Piece& p = r.board->piece(id);
    if (p.type != PieceType::wall)
      kinds.push_back(std::string(typeName(p.type)) + " " + std::to_string(int(p.x)) + "," +
                      std::to_string(int(p.y)));
  }
  EXPECT_EQ(kinds, (std::vector<std::string>{"character 1,1", "teleporter 1,3", "base 1,4", "teleporter 3,1",
                                             "base 3,2", "walkingfloor 4,2"}));
  const auto ring = r.board->getObjectsOfType(PieceType::teleporter);
  EXPECT_EQ(r.board->as<Teleporter>(ring[0])->getNext(), ring[1]);
  EXPECT_EQ(r.board->as<Teleporter>(ring[1])->getPrevious(), ring[0]);

  struct Bad {
    std::vector<std::string> events;
    PropList tile;
    std::string error;
  };
  const Bad bad[] = {
      {{"......", ".SX...", "......"},
       {{"treadmill", "sideways"}},
       "stage.tmx: cell (2, 1): treadmill: the belt direction \"sideways\" is none of up, down, left, right"},
      {{"......", ".S.X..", "......"},
       {{"teleporter", "true"}},
       "stage.tmx: cell (3, 1): teleporter: a teleporter needs a pad (\"base\") beside it"},
  };
  for (const Bad& c : bad) {
    StageText t;
    t.ground = std::vector<std::string>(3, "111111");
    t.events = c.events;
    t.legend = {{'S', {{"core", "start"}}}, {'X', c.tile}};
    StageResult e = buildStage(loadStage(t), tmx::MapPictures(), 2, {}, gameMakers());
    EXPECT_FALSE(e.board);
    ASSERT_TRUE(e.error);
    EXPECT_EQ(e.error->text(), c.error);
  }
}

TEST_F(Belts, ARideOverThreeBeltsIsOneMove) {
  ride();
  auto s = driver->stage();
  MakeArgs passed{board(), 3, 1};
  passed.number = 4;
  const PieceId onTheWay = std::get<PieceId>(makePickup(passed));
  MakeArgs last{board(), 5, 1};
  last.number = 4;
  const PieceId atTheEnd = std::get<PieceId>(makePickup(last));

  ASSERT_EQ(take(Move::right), MoveOutcome::Started);
  const double t0 = driver->time() - DT;
  EXPECT_EQ(driver->controlled().state, StateName::jumping);
  ASSERT_TRUE(
      driver->until([&] { return driver->controlled().state == StateName::sliding; }, 1, "the slide"));
  EXPECT_NEAR(driver->time() - t0, frames(0.25), DT / 2);
  ASSERT_TRUE(driver->until([&] { return s->life != 3; }, 3, "the move's end"));
  EXPECT_NEAR(driver->time() - t0, RIDE, DT / 2);
  EXPECT_EQ(driver->controlled().x, 5);
  EXPECT_EQ(reacts(), 1);
  ASSERT_TRUE(rest());
  EXPECT_EQ(s->life, 2);
  EXPECT_EQ(reacts(), 1);
  EXPECT_EQ(s->effectiveSolution, (MoveList{Move::right}));
  EXPECT_TRUE(board().isOnBoard(onTheWay));
  EXPECT_FALSE(board().isOnBoard(atTheEnd));
  EXPECT_EQ(seams->checks, 1);
}

TEST_F(Belts, AButtonLeftForABeltIsReleasedOnceAndItsGateTakesTheFullSecond) {
  ride();
  const PieceId button = add(std::make_unique<FloorButton>(1, 1, 5));
  const PieceId gate = add(std::make_unique<Gate>(7, 3, 5, board()));
  board().piece(button).step(board(), hero(), std::nullopt);
  driver->run(1.2);
  ASSERT_FALSE(board().piece(gate).block);
  driver->played();
  ASSERT_EQ(take(Move::right), MoveOutcome::Started);
  const std::vector<std::string> sounds = driver->played();
  EXPECT_EQ(count(sounds, "button"), 1);
  EXPECT_TRUE(board().piece(gate).block);
  driver->run(0.9);
  ASSERT_TRUE(board().piece(gate).state);
  EXPECT_EQ(board().piece(gate).state->name, StateName::operating);
  driver->run(0.2);
  EXPECT_NE(board().piece(gate).state->name, StateName::operating);
  ASSERT_TRUE(rest());
  EXPECT_EQ(count(driver->played(), "button"), 0);
}

TEST_F(Belts, ARiderPushesTheJarAheadOnOrBreaksIt) {
  ride();
  const PieceId jar = add(std::make_unique<Jar>(5, 1));
  ASSERT_EQ(take(Move::right), MoveOutcome::Started);
  ASSERT_TRUE(rest());
  EXPECT_EQ(driver->controlled().x, 5);
  EXPECT_EQ(board().piece(jar).x, 6);
  EXPECT_EQ(driver->stage()->life, 2);

  ride();
  const PieceId front = add(std::make_unique<Jar>(5, 1));
  add(std::make_unique<Jar>(6, 1));
  driver->played();
  ASSERT_EQ(take(Move::right), MoveOutcome::Started);
  ASSERT_TRUE(rest());
  EXPECT_EQ(driver->controlled().x, 5);
  EXPECT_FALSE(board().isOnBoard(front));
  EXPECT_EQ(count(driver->played(), "lockbreaking"), 1);
  EXPECT_EQ(driver->stage()->life, 2);
}

TEST_F(Belts, WhatABeltCarriesOntoTheHeroMeetsIt) {
  // A jar pushed into a loop of belts comes back and crushes the pusher.
  start(4);
  ASSERT_EQ(take(Move::right), MoveOutcome::Started);
  ASSERT_TRUE(
      driver->until([&] { return driver->outcome().kind != StageOutcome::Kind::none; }, 4, "a death"));
  EXPECT_EQ(driver->outcome().mode, DeathMode::suicide);

  // A monster stepping onto a belt in its turn rides onto the hero.
  ride();
  stepOnce("rider", 0, -1);
  add(std::make_unique<RidingMonster>("rider", &monsterLog(), 4, 2, 1));
  ASSERT_EQ(take(Move::right), MoveOutcome::Started);
  const bool attacked =
      driver->until([&] { return countPrefix(monsterLog(), "attack rider") > 0; }, 4, "the attack");
  ASSERT_TRUE(attacked);
  EXPECT_EQ(countPrefix(monsterLog(), "attack rider"), 1);
}

TEST_F(Belts, AFlierCrossesAndASlimeNeverPlansOverOne) {
  ride();
  auto* belt = board().as<Walkingfloor>(board().getObjectsOfType(PieceType::walkingfloor)[0]);
  auto eye = std::make_unique<RidingMonster>("eye", nullptr, 2, 2, 0, "fleye");
  eye->fly = true;
  const PieceId flier = add(std::move(eye));
  const PieceId slime = add(std::make_unique<RidingMonster>("slime", nullptr, 3, 3, 0, "slime"));
  const PieceId zombie = add(std::make_unique<RidingMonster>("zombie", nullptr, 4, 3, 0, "zombie"));
  EXPECT_EQ(belt->enter(board(), flier, Nothing{}), MoveOutcome::Refused);
  EXPECT_EQ(board().piece(flier).state->name, StateName::moving);
  driver->run(0.5);
  EXPECT_EQ(board().piece(flier).x, 2);
  EXPECT_EQ(board().piece(flier).y, 1);
  EXPECT_EQ(board().piece(flier).state->name, StateName::idle);
  EXPECT_TRUE(belt->monsterblock(slime));
  EXPECT_FALSE(belt->monsterblock(zombie));
  EXPECT_FALSE(belt->monsterblock(flier));
}

// The cell a ride ends on: what the arrival steps, the hero's visit steps
// no more; what the visit steps, the arrival passes over.
TEST_F(Belts, TheLastCellOfARideIsSteppedOnce) {
  struct Row {
    const char* cell;
    std::function<void(Belts&)> place;
    int presses, deaths;
    std::optional<DeathMode> mode;
    int drops, attacks, life, reactions, checks;
  };
  auto closed = [](Belts& t) {
    const PieceId h = t.add(std::make_unique<Hatch>(5, 1, 9));
    t.board().piece(h).state = std::make_shared<HatchState>(StateName::closed, 0.4);
  };
  const Row rows[] = {
      {"a button", [](Belts& t) { t.add(std::make_unique<FloorButton>(5, 1, 9)); }, 1, 0, {}, 0, 0, 2, 1, 1},
      {"a pad", [](Belts& t) { t.add(std::make_unique<TeleporterPad>(5, 1)); }, 0, 0, {}, 0, 0, 2, 1, 1},
      {"a pad, then acid",
       [](Belts& t) {
         t.add(std::make_unique<TeleporterPad>(5, 1));
         t.add(std::make_unique<AcidPool>(5, 1));
       },
       0, 1, DeathMode::acid, 0, 0, 0, 0, 0},
      {"acid", [](Belts& t) { t.add(std::make_unique<AcidPool>(5, 1)); }, 0, 1, DeathMode::acid, 0, 0, 0, 0,
       0},
      {"an open trapdoor", [](Belts& t) { t.add(std::make_unique<Hatch>(5, 1, 9)); }, 0, 1,
       DeathMode::falling, 1, 0, 0, 0, 0},
      {"a closed trapdoor", closed, 0, 0, {}, 0, 0, 2, 1, 1},
      {"a monster", [](Belts& t) { t.add(std::make_unique<RidingMonster>("eater", &monsterLog(), 5, 1, 1)); },
       0, 1, DeathMode::eaten, 0, 1, 0, 0, 0},
      {"a gem",
       [](Belts& t) {
         MakeArgs gem{t.board(), 5, 1};
         gem.number = 1;
         makePickup(gem);
       },
       0,
       0,
       {},
       0,
       0,
       3,
       1,
       1},
      {"plain floor", [](Belts&) {}, 0, 0, {}, 0, 0, 2, 1, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.cell);
    ride();
    r.place(*this);
    auto s = driver->stage();
    ASSERT_EQ(take(Move::right), MoveOutcome::Started);
    // Past the ride's end, before the acid's own "defeat" 0.5 s later.
    driver->run(RIDE + 0.3);
    const std::vector<std::string> sounds = driver->played();
    EXPECT_EQ(count(sounds, "button"), r.presses);
    EXPECT_EQ(seams->acidDeaths + seams->dustDeaths + count(sounds, "defeat"), r.deaths);
    EXPECT_EQ(s->outcome.mode, r.mode);
    EXPECT_EQ(count(sounds, "falling"), r.drops);
    EXPECT_EQ(countPrefix(monsterLog(), "attack eater"), r.attacks);
    EXPECT_EQ(s->life, r.life);
    EXPECT_EQ(reacts(), r.reactions);
    EXPECT_EQ(seams->checks, r.checks);
  }
}

TEST_F(Belts, AJarPushedAlongBeltsOntoTheNextPadSwitchesTheSenderOff) {
  start(5);
  // The hero pushes the jar off the first pad and stands there; the belts
  // carry the jar onto the second pad after the move's own recount.
  ASSERT_EQ(take(Move::right), MoveOutcome::Started);
  ASSERT_TRUE(rest());
  const std::vector<Teleporter*> r = ring();
  ASSERT_EQ(board().piece(hero()).x, 2);
  ASSERT_EQ(board().getObjectsOfType(PieceType::jar).size(), 1u);
  EXPECT_EQ(board().piece(board().getObjectsOfType(PieceType::jar)[0]).x, 7);
  EXPECT_FALSE(r[0]->on.value_or(true));
  EXPECT_FALSE(r[1]->on.value_or(true));
  EXPECT_EQ(take(Move::up), MoveOutcome::Refused);
  driver->frames(4);
  EXPECT_EQ(driver->controlled().y, 2);
  EXPECT_EQ(driver->controlled().state, StateName::idle);
}

TEST_F(Belts, AMonsterOnABeltPushingAJarOntoTheNextPadSwitchesTheSenderOff) {
  stepOnce("zombie", 0, -1);
  start(6);
  ASSERT_EQ(take(Move::right), MoveOutcome::Started); // onto the first pad
  ASSERT_TRUE(rest());
  const std::vector<Teleporter*> r = ring();
  const PieceId jar = board().getObjectsOfType(PieceType::jar)[0];
  EXPECT_EQ(board().piece(jar).y, 2);
  EXPECT_FALSE(r[0]->on.value_or(true));
  EXPECT_EQ(take(Move::up), MoveOutcome::Refused);
  driver->frames(4);
  EXPECT_EQ(driver->controlled().y, 2);
}

} // namespace

/*
 * Runs the teleporter ring tests on a real stage screen whose monsters and seams report back to
 * the test. SetUp installs the seams and empties the shared log and script before building the
 * driver; start then loads a stage through a makers table that puts a RidingMonster in the monster
 * slot. Those monsters write to the static log and react through the static script, while play,
 * take and rest drive the hero with held keys and frames.
 */
#include "ring_fixture.h"

#include "agents/emitter.h"
#include "boards/board.h"
#include "game.h"

namespace {

// Draws nothing and dumps the same text for dust and acid, so only the counters in RingSeams tell
// the two deaths apart.
struct Nameless : Emitter {
  void update(Board&, double) override {}
  void draw(double, double, double) override {}
  std::shared_ptr<Emitter> clone() const override { return std::make_shared<Nameless>(*this); }
  void feed(Board&, const FrameSource&, const FeedOptions&) override {}
  std::string dump() const override { return "death"; }
};

Made makeRider(const MakeArgs& a) {
  return a.board.addObject(
      std::make_unique<RidingMonster>(a.name, &RingTest::monsterLog(), a.x, a.y, int(a.number), a.name));
}

} // namespace

std::shared_ptr<Emitter> RingSeams::dust(Board&) {
  ++dustDeaths;
  return std::make_shared<Nameless>();
}

std::shared_ptr<Emitter> RingSeams::acid(Board&) {
  ++acidDeaths;
  return std::make_shared<Nameless>();
}

RidingMonster::RidingMonster(std::string n, Log* l, int x, int y, int initiative, std::string race)
    : ScriptedMonster(std::move(n), l, x, y, initiative, std::move(race)) {
  // Looks the script up at each reaction instead of capturing it, so a test can set or change it
  // after the monsters are made. An empty script gives no reaction.
  script = [](Board& b, ScriptedMonster& self) -> std::optional<MonsterReaction> {
    auto& s = RingTest::script();
    return s ? s(b, self) : std::nullopt;
  };
}

void RidingMonster::doMove(const MonsterReaction& r, double delay) {
  if (log) log->push_back("move " + name + " delay " + std::to_string(delay));
  dir = r.dir;
  monster::moveto(*board, *this, r.offsetX, r.offsetY);
}

bool RidingMonster::doStep(Board& b, PieceId mover, std::optional<Continuation>) {
  if (b.piece(mover).type == PieceType::character) attack(mover, std::nullopt);
  return false;
}

const Makers& ringMakers() {
  static const Makers table = [] {
    Makers m = gameMakers();
    m[Slot::monster] = makeRider;
    return m;
  }();
  return table;
}

std::vector<std::string>& RingTest::monsterLog() {
  static std::vector<std::string> log;
  return log;
}

std::function<std::optional<MonsterReaction>(Board&, ScriptedMonster&)>& RingTest::script() {
  static std::function<std::optional<MonsterReaction>(Board&, ScriptedMonster&)> s;
  return s;
}

void RingTest::SetUp() {
  monsterLog().clear();
  script() = nullptr;
  stage::Extras e = stage::defaults();
  e.tutorial = nullptr;
  e.teleporter = seams;
  e.emitters = seams;
  stage::extras() = e;
  driver = std::make_unique<support::StageDriver>(STAGE_FIXTURE_TREE);
}

void RingTest::TearDown() {
  driver.reset();
  stage::extras() = stage::defaults();
  script() = nullptr;
}

std::shared_ptr<GameScreen> RingTest::start(int stage) {
  EXPECT_EQ(driver->load(StageAddress{2, FloorKey{5}, stage}, nullptr, ringMakers()), "");
  // Showing the stage may already run checks and make sounds, so the resets follow it. The seams
  // are assigned in place because the stage extras share that object.
  EXPECT_TRUE(driver->settle());
  *seams = RingSeams{};
  monsterLog().clear();
  driver->played();
  return driver->stage();
}

std::string RingTest::play(Move move) {
  support::PlayOptions o;
  o.rest = 0;
  support::PlayResult r = driver->play({move}, o);
  return r.steps.empty() ? "none" : r.steps.front().result;
}

MoveOutcome RingTest::take(Move move) {
  auto s = driver->stage();
  // Waits for the count to pass its old value, say from 4 to 5, so an earlier move is not taken
  // for this one.
  const long asked = s->movesAsked;
  const char* key = move == Move::up ? "w" : move == Move::down ? "s" : move == Move::left ? "a" : "d";
  driver->hold(key);
  EXPECT_TRUE(driver->until([&] { return s->movesAsked > asked; }, 5, "the move taken"));
  driver->release(key);
  return s->lastMove.value_or(MoveOutcome::Refused);
}

testing::AssertionResult RingTest::rest(double limit) {
  return driver->until([&] { return driver->stage()->heroIdle() && !driver->stage()->turnRunning(); }, limit,
                       "the hero at rest");
}

std::vector<Teleporter*> RingTest::ring() {
  std::vector<Teleporter*> out;
  for (PieceId id : board().getObjectsOfType(PieceType::teleporter))
    out.push_back(board().as<Teleporter>(id));
  return out;
}

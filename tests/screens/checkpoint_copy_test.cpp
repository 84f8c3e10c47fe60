// Copies of the stage screen: the checkpoint's copy dumps as the screen did
// at the planting, holds nothing of it, and each restore plays on alone.
#include "stage_fixture.h"

#include "agents/monsters/monster.h"
#include "agents/nothing.h"
#include "boards/dump.h"
#include "data.h"
#include "game.h"
#include "locale.h"
#include "seams.h"
#include "support/movepieces.h"
#include "support/talk_tables.h"
#include "timer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>

namespace {

// The dump without the lines of the two fields a restore starts afresh.
std::string withoutResetFields(const std::string& dump) {
  std::istringstream in(dump);
  std::string out, line;
  while (std::getline(in, line))
    if (line.rfind("effectiveSolution ", 0) != 0 && line.rfind("pressedCharacter ", 0) != 0)
      out += line + "\n";
  return out;
}

std::string lineOf(const std::string& dump, const std::string& prefix) {
  std::istringstream in(dump);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(prefix, 0) == 0) return line;
  return "";
}

class CheckpointCopyTest : public StageTest {
protected:
  void walk(GameScreen& s, const std::string& key) {
    const long asked = s.movesAsked;
    driver->hold(key);
    ASSERT_TRUE(driver->until([&] { return s.movesAsked > asked; }, 1, "the move " + key));
    driver->release(key);
    ASSERT_TRUE(driver->until([&] { return s.heroIdle() && !s.turnRunning(); }, 3, "the walk " + key));
  }
  std::shared_ptr<GameScreen> restore(GameScreen& from) {
    auto next = from.getNextScreen(from.options);
    EXPECT_TRUE(next);
    return next ? std::dynamic_pointer_cast<GameScreen>(next->first) : nullptr;
  }
  // Shows the screen and plays the same moves, from the same seed.
  std::string playOn(const std::shared_ptr<GameScreen>& s) {
    // The carried shake draws from the stage's random source from the
    // first frame on.
    game.random.setSeed(38);
    game.setScreen(s, "bloom");
    EXPECT_TRUE(driver->settle());
    for (const char* key : {"s", "d", "d", "w"})
      walk(*s, key);
    driver->run(0.1);
    return s->dump();
  }
};

// The dark room with the big gem just taken: the gem's slide under way, a
// zombie counting down, the flag tutorial's panel held, the camera shaking,
// zoomed out a step and a stage timer pending.
TEST_F(CheckpointCopyTest, ACopyDumpsAsTheScreenAndEachRestorePlaysOnAloneAndAlike) {
  Data.setFlag(saveflag::tutorial(2, 1, 3), true);
  auto o = std::make_shared<StageOptions>();
  o->played = true;
  auto s = start("2-1-3", o);
  ASSERT_TRUE(s);
  game.achievements.erase("MET_ZOMBIE");
  const std::optional<int> attempts = s->options->attempts;
  s->zoom(-1);
  walk(*s, "d");
  const std::vector<PieceId> monsters = s->getMonsters();
  ASSERT_EQ(monsters.size(), 1u);
  const PieceId zombie = monsters[0];
  const auto* z = s->stageBoard->as<Monster>(zombie);
  ASSERT_TRUE(z);
  ASSERT_TRUE(z->reaction > 1 && z->reaction < 3) << "mid-countdown";
  ASSERT_FALSE(s->stageBoard->getObjectsOfType(PieceType::jar).empty());
  ASSERT_TRUE(s->hud->sideBar->replacing) << "the gem's slide";
  s->cameraShake(1);
  ASSERT_TRUE(s->camera.offset && std::holds_alternative<Camera::Shake>(*s->camera.offset));
  ASSERT_TRUE(s->darkness);
  ASSERT_TRUE(s->tutorialPanels && s->tutorialPanels->stagePanel);
  ASSERT_FALSE(s->tutorialPanels->started());
  const PieceId jar = s->stageBoard->getObjectsOfType(PieceType::jar)[0];
  s->startTimer("rest", 0.5, SetBareState{jar, StateName::idle});
  ASSERT_FALSE(s->effectiveSolution.empty());

  s->plantFlag();
  auto slot = std::dynamic_pointer_cast<GameScreen>(game.slot);
  ASSERT_TRUE(slot);
  const std::string D = slot->dump();
  EXPECT_EQ(D, s->dump());
  EXPECT_NE(lineOf(D, "timer \"rest\""), "");
  EXPECT_NE(D.find("hideGrid=true"), std::string::npos) << "zoomed out";
  EXPECT_TRUE(slot->referenceFaults().empty()) << testing::PrintToString(slot->referenceFaults());

  // The live screen plays on: a walk, the small gem, a push, the zombie's
  // turn and a zoom. The slot's copy runs nothing.
  const double zx = z->x, zy = z->y;
  for (const char* key : {"s", "s", "w", "d"})
    walk(*s, key);
  s->zoom(-1);
  driver->run(0.2);
  EXPECT_TRUE(s->stageBoard->piece(zombie).x != zx || s->stageBoard->piece(zombie).y != zy) << "a turn";
  EXPECT_EQ(slot->dump(), D);

  // Two restores dump the planting, but for the moves and the press.
  auto a = restore(*s);
  auto b = a ? restore(*a) : nullptr;
  ASSERT_TRUE(a && b);
  for (const auto& r : {a, b}) {
    SCOPED_TRACE(r == a ? "restore A" : "restore B");
    EXPECT_EQ(withoutResetFields(r->dump()), withoutResetFields(D));
    EXPECT_EQ(lineOf(r->dump(), "effectiveSolution"), "effectiveSolution []");
    EXPECT_EQ(lineOf(r->dump(), "pressedCharacter"), "pressedCharacter -");
  }
  // No construction step ran for any copy.
  EXPECT_EQ(game.slot, slot);
  EXPECT_EQ(a->options->attempts, attempts);
  EXPECT_EQ(b->options->attempts, attempts);
  EXPECT_FALSE(game.achievements.count("MET_ZOMBIE"));

  // With equal seeds and the same moves, both play on alike, and nothing
  // of the live screen outlives it.
  std::weak_ptr<GameScreen> live = s;
  s.reset();
  const std::string playedA = playOn(a);
  EXPECT_TRUE(live.expired()) << "something still holds the screen the flag was planted on";
  const std::string playedB = playOn(b);
  EXPECT_EQ(playedA, playedB);
  EXPECT_NE(withoutResetFields(playedA), withoutResetFields(D));
  EXPECT_EQ(slot->dump(), D);

  for (const auto& r : {a, b}) {
    SCOPED_TRACE(r == a ? "restore A" : "restore B");
    EXPECT_TRUE(r->referenceFaults().empty()) << testing::PrintToString(r->referenceFaults());
    EXPECT_EQ(&r->stageBoard->stage(), static_cast<StageContext*>(r.get()));
    EXPECT_EQ(r->hud->box->parent, r->hud.get()) << "the box's hooks reach their own HUD";
  }

  // A panel's completion closes its own screen's panel.
  const std::string bPanels = lineOf(b->dump(), "panels");
  a->tutorialPanels->stagePanel->onHidden();
  EXPECT_FALSE(a->tutorialPanels->stagePanel);
  EXPECT_EQ(lineOf(b->dump(), "panels"), bPanels);
  ASSERT_TRUE(b->tutorialPanels->stagePanel);
  EXPECT_EQ(b->tutorialPanels->stagePanel->parent, b.get());

  // A HUD button answers to its own screen: B's retry hands B over, not A.
  const std::string aBoard = a->stageBoard->dump();
  b->hud->sideBar->retryBt->cb(*b->hud->sideBar->retryBt);
  EXPECT_TRUE(b->handedOver);
  EXPECT_FALSE(a->handedOver);
  EXPECT_EQ(a->stageBoard->dump(), aBoard);
  ASSERT_TRUE(driver->settle());
}

// Whatever the screen is doing while it is copied, the copy dumps as it.
TEST_F(CheckpointCopyTest, ACopyDumpsAsItsScreenWhateverTheScreenIsDoing) {
  struct Case {
    const char* name;
    const char* address;
    std::function<void(GameScreen&)> set;
    double run;
    std::function<bool(const GameScreen&)> under; // the state is under way
  };
  // The characters' short talk, for the line being revealed.
  localization::StringTable en = talk::english(), pt = talk::portuguese();
  struct Restore {
    ~Restore() { Locale = LocaleTables(); }
  } restore;
  const Case cases[] = {
      {"a hero switch's click", "1-3-1", [&](GameScreen&) { driver->press("tab"); }, 0.05,
       [](const GameScreen& s) { return s.hud->sideBar->click.has_value(); }},
      {"a conjuring between its timers", "1-5-1",
       [&](GameScreen& s) {
         s.stageBoard->piece(s.controlled).state = bareState(StateName::waitingfornpc);
         s.onConversationDone();
       },
       0.25, [](const GameScreen& s) { return s.isConjuring && !s.stageTimers.empty(); }},
      {"a dark room lit", "2-1-1", [&](GameScreen& s) { s.darkness->light(); }, 1,
       [](const GameScreen& s) { return s.darkness->lit(); }},
      {"jess's HUD in place", "1-1-1",
       [&](GameScreen& s) { s.replaceGui({.multicharacters = true, .author = "jess", .nocurse = false}); },
       0.1, [](const GameScreen& s) { return s.hud->author() == "jess"; }},
      {"a line being revealed", "4-1-6",
       [&](GameScreen& s) {
         Locale = LocaleTables(en, pt, en);
         Conversation talk("hello");
         talk.npc = *s.getNPC();
         s.hud->setConversation(talk);
       },
       0.1, [](const GameScreen& s) { return s.hud->box->text && s.hud->stateName() == "conversation"; }},
      {"the panning panel turning away", "2-1-4", [&](GameScreen&) { driver->press("return"); }, 0.1,
       [](const GameScreen& s) { return s.tutorialPanels && s.tutorialPanels->started(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = start(c.address);
    ASSERT_TRUE(s);
    c.set(*s);
    driver->run(c.run);
    ASSERT_TRUE(c.under(*s));
    auto copy = s->copy();
    EXPECT_EQ(copy->dump(), s->dump());
    EXPECT_TRUE(copy->referenceFaults().empty()) << testing::PrintToString(copy->referenceFaults());
    Locale = LocaleTables();
  }
}

// Every turn leaves its claims in the arena; a copy after some hundreds
// still resolves every id it holds, and so does a copy of the copy.
TEST_F(CheckpointCopyTest, AfterManyTurnsACopysIdsAllResolve) {
  Data.setFlag(std::string(saveflag::TUTORIAL_PAN), true);
  driver->dt = 1.0 / 16;
  ASSERT_EQ(driver->load(*StageAddress::parse("3-1-12"), nullptr, moves::busyMakers()), "");
  ASSERT_TRUE(driver->settle());
  auto s = driver->stage();
  moves::toAndFro(*s->stageBoard);
  s->nocurse = true;
  const size_t before = s->stageBoard->arenaSize();
  auto list = std::make_shared<MoveList>();
  for (int i = 0; i < 240; ++i)
    list->push_back(i % 2 ? Move::left : Move::right);
  s->options->solution = list;
  s->solution = list;
  ASSERT_TRUE(
      driver->until([&] { return list->empty() && s->heroIdle() && !s->turnRunning(); }, 2000, "the moves"));
  ASSERT_GT(s->stageBoard->arenaSize(), before + 240) << "the turns left their claims";

  // The list is played out; a copy carries none.
  s->solution.reset();
  s->options->solution.reset();
  auto c = s->copy();
  EXPECT_TRUE(c->referenceFaults().empty()) << testing::PrintToString(c->referenceFaults());
  auto again = c->copy();
  EXPECT_TRUE(again->referenceFaults().empty()) << testing::PrintToString(again->referenceFaults());
  EXPECT_EQ(again->dump(), c->dump());
  EXPECT_EQ(withoutResetFields(c->dump()), withoutResetFields(s->dump()));

  // The spent claims stay behind, their places kept: the copy's arena is as
  // long but holds far fewer pieces, and a piece added next takes one id in
  // both.
  auto pieces = [](const Board& b) {
    size_t n = 0;
    for (uint32_t i = 0; i < b.arenaSize(); ++i)
      n += b.resolves(PieceId(i));
    return n;
  };
  EXPECT_EQ(c->stageBoard->arenaSize(), s->stageBoard->arenaSize());
  EXPECT_LT(pieces(*c->stageBoard) + 240, pieces(*s->stageBoard));
  EXPECT_EQ(c->stageBoard->adopt(std::make_unique<Blocker>(1, 1)),
            s->stageBoard->adopt(std::make_unique<Blocker>(1, 1)));
  // One the screen still names, through a pending timer, comes along.
  PieceId spent;
  for (uint32_t i = 0; i < s->stageBoard->arenaSize() && spent.isNone(); ++i)
    if (!s->stageBoard->isOnBoard(PieceId(i)) && !c->stageBoard->resolves(PieceId(i))) spent = PieceId(i);
  ASSERT_FALSE(spent.isNone());
  s->carriedTimers.push_back({"late", 1, Continuation{Remove{spent}}});
  auto named = s->copy();
  EXPECT_TRUE(named->stageBoard->resolves(spent));
  EXPECT_FALSE(named->stageBoard->isOnBoard(spent));
  EXPECT_TRUE(named->referenceFaults().empty()) << testing::PrintToString(named->referenceFaults());
  EXPECT_EQ(withoutResetFields(named->dump()), withoutResetFields(s->dump()));
}

// The walk names what does not hold together.
TEST_F(CheckpointCopyTest, TheReferenceWalkNamesWhatDoesNotHoldTogether) {
  auto s = start("1-2-1");
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->referenceFaults().empty()) << testing::PrintToString(s->referenceFaults());
  const PieceId far(uint32_t(s->stageBoard->arenaSize() + 5));
  const std::string lost = " holds " + Dump::id(far) + ", which does not resolve";
  struct Case {
    const char* name;
    std::function<void(GameScreen&)> spoil;
    std::string want;
  };
  const Case cases[] = {
      {"the camera's target", [&](GameScreen& c) { c.camera.follow(far); }, "camera.target" + lost},
      {"the flag", [&](GameScreen& c) { c.flag = far; }, "flag" + lost},
      {"a carried timer",
       [&](GameScreen& c) {
         c.carriedTimers.push_back({"t", 1, Remove{far}});
       },
       "carried timer t" + lost},
      {"a piece's state",
       [&](GameScreen& c) {
         auto held = bareState(StateName::idle);
         held->onDone = Remove{far};
         c.stageBoard->piece(c.controlled).state = held;
       },
       "piece " + Dump::id(s->controlled) + lost},
      {"a piece of another board",
       [&](GameScreen& c) { c.stageBoard->piece(c.controlled).board = s->stageBoard.get(); },
       "piece " + Dump::id(s->controlled) + " names another board"},
      {"the live screen's HUD", [&](GameScreen& c) { c.hud = s->hud; }, "the HUD answers to another screen"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto c = s->copy();
    EXPECT_TRUE(c->referenceFaults().empty());
    k.spoil(*c);
    const auto faults = c->referenceFaults();
    EXPECT_NE(std::find(faults.begin(), faults.end(), k.want), faults.end())
        << testing::PrintToString(faults);
  }
}

} // namespace

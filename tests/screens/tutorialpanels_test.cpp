// The stage screen's tutorial panels, played through the stage driver: the
// shipped checkpoint-flag panel over a fixture stage at its address.
#include "data.h"
#include "game.h"
#include "locale.h"
#include "seams.h"
#include "stage_fixture.h"

#include <gtest/gtest.h>

namespace {

class StagePanelsTest : public StageTest {
protected:
  void SetUp() override {
    stage::extras() = stage::defaults();
    StageTest::SetUp();
  }
  void TearDown() override {
    StageTest::TearDown();
    stage::extras() = stage::defaults();
  }
  const std::string flag = saveflag::tutorial(2, 1, 3);
  std::shared_ptr<Tutorials> panel(GameScreen& s) {
    return s.tutorialPanels ? s.tutorialPanels->tutorial : nullptr;
  }
  // Frames until the started panel waits for input.
  testing::AssertionResult slidIn(GameScreen& s) {
    return driver->until([&] { return panel(s) && panel(s)->waitingInput; }, 3, "the panel to slide in");
  }
};

TEST_F(StagePanelsTest, KeysWhileAPanelIsOpenOnlyTurnItsPages) {
  auto s = start("2-1-3");
  ASSERT_TRUE(s);
  auto p = panel(*s);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->name, flag);
  EXPECT_TRUE(p->started);
  EXPECT_FALSE(s->inputOpen());
  const auto hero = driver->controlled();

  // During the slide-in a key is swallowed and turns nothing.
  driver->press("return");
  driver->frame();
  EXPECT_EQ(p->page, 1);
  ASSERT_TRUE(slidIn(*s));
  EXPECT_FALSE(s->inputOpen());

  // Held directions: nothing moves while the gate is shut.
  driver->hold("d");
  driver->run(0.5);
  driver->release("d");
  EXPECT_EQ(s->movesAsked, 0);
  EXPECT_EQ(driver->controlled().x, hero.x);

  // Each key turns a page and does nothing else: no give-up, retry,
  // switch, flag or zoom.
  const char* keys[] = {"escape", "backspace", "tab", "f", "="};
  // Past the last page the panel slides away, still taking the keys.
  for (const char* key : keys) {
    SCOPED_TRACE(key);
    ASSERT_EQ(panel(*s), p);
    const int page = p->page;
    const bool waiting = p->waitingInput;
    driver->press(key);
    driver->frame();
    EXPECT_EQ(driver->where(), "stage 2-1-3");
    EXPECT_EQ(s->boardScaleOffset, 0);
    EXPECT_TRUE(s->effectiveSolution.empty());
    EXPECT_FALSE(s->inputOpen());
    EXPECT_EQ(p->page, waiting ? page + 1 : page);
    driver->run(0.25);
  }
  EXPECT_EQ(driver->stage(), s);
  EXPECT_EQ(s->movesAsked, 0);
}

TEST_F(StagePanelsTest, TapsGoToThePanelAndOnlyAReleaseTurnsAPage) {
  auto s = start("2-1-3");
  ASSERT_TRUE(s);
  auto p = panel(*s);
  ASSERT_TRUE(p);
  ASSERT_TRUE(slidIn(*s));
  const double x = game.w / 2, y = game.h / 2;
  driver->host.pressMouse(x, y);
  driver->frame();
  driver->host.moveMouse(x + 40, y, 40, 0, 1);
  driver->frame();
  EXPECT_EQ(p->page, 1) << "a press or a drag turns no page";
  driver->host.releaseMouse(x + 40, y);
  driver->frame();
  EXPECT_EQ(p->page, 2);
  // The HUD's exit button: the panel takes the tap, nobody gives up.
  click(*s->hud->sideBar->exitBt);
  driver->run(0.5);
  EXPECT_EQ(p->page, 3);
  EXPECT_EQ(driver->where(), "stage 2-1-3");
  EXPECT_FALSE(s->inputOpen());
}

TEST_F(StagePanelsTest, ClosingSetsTheFlagForGoodAndOpensTheGate) {
  auto s = start("2-1-3");
  ASSERT_TRUE(s);
  ASSERT_TRUE(panel(*s));
  ASSERT_FALSE(Data.isSet(flag));
  const size_t pages = panel(*s)->lines->pages.size();

  support::PlayResult r = driver->play(support::StageDriver::solutionOf(*StageAddress::parse("2-1-3")));
  EXPECT_EQ(r.message, "");
  ASSERT_EQ(r.panelPages.size(), pages);
  for (size_t i = 0; i < pages; ++i)
    EXPECT_EQ(r.panelPages[i], flag + " " + std::to_string(i + 1));
  EXPECT_FALSE(s->tutorialPanels->tutorial);
  for (auto& e : s->elements)
    EXPECT_EQ(dynamic_cast<Tutorials*>(e.get()), nullptr) << "the closed panel left the children";
  ASSERT_EQ(r.steps.size(), 2u);
  EXPECT_EQ(r.steps[0].result, "Started");
  EXPECT_TRUE(s->inputOpen());

  // The flag is in the save file: read again, it holds, and a new screen
  // of the stage opens no panel.
  Data = SaveData();
  Data.setup();
  EXPECT_TRUE(Data.isSet(flag));
  auto again = start("2-1-3");
  ASSERT_TRUE(again);
  EXPECT_FALSE(panel(*again));
  EXPECT_TRUE(again->inputOpen());
}

TEST_F(StagePanelsTest, PanelStopModeStopsAtAnOpenPanel) {
  ASSERT_TRUE(start("2-1-3"));
  support::PlayOptions o;
  o.panelStops = true;
  support::PlayResult r = driver->play({Move::right}, o);
  EXPECT_EQ(r.message, "move 0 (right): the panel " + flag + " is open");
  EXPECT_TRUE(r.steps.empty());
  EXPECT_TRUE(r.panelPages.empty());
  EXPECT_FALSE(Data.isSet(flag));
}

TEST_F(StagePanelsTest, ADirectionHeldThroughTheLastTurnMovesInTheFrameThatDropsThePanel) {
  auto s = start("2-1-3");
  ASSERT_TRUE(s);
  auto p = panel(*s);
  ASSERT_TRUE(p);
  ASSERT_TRUE(slidIn(*s));
  const int pages = int(p->lines->pages.size());
  while (p->page < pages) {
    driver->press("return");
    driver->frame();
  }
  ASSERT_TRUE(p->waitingInput);
  // "d" is the last turn, and stays held while the panel slides away.
  driver->hold("d");
  driver->frame();
  EXPECT_FALSE(p->waitingInput);
  const double x = driver->controlled().x;
  while (panel(*s)) {
    EXPECT_EQ(s->movesAsked, 0) << "no move while the panel is there";
    driver->frame();
    ASSERT_LT(driver->time(), 10);
  }
  EXPECT_EQ(s->movesAsked, 1) << "the frame that dropped the panel took the move";
  EXPECT_EQ(s->lastMove, MoveOutcome::Started);
  EXPECT_EQ(driver->controlled().state, StateName::moving);
  driver->release("d");
  ASSERT_TRUE(driver->until([&] { return s->heroIdle(); }, 2, "the step to end"));
  EXPECT_EQ(driver->controlled().x, x + 1);
}

// Awards reach the store through the integration; the game keeps each once.
struct CountingIntegration : Integration {
  std::vector<std::string> awarded;
  void award(const std::string& id) override { awarded.push_back(id); }
  void update() override {}
  void shutdown() override {}
};

TEST_F(StagePanelsTest, ClosingAwardsThePanelsAchievementOnce) {
  localization::StringTable en = *Locale.en, pt = *Locale.pt, qz = *Locale.qz;
  for (auto* t : {&en, &pt, &qz})
    t->tutorials.at("2-1-3").achievement = "FLAG_READ";
  // Back to the shipped tables before these go, whatever happens.
  struct Restore {
    LocaleTables saved = Locale;
    ~Restore() {
      Locale = saved;
      game.integration.reset();
    }
  } restore;
  Locale = LocaleTables(en, pt, qz);
  auto counting = std::make_shared<CountingIntegration>();
  game.integration = counting;

  auto s = start("2-1-3");
  ASSERT_TRUE(s);
  ASSERT_TRUE(panel(*s));
  EXPECT_EQ(panel(*s)->achievement, "FLAG_READ");
  support::PlayResult r = driver->play({Move::right});
  EXPECT_EQ(r.message, "");
  EXPECT_EQ(counting->awarded, std::vector<std::string>{"FLAG_READ"});
  EXPECT_TRUE(game.achievements.count("FLAG_READ"));
  driver->run(2);
  // A new screen of the stage opens no panel and awards nothing more.
  auto again = start("2-1-3");
  ASSERT_TRUE(again);
  EXPECT_FALSE(panel(*again));
  driver->run(1);
  EXPECT_EQ(counting->awarded, std::vector<std::string>{"FLAG_READ"});
}

} // namespace

namespace {

// A map larger than the window opens the panning panel, once.
TEST(StagePanPanelTest, AMapLargerThanTheWindowOpensThePanPanelOnce) {
  stage::extras() = stage::defaults();
  {
    support::StageDriver driver(STAGE_FIXTURE_TREE);
    const StageAddress at = *StageAddress::parse("2-1-4");
    ASSERT_EQ(driver.load(at), "");
    ASSERT_TRUE(driver.settle());
    auto s = driver.stage();
    ASSERT_TRUE(s && s->tutorialPanels && s->tutorialPanels->tutorial);
    EXPECT_EQ(s->tutorialPanels->tutorial, s->tutorialPanels->panPanel);
    EXPECT_FALSE(s->tutorialPanels->stagePanel);
    support::PlayResult r = driver.play(support::StageDriver::solutionOf(at));
    ASSERT_FALSE(r.panelPages.empty());
    for (const std::string& page : r.panelPages)
      EXPECT_EQ(page.rfind(std::string(saveflag::TUTORIAL_PAN) + " ", 0), 0u) << page;
    ASSERT_EQ(r.steps.size(), 1u);
    EXPECT_EQ(r.steps[0].result, "Started");
    EXPECT_TRUE(Data.isSet(saveflag::TUTORIAL_PAN));

    ASSERT_EQ(driver.load(at), "");
    ASSERT_TRUE(driver.settle());
    EXPECT_FALSE(driver.stage()->tutorialPanels->tutorial);
    EXPECT_TRUE(driver.stage()->inputOpen());
  }
  stage::extras() = stage::defaults();
}

} // namespace

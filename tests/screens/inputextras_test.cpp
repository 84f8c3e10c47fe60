// The stage screen's input extras through the stage driver: zoom, the pan
// point, taps and long presses on heroes, the hero switch and its record,
// the replay of a move list and the Twitch hooks.
#include "stage_fixture.h"

#include "agents/character.h"
#include "controller.h"
#include "data.h"
#include "game.h"
#include "guis/gamegui/twitchoverlay.h"
#include "lib/richtext.h"
#include "locale.h"
#include "seams.h"
#include "support/talk_tables.h"

#include <cmath>

namespace {

// A checkpoint seam that only says when the flag is asked for.
using FlagRecorder = SeamRecorder;

// Ties the stage driver, the recording checkpoint seam and a window-point helper together. Input
// comes either through the driver's host followed by a frame, or by a direct call on the stage
// when a test must look at it before the next update.
class InputTest : public StageTest {
protected:
  void SetUp() override {
    StageTest::SetUp();
    // Runs after the base set-up, and again from newDriver, so each driver starts with the same
    // seams and tutorial flag.
    prepare();
  }
  // The game's seams with the flag recorder; the panning tutorial seen, or
  // the map larger than the window would open it.
  void prepare() {
    // The defaults go in first, because assigning them afterwards would drop the recorder.
    stage::extras() = stage::defaults();
    stage::extras().checkpoint = flags;
    Data.setFlag(std::string(saveflag::TUTORIAL_PAN), true);
  }
  void newDriver(int w, int h, double dt = support::StageDriver::DT) {
    // The old driver is destroyed before the new one is built. With the assignment alone,
    // make_unique would construct the second while the first still lived.
    driver.reset();
    driver = std::make_unique<support::StageDriver>(STAGE_FIXTURE_TREE, 20270103, w, h);
    driver->dt = dt;
    prepare();
  }
  void TearDown() override {
    StageTest::TearDown();
    // The extras are global and hold a shared recorder that points at this fixture's log, so they
    // go back to the defaults and no later test writes through it.
    stage::extras() = stage::defaults();
  }
  // The window point in the middle of a cell of the current stage.
  std::pair<double, double> point(const GameScreen& s, double cx, double cy) const {
    // A cell is 16 board pixels wide and 8 is its half. With the camera at 0 and a draw scale of
    // 5, cell 3 gives 56 * 5 - 4 = 276, within that cell's 240 to 320. Camera and scale are read
    // at each call, so a point has to be taken anew after a zoom or a camera move.
    const double S = s.drawScale();
    return {s.stageBoard->cam.x * S + (cx * 16 + 8) * S - 4, s.stageBoard->cam.y * S + (cy * 16 + 8) * S - 4};
  }
  void press(const GameScreen& s, double cx, double cy) {
    auto [x, y] = point(s, cx, cy);
    driver->host.pressMouse(x, y);
    // The frame lets the stage handle the press before the caller queues anything else, so in tap
    // the press and the release fall in separate frames.
    driver->frame();
  }
  void release(const GameScreen& s, double cx, double cy) {
    auto [x, y] = point(s, cx, cy);
    driver->host.releaseMouse(x, y);
    driver->frame();
  }
  void tap(const GameScreen& s, double cx, double cy) {
    press(s, cx, cy);
    release(s, cx, cy);
  }
  // Needs game.controller to hold a Controller, as the cast gives null for anything else. The
  // reference stays valid while game.controller keeps that object.
  Controller& pad() { return *std::dynamic_pointer_cast<Controller>(game.controller); }
  // Frames until the stage rests with its gate open.
  testing::AssertionResult rest(GameScreen& s) {
    // Gives up after the limit of 3, and the result carries the failure text, so callers wrap it
    // in ASSERT_TRUE.
    return driver->until([&] { return s.inputOpen(); }, 3, "the stage to rest");
  }
  // Writes into the fixture's log, where the tests look for the line "flag". Shared, since the
  // stage extras hold it as well.
  std::shared_ptr<FlagRecorder> flags = std::make_shared<FlagRecorder>(&log);
};

// Matches a whole line, not a part of one.
bool logged(const Log& log, const std::string& line) {
  return std::find(log.begin(), log.end(), line) != log.end();
}

// Gives -1, -1 when the camera follows something other than a pan point. The clamped points the
// tests expect start at 0, so the two cannot be mixed up.
std::pair<double, double> panPoint(const GameScreen& s) {
  const auto* p = std::get_if<Camera::PanPoint>(&s.camera.target);
  return p ? std::pair{p->x, p->y} : std::pair{-1.0, -1.0};
}

// ---- Zoom ----

TEST_F(InputTest, ZoomStepsWithinTheWindowScale) {
  struct Case {
    const char* name;
    int w, h; // the window; scale 5 at 1280 by 720, 1 at 160 by 144
    int from;
    std::vector<std::string> keys;
    int want;
  };
  // The lowest offset is the one that leaves a draw scale of 1: at window scale 5 that is 5 - 4,
  // and at scale 1 there is no room at all.
  const Case cases[] = {
      {"= at 0 changes nothing", 1280, 720, 0, {"="}, 0},
      {"- steps out", 1280, 720, 0, {"-", "-"}, -2},
      {"- at -4 changes nothing", 1280, 720, -4, {"-"}, -4},
      {"= steps back in", 1280, 720, -4, {"=", "="}, -2},
      {"scale 1 allows no zoom", 160, 144, 0, {"-", "-", "="}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The window size differs between cases, so each one needs a driver of its own.
    newDriver(c.w, c.h);
    auto o = std::make_shared<StageOptions>();
    o->boardScaleOffset = c.from;
    auto s = start("1-1-1", o);
    ASSERT_TRUE(s);
    // One frame for each key, so that two presses of the same key count as two steps.
    for (const auto& key : c.keys) {
      driver->press(key);
      driver->frame();
    }
    EXPECT_EQ(s->boardScaleOffset, c.want);
    // The grid is hidden at any offset other than 0. From 0, two steps out give -2, a hidden grid
    // and a draw scale of 5 - 2 = 3.
    EXPECT_EQ(s->hideGrid, c.want != 0);
    EXPECT_EQ(s->drawScale(), game.s + c.want);
  }
}

TEST_F(InputTest, ZoomJumpsTheCameraIsCarriedByARetryAndClampedByAResize) {
  auto s = start("1-1-1");
  ASSERT_TRUE(s);
  driver->press("-");
  driver->frame();
  // The key's frame updates the camera once more after the jump.
  EXPECT_EQ(s->boardScaleOffset, -1);
  // Cleared by hand and followed by a direct key call: with no camera update in between, the flag
  // can still be seen as the key left it.
  s->camera.instaFocus = false;
  s->keypressed("-", false);
  EXPECT_TRUE(s->camera.instaFocus) << "the next update jumps to the target";
  EXPECT_EQ(s->boardScaleOffset, -2);

  // A hero not at rest ignores both keys.
  driver->hold("d");
  ASSERT_TRUE(driver->until([&] { return !s->heroIdle(); }, 1, "the walk"));
  // Released as soon as the walk starts, so the hero takes no further step, yet is still under way
  // when the two zoom keys arrive.
  driver->release("d");
  s->keypressed("=", false);
  s->keypressed("-", false);
  EXPECT_EQ(s->boardScaleOffset, -2);
  ASSERT_TRUE(rest(*s));

  driver->press("backspace");
  // The driver may have no stage for a while during the retry, so the wait asks for a stage that
  // exists and is not the old one.
  ASSERT_TRUE(driver->until([&] { return driver->stage() && driver->stage() != s; }, 3, "the retry"));
  auto again = driver->stage();
  EXPECT_EQ(again->boardScaleOffset, -2);
  EXPECT_TRUE(again->hideGrid);

  // A smaller window lowers the scale to 2: the board scale stays 1.
  game.resize(400, 300);
  driver->frame();
  ASSERT_EQ(game.s, 2);
  // The carried offset of -2 would give 2 - 2 = 0, so the resize raises it to -1, which leaves a
  // draw scale of 1.
  EXPECT_EQ(again->boardScaleOffset, -1);
  EXPECT_EQ(again->drawScale(), 1);
}

// ---- Pan ----

TEST_F(InputTest, TheStickPansTwelveCellsASecondAtAnyFrameRate) {
  for (double dt : {1.0 / 60, 1.0 / 144}) {
    SCOPED_TRACE(dt);
    newDriver(1280, 720, dt);
    auto s = start("2-1-4");
    ASSERT_TRUE(s);
    ASSERT_TRUE(rest(*s));
    // A copy, so the expected points are measured from where the hero stood at the start.
    const auto hero = driver->controlled();
    pad().pandir = PanVector{1, 0.5};
    driver->frame();
    ASSERT_TRUE(s->pan);
    EXPECT_NEAR(panPoint(*s).first, hero.x + 12 * dt, 1e-9) << "from the hero's cell";
    EXPECT_NEAR(panPoint(*s).second, hero.y + 6 * dt, 1e-9);
    // Half a second is 30 frames at 60 a second and 72 at 144. One has already run, hence frames -
    // 1 below; 12 cells a second for half a second makes 6 cells.
    const int frames = int(std::lround(0.5 / dt));
    driver->frames(frames - 1);
    EXPECT_NEAR(panPoint(*s).first, hero.x + 6, 1e-6) << "half a second";
    // Held far past the edge, the point stays inside the map.
    pad().pandir = PanVector{-40, 40};
    driver->run(2);
    // The stick pushes left and down, so x stops at the map's low edge, 0, and y at its high end,
    // 30.
    EXPECT_EQ(panPoint(*s), std::pair(0.0, 30.0));
    pad().pandir.reset();
    driver->run(0.5);
    EXPECT_EQ(panPoint(*s), std::pair(0.0, 30.0)) << "the view stays where the stick left it";
  }
}

TEST_F(InputTest, AFingerDragsTheViewAndItStaysUntilASwitch) {
  auto s = start("2-1-4");
  ASSERT_TRUE(s);
  // Waits for the glide to end as well as for the gate, since a press while the camera still moves
  // quickly starts no pan.
  ASSERT_TRUE(driver->until([&] { return s->inputOpen() && s->camera.speedX + s->camera.speedY < 0.01; }, 5,
                            "the camera to settle"));
  const auto hero = driver->controlled();
  // Three cells right of the hero and two down, so the press lands on the board and not on the
  // hero.
  auto [x, y] = point(*s, hero.x + 3, hero.y + 2);
  driver->host.pressMouse(x, y);
  driver->frame();
  ASSERT_TRUE(s->pan);
  const auto start = panPoint(*s);
  const double S = s->drawScale();
  driver->host.moveMouse(x - 40, y + 20, -40, 20, 1);
  driver->frame();
  // The view moves against the finger. At a draw scale of 5 a cell is 80 window pixels, so 40 to
  // the left moves the point half a cell right, and 20 down moves it a quarter cell up.
  EXPECT_NEAR(panPoint(*s).first, start.first + 40 / (16 * S), 1e-9);
  EXPECT_NEAR(panPoint(*s).second, start.second - 20 / (16 * S), 1e-9);
  // A finger far past the edge: the point stays inside.
  driver->host.moveMouse(x - 40 + 1e5, y + 20 - 1e5, 1e5, -1e5, 1);
  driver->frame();
  EXPECT_EQ(panPoint(*s), std::pair(0.0, 30.0));
  driver->host.releaseMouse(x, y);
  driver->frame();
  EXPECT_FALSE(s->pan);
  driver->run(1);
  EXPECT_EQ(panPoint(*s), std::pair(0.0, 30.0)) << "after the release the view stays";
  EXPECT_TRUE(s->effectiveSolution.empty()) << "dragging moves no hero";

  driver->press("tab");
  driver->frame();
  // When the target is no piece, an empty PieceId is compared, so the check fails instead of
  // reading through a null pointer.
  EXPECT_EQ(std::get_if<PieceId>(&s->camera.target) ? *std::get_if<PieceId>(&s->camera.target) : PieceId{},
            s->controlled)
      << "a switch brings the view back to the hero";
}

TEST_F(InputTest, NoPanStartsWhileTheCameraGlidesOrTheHeroWaitsForACharacter) {
  auto s = start("2-1-4");
  ASSERT_TRUE(s);
  ASSERT_TRUE(rest(*s));
  struct Case {
    const char* name;
    double speedX, speedY;
    StateName hero;
    bool pans;
  };
  // The two speeds are added before they are judged: 0.1 and 0.2 still allow a pan, 0.2 and 0.15
  // do not.
  const Case cases[] = {
      {"at rest", 0.1, 0.2, StateName::idle, true},
      {"gliding: the speeds add to 0.35", 0.2, 0.15, StateName::idle, false},
      {"the hero waits for a character", 0, 0, StateName::waitingfornpc, false},
  };
  Piece& hero = s->stageBoard->piece(s->controlled);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared by hand so that a pan from the case before cannot pass for one started here.
    s->pan = false;
    // The press below goes straight to touchBoard with no frame between, so no camera update
    // overwrites these speeds.
    s->camera.speedX = c.speedX;
    s->camera.speedY = c.speedY;
    // A null state stands for idle; the other cases get a bare state that carries only its name.
    hero.state = c.hero == StateName::idle ? nullptr : bareState(c.hero);
    TouchRecord info;
    auto [x, y] = point(*s, hero.x + 2, hero.y + 2);
    info.x = x;
    info.y = y;
    s->touchBoard(PointerEvent::Press, info);
    EXPECT_EQ(s->pan, c.pans);
    s->touchBoard(PointerEvent::Release, info);
  }
  hero.state = nullptr;
}

// ---- Pointer ----

TEST_F(InputTest, TapsAndLongPressesOnHeroes) {
  struct Case {
    const char* name;
    const char* stage;
    int zoom;
    // Which hero is pressed: 0 the controlled, 1 the other.
    int hero;
    double hold;       // seconds between press and release
    bool dragOff;      // drag to the next cell before letting go
    bool releaseAway;  // release on another cell
    int switches;      // controlled hero changes
    bool flag;         // the checkpoint seam's plantFlag
    bool recordChange; // "change" in the record
  };
  // Stage 1-3-1 has two heroes and 1-1-1 has one. A hold of 0 is a tap, while 0.6 seconds is long
  // enough for the long press.
  const Case cases[] = {
      {"a tap on the other hero switches", "1-3-1", 0, 1, 0, false, false, 1, false, true},
      {"a tap on the controlled hero switches too", "1-3-1", 0, 0, 0, false, false, 1, false, true},
      {"a tap at zoom -1 finds its hero", "1-3-1", -1, 1, 0, false, false, 1, false, true},
      {"a one-hero tap hops and records nothing", "1-1-1", 0, 0, 0, false, false, 0, false, false},
      {"a long press on the controlled hero plants", "1-3-1", 0, 0, 0.6, false, false, 0, true, false},
      {"a long press on the other hero switches, then plants", "1-3-1", 0, 1, 0.6, false, false, 1, true,
       true},
      {"a drag off the cell cancels both", "1-3-1", 0, 1, 0.6, true, false, 0, false, false},
      {"a release elsewhere clears the press", "1-3-1", 0, 1, 0.6, false, true, 0, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    auto o = std::make_shared<StageOptions>();
    if (c.zoom) o->boardScaleOffset = c.zoom;
    auto s = start(c.stage, o);
    ASSERT_TRUE(s);
    ASSERT_TRUE(rest(*s));
    const PieceId first = s->controlled;
    const PieceId pressed = c.hero ? s->stageBoard->characters.back() : first;
    const Piece& p = s->stageBoard->piece(pressed);
    // The cell is copied, so the release goes to the cell that was pressed even if the hero's
    // position changes meanwhile.
    const double cx = p.x, cy = p.y;
    // Reading the sounds also empties the list, so the later read holds only what this case
    // caused.
    driver->played();
    press(*s, cx, cy);
    if (c.dragOff) {
      auto [x, y] = point(*s, cx + 1, cy);
      // The 80 pixels of movement are one cell at a draw scale of 5.
      driver->host.moveMouse(x, y, 80, 0, 1);
      driver->frame();
    }
    if (c.releaseAway) {
      // Let go elsewhere at once: no long press follows.
      // As when the board glides under a still finger: the release reads
      // another cell than the press, with no drag between.
      TouchRecord info;
      std::tie(info.x, info.y) = point(*s, cx, cy + 2);
      s->touchBoard(PointerEvent::Release, info);
      EXPECT_FALSE(s->pressedCharacter);
      driver->run(c.hold);
    } else {
      driver->run(c.hold);
      release(*s, cx, cy);
    }
    // Leaves time for late effects, so a switch or flag that ought not to happen would show before
    // the checks.
    driver->run(0.5);
    const bool switched = s->controlled != first;
    EXPECT_EQ(switched ? 1 : 0, c.switches);
    EXPECT_EQ(logged(log, "flag"), c.flag);
    EXPECT_EQ(std::count(s->effectiveSolution.begin(), s->effectiveSolution.end(), Move::change),
              c.recordChange ? 1 : 0);
    const auto sounds = driver->played();
    // The counts are added and turned into a bool, so the screen's and the HUD's sound for one
    // switch count as one hop.
    const bool hopped = std::count(sounds.begin(), sounds.end(), "changetim") +
                        std::count(sounds.begin(), sounds.end(), "changejessica");
    // The one-hero tap hops without a switch and is recognised by the words "one-hero" in its
    // name, so renaming that case changes what is expected here.
    EXPECT_EQ(hopped, c.switches || std::string(c.name).find("one-hero") != std::string::npos);
    EXPECT_FALSE(s->pressedCharacter);
  }
}

TEST_F(InputTest, ALongPressCountsOnlyWhileTheGateIsOpen) {
  auto s = start("1-3-1");
  ASSERT_TRUE(s);
  ASSERT_TRUE(rest(*s));
  const Piece& hero = s->stageBoard->piece(s->controlled);
  press(*s, hero.x, hero.y);
  ASSERT_TRUE(s->pressedCharacter);
  // Closes the gate while the press is still held. The timer must stand still: after a whole
  // second it has not reached 0.1.
  s->stageBoard->piece(s->controlled).state = bareState(StateName::waiting);
  driver->run(1);
  EXPECT_FALSE(logged(log, "flag"));
  EXPECT_LT(s->pressedCharacter->t, 0.1);
  s->stageBoard->piece(s->controlled).state = nullptr;
  // The same press goes on counting once the gate opens, with no new press needed, and plants the
  // flag.
  driver->run(0.6);
  EXPECT_TRUE(logged(log, "flag"));
}

TEST_F(InputTest, ATapSwitchesOnlyWhenEverythingRests) {
  struct Case {
    const char* name;
    StateName hero; // the controlled hero's state at the tap
  };
  const Case cases[] = {{"during a walk", StateName::moving},
                        {"during the monsters' turn", StateName::waiting},
                        {"on a dead hero", StateName::done}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = start("1-3-1");
    ASSERT_TRUE(s);
    ASSERT_TRUE(rest(*s));
    const PieceId first = s->controlled;
    // The tap aims at the other hero, where at rest it would switch, so only the state set below
    // can be what stops it.
    Piece& other = s->stageBoard->piece(s->stageBoard->characters.back());
    TouchRecord info;
    std::tie(info.x, info.y) = point(*s, other.x, other.y);
    s->stageBoard->piece(first).state = bareState(c.hero);
    s->touchBoard(PointerEvent::Press, info);
    s->touchBoard(PointerEvent::Release, info);
    EXPECT_EQ(s->controlled, first);
    EXPECT_TRUE(s->effectiveSolution.empty());
    EXPECT_FALSE(s->pressedCharacter);
    s->stageBoard->piece(first).state = nullptr;
  }
}

TEST_F(InputTest, TheHudTakesItsTapsFirst) {
  auto s = start("1-3-1");
  ASSERT_TRUE(s);
  ASSERT_TRUE(rest(*s));
  const PieceId first = s->controlled;
  // The exit button: "giveup", and the board sees nothing.
  click(*s->hud->sideBar->exitBt);
  driver->run(2);
  EXPECT_EQ(s->controlled, first);
  EXPECT_FALSE(s->pressedCharacter);
  EXPECT_TRUE(s->effectiveSolution.empty());
  EXPECT_NE(driver->where(), "stage 1-3-1") << "the stage was given up";
}

// ---- Switch ----

TEST_F(InputTest, SwitchingHandsTheControlOverInSixSteps) {
  auto s = start("1-3-1");
  ASSERT_TRUE(s);
  ASSERT_TRUE(rest(*s));
  const PieceId tim = s->controlled, jess = s->stageBoard->characters.back();
  ASSERT_NE(tim, jess);
  ASSERT_TRUE(s->stageBoard->as<Character>(jess)->isGirl);
  // A pan and a stick direction are set up first, so the checks below show that the switch clears
  // both.
  s->startPan(1, 1);
  pad().pandir = PanVector{1, 0};
  driver->played();
  s->changeCharacter();
  EXPECT_EQ(s->controlled, jess);
  // The earlier call to played() emptied the list, so these two sounds belong to the switch alone.
  EXPECT_EQ(driver->played(), (std::vector<std::string>{"changejessica", "changejessica"}))
      << "the screen's, then the HUD's";
  EXPECT_FALSE(s->pan);
  EXPECT_FALSE(pad().pandir);
  EXPECT_EQ(*std::get_if<PieceId>(&s->camera.target), jess);
  EXPECT_EQ(s->heroState(), StateName::jumping);
  EXPECT_FALSE(s->hud->sideBar->isTim);
  EXPECT_EQ(s->effectiveSolution, MoveList{Move::change});
  ASSERT_TRUE(rest(*s));
  EXPECT_EQ(driver->controlled().x, s->stageBoard->piece(jess).x) << "the hop lands on its own cell";
  s->changeCharacter();
  EXPECT_EQ(s->controlled, tim);
  EXPECT_EQ(driver->played().front(), "changetim");
}

TEST_F(InputTest, TheRecordOfSwitches) {
  struct Case {
    const char* name;
    const char* stage;
    std::vector<std::string> keys;
    MoveList want;
  };
  // A second change directly after the first removes it from the record, while a move between them
  // keeps both.
  const Case cases[] = {
      {"change, change leaves nothing", "1-3-1", {"tab", "tab"}, {}},
      {"change, up, change leaves three",
       "1-3-1",
       {"tab", "s", "tab"},
       {Move::change, Move::down, Move::change}},
      {"a one-hero switch leaves nothing", "1-1-1", {"tab"}, {}},
      {"refused moves leave nothing", "1-1-1", {"w", "w"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = start(c.stage);
    ASSERT_TRUE(s);
    for (const auto& key : c.keys) {
      ASSERT_TRUE(rest(*s));
      if (key == "tab") {
        driver->press(key);
        driver->frame();
      } else {
        // Counts requests, not steps taken, so the wait also ends for a move that is refused.
        // Comparing with the count before the key keeps an earlier request from ending it.
        const long asked = s->movesAsked;
        driver->hold(key);
        ASSERT_TRUE(driver->until([&] { return s->movesAsked > asked; }, 1, "the move"));
        driver->release(key);
      }
    }
    ASSERT_TRUE(rest(*s));
    EXPECT_EQ(s->effectiveSolution, c.want);
  }
}

TEST_F(InputTest, TheAButtonSwitchesOnlyWhenEverythingRests) {
  struct Case {
    const char* name;
    StateName hero;
    bool hudIdle, panel, returnHeard;
    bool switches;
  };
  const Case cases[] = {
      {"all at rest", StateName::idle, true, false, false, true},
      {"the hero walks", StateName::moving, true, false, false, false},
      {"the HUD is not idle", StateName::idle, false, false, false, false},
      {"a panel is started", StateName::idle, true, true, false, false},
      {"the same press's return reached the keys", StateName::idle, true, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    withSeams();
    // Set after withSeams so that the A button goes through the real input extras, with the seams
    // answering only whether a panel is started.
    stage::extras().input = stage::inputExtras();
    seams->panelStarted = c.panel;
    auto s = start("1-3-1");
    ASSERT_TRUE(s);
    const PieceId first = s->controlled;
    s->stageBoard->piece(first).state = c.hero == StateName::idle ? nullptr : bareState(c.hero);
    if (!c.hudIdle) s->hud->state = gamegui::ReceivingSolution{};
    s->returnHeard = c.returnHeard;
    // Called directly, with no frame after returnHeard is set, because a frame would clear that
    // note.
    s->aButtonPressed();
    EXPECT_EQ(s->controlled != first, c.switches);
    // State, HUD and panel flag are put back before the next case replaces the stage.
    s->stageBoard->piece(first).state = nullptr;
    s->hud->state = gamegui::Idle{};
    seams->panelStarted = false;
  }
}

TEST_F(InputTest, TheGamepadAOnATalksLastLineDoesNotSwitchToo) {
  auto s = start("1-3-1");
  ASSERT_TRUE(s);
  ASSERT_TRUE(rest(*s));
  pad().setGamepad(true);
  const PieceId first = s->controlled;
  // At rest, "return" switches and the A button's own call adds nothing.
  pad().pressed("a");
  EXPECT_NE(s->controlled, first);
  // One change shows that only one of the two calls switched. Two switches would cancel out,
  // leaving the record empty and the first hero in control.
  EXPECT_EQ(s->effectiveSolution, MoveList{Move::change});
  ASSERT_TRUE(rest(*s));
  // The "return" of an A press ends a talk: the HUD is idle again when the
  // button's own call comes, and it must not switch as well.
  s->hud->state = gamegui::ReceivingSolution{};
  const PieceId second = s->controlled;
  // The HUD is busy, so this return switches nothing, but the stage still notes that it heard it.
  s->keypressed("return", false);
  s->hud->state = gamegui::Idle{};
  s->aButtonPressed();
  EXPECT_EQ(s->controlled, second);
  EXPECT_EQ(s->effectiveSolution, MoveList{Move::change});
  // The next frame forgets the note: an A press whose "return" the gate
  // dropped still switches.
  driver->frame();
  EXPECT_FALSE(s->returnHeard);
  s->aButtonPressed();
  EXPECT_NE(s->controlled, second);
}

// While a character talks the board hears no pointer: the release that
// turns the talk's last line goes no further.
TEST_F(InputTest, TheBoardHearsNothingWhileACharacterTalks) {
  localization::StringTable en = talk::english(), pt = talk::portuguese();
  Locale = LocaleTables(en, pt, en);
  // Locale is global. The destructor also runs when an ASSERT leaves the test early, so the tables
  // never reach the next test.
  struct Restore {
    ~Restore() { Locale = LocaleTables(); }
  } restore;
  auto s = start("4-1-6");
  ASSERT_TRUE(s);
  ASSERT_TRUE(rest(*s));
  driver->hold("d");
  ASSERT_TRUE(driver->until([&] { return s->movesAsked > 0; }, 1, "the step"));
  driver->release("d");
  ASSERT_TRUE(driver->until([&] { return s->hud->box->visible && s->hud->stateName() == "conversation"; }, 3,
                            "the talk"));
  const auto hero = driver->controlled();
  int turns = 0;
  // The limit of 10 turns keeps a talk that never ends from hanging the test; the state check
  // after the loop then fails.
  while (s->hud->stateName() == "conversation" && turns < 10) {
    // On the hero: were the board to hear it, the last line's release would
    // be a tap that switches to jess, who has just joined.
    const auto [x, y] = point(*s, hero.x, hero.y);
    driver->host.pressMouse(x, y);
    driver->frame();
    EXPECT_FALSE(s->pan) << "a press during the talk started a pan";
    EXPECT_FALSE(s->pressedCharacter);
    driver->host.releaseMouse(x, y);
    driver->frame();
    driver->run(0.5);
    ++turns;
  }
  EXPECT_EQ(s->hud->stateName() == "conversation", false) << "the releases went to the talk";
  EXPECT_FALSE(s->pan);
  // Only the step that led to the talk is recorded. A release heard by the board as a tap would
  // have added a change.
  EXPECT_TRUE(s->effectiveSolution == MoveList{Move::right});
  driver->run(0.5);
  EXPECT_EQ(s->stageBoard->characters.size(), 2u) << "jess joined";
  // With two heroes a switch is now possible, so the first one still being in control shows that
  // no tap came through.
  EXPECT_EQ(s->controlled, s->stageBoard->characters.front());
}

} // namespace

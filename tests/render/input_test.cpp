// The controller and the pointer tracker, through a headless game and a
// recording screen, so the real key gate and aliases apply.
#include "controller.h"
#include "gesture.h"
#include "options.h"
#include "platform/headless/headless_platform.h"
#include "shell_fixture.h"
#include "startup.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class PadScreen : public RecordingScreen {
public:
  using RecordingScreen::RecordingScreen;
  void aButtonPressed() override { log->add(name + ".aButtonPressed"); }
  bool hasAButtonPressed() const override { return withA; }
  bool withA = true;
};

struct ControllerTest : ::testing::Test {
  ShellLog log;
  std::shared_ptr<PadScreen> screen;
  std::shared_ptr<Controller> pad;

  void SetUp() override {
    resetShell();
    pad = std::make_shared<Controller>();
    game.controller = pad;
    screen = std::make_shared<PadScreen>(&log, "s");
    game.screen = screen;
  }
  void TearDown() override { resetShell(); }
  std::vector<std::string> take() {
    auto lines = log.lines;
    log.lines.clear();
    return lines;
  }
};

TEST(StickDirection, ClassifiesBySector) {
  const double d = std::sqrt(0.5);
  struct Case {
    double x, y;
    const char* dir;
  };
  const Case cases[] = {
      {1, 0, "right"},    {-1, 0, "left"},      {0, -1, "up"},         {0, 1, "down"},
      {d, -d, "right"},   {d, d, "down"},       {-d, -d, "left"},      {-d, d, "down"},
      {1, -1, "right"},   {1, 1, "down"},       {-1, -1, "left"},      {-1, 1, "down"},
      {0.8, -0.81, "up"}, {0.8, 0.79, "right"}, {-0.8, -0.79, "left"}, {-0.8, 0.81, "down"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(stickDirection(c.x, c.y), c.dir) << c.x << ", " << c.y;
}

TEST_F(ControllerTest, TheLeftStickSendsOnePressPerHeldDirection) {
  struct Step {
    double x, y;
    std::vector<std::string> keys;
    std::optional<std::string> dir;
  };
  const Step steps[] = {
      {0, 0, {}, std::nullopt},
      {0.75, 0, {}, std::nullopt}, // exactly on the threshold: still resting
      {0.7501, 0, {"s.keypressed right"}, "right"},
      {1, 0, {}, "right"},
      {0.9, 0.1, {}, "right"},
      {0, 0, {}, std::nullopt},
      {1, 0, {"s.keypressed right"}, "right"},
      {0, -1, {"s.keypressed up"}, "up"}, // swung straight from right
      {0, -0.74, {}, std::nullopt},
      {-0.76, 0, {"s.keypressed left"}, "left"},
  };
  for (const auto& st : steps) {
    game.joystickaxis(st.x, st.y);
    EXPECT_EQ(take(), st.keys) << st.x << ", " << st.y;
    EXPECT_EQ(pad->dir, st.dir) << st.x << ", " << st.y;
  }
}

TEST_F(ControllerTest, TheDpadTakesTheFirstHeldDirection) {
  game.dpadaxis(true, false, true, false);
  EXPECT_EQ(take(), std::vector<std::string>{"s.keypressed up"});
  game.dpadaxis(true, false, true, false);
  EXPECT_TRUE(take().empty());
  game.dpadaxis(false, true, true, true);
  EXPECT_EQ(take(), std::vector<std::string>{"s.keypressed down"});
  game.dpadaxis(false, false, false, true);
  EXPECT_EQ(pad->dpadDir, "right");
  take();
  game.dpadaxis(false, false, false, false);
  EXPECT_TRUE(take().empty());
  EXPECT_EQ(pad->dpadDir, std::nullopt);
}

TEST_F(ControllerTest, ButtonsMatchByNameOnGamepadsAndByNumberOtherwise) {
  const std::vector<std::string> buttons{"a", "b", "back", "x", "y", "start", "1",
                                         "2", "3", "4",    "5", "9", "10"};
  struct Case {
    std::optional<bool> isgamepad;
    std::vector<std::string> keys;
  };
  const Case cases[] = {
      {true,
       {"s.keypressed return", "s.aButtonPressed", "s.keypressed backspace", "s.keypressed escape",
        "s.keypressed f", "s.keypressed escape"}},
      {false,
       {"s.keypressed escape", "s.keypressed backspace", "s.keypressed return", "s.keypressed f",
        "s.keypressed tab"}},
      {std::nullopt,
       {"s.keypressed escape", "s.keypressed backspace", "s.keypressed return", "s.keypressed f",
        "s.keypressed tab"}},
  };
  for (const auto& c : cases) {
    pad->isgamepad = c.isgamepad;
    for (const auto& b : buttons)
      game.gamepadpressed(b);
    EXPECT_EQ(take(), c.keys);
  }
}

TEST_F(ControllerTest, ButtonAReachesItsHookEvenDuringATransition) {
  pad->setGamepad(true);
  screen->withA = false;
  game.gamepadpressed("a");
  EXPECT_EQ(take(), std::vector<std::string>{"s.keypressed return"});

  screen->withA = true;
  game.transition =
      std::make_shared<Transition>(Transition::Kind::downsample, Transition::Mode::on, nullptr, nullptr);
  game.gamepadpressed("a");
  EXPECT_EQ(take(), std::vector<std::string>{"s.aButtonPressed"});

  // A stick change during the transition is stored while its key is dropped.
  game.joystickaxis(1, 0);
  EXPECT_TRUE(take().empty());
  EXPECT_EQ(pad->dir, "right");
}

TEST_F(ControllerTest, DirectionKeysPassTheAliasesAndTheGate) {
  // "s" and "d" are aliases of down and right; the controller sends the
  // plain names, which pass through unchanged.
  screen->state = std::string("busy");
  game.joystickaxis(0, 1);
  EXPECT_TRUE(take().empty());
  EXPECT_EQ(pad->dir, "down");
  screen->state = std::monostate{};
  game.dpadaxis(false, false, false, true);
  EXPECT_EQ(take(), std::vector<std::string>{"s.keypressed right"});
}

TEST_F(ControllerTest, ThePanStickHasItsOwnDeadZone) {
  game.panaxis(0.8, 0);
  EXPECT_EQ(pad->pandir, std::nullopt);
  game.panaxis(0.9, 0);
  EXPECT_EQ(pad->pandir, (PanVector{0.9, 0}));
  game.panaxis(0.5, -0.8);
  EXPECT_EQ(pad->pandir, (PanVector{0.5, -0.8}));
  game.panaxis(0.1, 0.1);
  EXPECT_EQ(pad->pandir, std::nullopt);
  EXPECT_TRUE(take().empty());
}

TEST_F(ControllerTest, ClearForgetsHeldDirectionsAndTheSettingCallsIt) {
  game.joystickaxis(1, 0);
  game.dpadaxis(true, false, false, false);
  game.panaxis(1, 0);
  pad->clear();
  EXPECT_EQ(pad->dir, std::nullopt);
  EXPECT_EQ(pad->dpadDir, std::nullopt);
  EXPECT_EQ(pad->pandir, std::nullopt);
  // Held again, the stick sends its key afresh.
  take();
  game.joystickaxis(1, 0);
  EXPECT_EQ(take(), std::vector<std::string>{"s.keypressed right"});

  auto options = std::make_shared<Options>();
  game.options = options;
  options->onChange("gamepad", "disabled");
  EXPECT_EQ(pad->dir, std::nullopt);
  game.joystickaxis(0, 1);
  EXPECT_TRUE(take().empty());
}

// What the stage screen reads through the seam, with no cast to the
// concrete controller.
TEST_F(ControllerTest, TheSeamTellsTheHeldDirectionsAndClearPanForgetsOnlyThePan) {
  ControllerSeam& seam = *game.controller;
  EXPECT_EQ(seam.direction(), std::nullopt);
  game.joystickaxis(0, -1);
  game.dpadaxis(false, false, true, false);
  game.panaxis(0, 1);
  EXPECT_EQ(seam.direction(), "up");
  EXPECT_EQ(seam.dpadDirection(), "left");
  EXPECT_EQ(seam.panDirection(), (PanVector{0, 1}));
  take();

  seam.clearPan();
  EXPECT_EQ(seam.panDirection(), std::nullopt);
  EXPECT_EQ(seam.direction(), "up");
  EXPECT_EQ(seam.dpadDirection(), "left");
  EXPECT_TRUE(take().empty()); // clearing sends no key
  game.panaxis(-1, 0);
  EXPECT_EQ(seam.panDirection(), (PanVector{-1, 0}));
}

// The tracker with game as its listener, as start-up makes it.
class TouchScreen : public RecordingScreen {
public:
  using RecordingScreen::RecordingScreen;
  struct Seen {
    PointerEvent event;
    TouchRecord record;
    const TouchRecord* address;
  };
  Reply baseTouch(PointerEvent e, const TouchRecord& r) override {
    seen.push_back({e, r, &r});
    return Reply::None;
  }
  std::vector<Seen> seen;
};

struct GestureTest : ::testing::Test {
  ShellLog log;
  std::shared_ptr<TouchScreen> screen;
  std::shared_ptr<GestureTracker> tracker;

  void SetUp() override {
    resetShell();
    tracker = std::make_shared<GestureTracker>(
        [](PointerEvent e, const std::shared_ptr<TouchRecord>& r) { game.on(e, *r); });
    game.gesture = tracker;
    screen = std::make_shared<TouchScreen>(&log, "s");
    game.screen = screen;
  }
  void TearDown() override { resetShell(); }
};

bool same(const TouchRecord& a, const TouchRecord& b) {
  return a.id == b.id && a.ox == b.ox && a.oy == b.oy && a.x == b.x && a.y == b.y && a.dx == b.dx &&
         a.dy == b.dy;
}

TEST_F(GestureTest, PressDragReleaseWithFlooredPositions) {
  game.touch(1, 10.7, 20.2);
  game.touchmoved(1, 16.9, 20.5); // dx 6
  game.touchmoved(1, 16.1, 15.0); // dy -5
  game.touchreleased(1, 300, 300);
  ASSERT_EQ(screen->seen.size(), 4u);
  EXPECT_EQ(screen->seen[0].event, PointerEvent::Press);
  EXPECT_TRUE(same(screen->seen[0].record, TouchRecord{1, 10, 20, 10, 20, 0, 0}));
  EXPECT_EQ(screen->seen[1].event, PointerEvent::Drag);
  EXPECT_TRUE(same(screen->seen[1].record, TouchRecord{1, 10, 20, 16, 20, 6, 0}));
  EXPECT_TRUE(same(screen->seen[2].record, TouchRecord{1, 10, 20, 16, 15, 0, -5}));
  // The release passes the record as the last move left it.
  EXPECT_EQ(screen->seen[3].event, PointerEvent::Release);
  EXPECT_TRUE(same(screen->seen[3].record, TouchRecord{1, 10, 20, 16, 15, 0, -5}));
  for (const auto& s : screen->seen)
    EXPECT_EQ(s.address, screen->seen[0].address);
  EXPECT_TRUE(tracker->data.empty());
}

TEST_F(GestureTest, SlowMovesFollowThePointerWithoutDragging) {
  game.touch(1, 0, 0);
  for (int i = 1; i <= 10; ++i)
    game.touchmoved(1, i * 4, -i * 4); // 4 pixels a move on both axes
  ASSERT_EQ(screen->seen.size(), 1u);
  EXPECT_EQ(tracker->data.at(1)->x, 40);
  EXPECT_EQ(tracker->data.at(1)->y, -40);
  EXPECT_EQ(tracker->data.at(1)->dx, 4);
  game.touchmoved(1, 40, -35.5); // dy 4.5 floored: -36 - -40 = 4
  EXPECT_EQ(screen->seen.size(), 1u);
  game.touchmoved(1, 40, -30); // dy 6
  ASSERT_EQ(screen->seen.size(), 2u);
  EXPECT_EQ(screen->seen[1].event, PointerEvent::Drag);
}

TEST_F(GestureTest, UnknownIdsAndTwoFingers) {
  game.touchreleased(7, 5, 5);
  EXPECT_TRUE(screen->seen.empty());
  game.touchmoved(7, 50.5, 60.5);
  ASSERT_EQ(screen->seen.size(), 1u);
  EXPECT_EQ(screen->seen[0].event, PointerEvent::Press);
  EXPECT_TRUE(same(screen->seen[0].record, TouchRecord{7, 50, 60, 50, 60, 0, 0}));

  game.touch(8, 100, 100);
  game.touchmoved(8, 120, 100);
  game.touchmoved(7, 50, 90);
  ASSERT_EQ(screen->seen.size(), 4u);
  EXPECT_TRUE(same(screen->seen[2].record, TouchRecord{8, 100, 100, 120, 100, 20, 0}));
  EXPECT_TRUE(same(screen->seen[3].record, TouchRecord{7, 50, 60, 50, 90, 0, 30}));
  game.touchreleased(8, 0, 0);
  EXPECT_EQ(tracker->data.count(8), 0u);
  EXPECT_EQ(tracker->data.count(7), 1u);
}

TEST_F(GestureTest, AKeptRecordSeesLaterMovesAndPressesDuringATransitionAreKept) {
  std::shared_ptr<TouchRecord> kept;
  GestureTracker keeper([&](PointerEvent e, const std::shared_ptr<TouchRecord>& r) {
    if (e == PointerEvent::Press) kept = r;
  });
  keeper.touch(3, 1, 1);
  keeper.touchmoved(3, 2, 3);
  keeper.touchmoved(3, 30, 3);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->x, 30);
  EXPECT_EQ(kept->dx, 28);
  keeper.touchreleased(3, 0, 0);
  EXPECT_EQ(kept->x, 30); // still the caller's after the touch ends

  game.transition =
      std::make_shared<Transition>(Transition::Kind::downsample, Transition::Mode::on, nullptr, nullptr);
  game.touch(1, 5, 5);
  EXPECT_TRUE(screen->seen.empty());
  game.transition.reset();
  game.touchreleased(1, 9, 9);
  ASSERT_EQ(screen->seen.size(), 1u);
  EXPECT_EQ(screen->seen[0].event, PointerEvent::Release);
}

// The device-added event says whether it is a gamepad before the frame's
// buttons arrive: the first press of A is read by name, not as button 1.
TEST(ControllerStart, AGamepadIsKnownFromItsFirstFrame) {
  resetShell();
  ShellLog log;
  platform::headless::HeadlessPlatform headless{platform::AssetTree(QUORVATH_SOURCE_DIR),
                                                platform::SaveFolder("")};
  platform::set(&headless);
  StartupServices services;
  services.makeController = [] { return std::make_shared<Controller>(); };
  services.makeFirstScreen = [&log]() -> std::shared_ptr<Screen> {
    return std::make_shared<RecordingScreen>(&log, "first");
  };
  QuorvathApp app(services);
  headless.start(app);
  headless.stepFrames(120, 1.0 / 60); // the first screen's transition ends
  ASSERT_EQ(game.transition, nullptr);
  log.lines.clear();
  headless.addJoystick(0, true);
  headless.pressJoystick(0, 1);
  headless.pressGamepad(0, "a");
  headless.stepFrames(1, 1.0 / 60);
  std::vector<std::string> keys;
  for (const auto& l : log.lines)
    if (l.rfind("first.keypressed", 0) == 0) keys.push_back(l);
  EXPECT_EQ(keys, std::vector<std::string>{"first.keypressed return"});
  resetShell();
  platform::set(nullptr);
}

} // namespace

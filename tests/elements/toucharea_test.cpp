/*
 * Checks that a touch area calls back on every update while it is held, and stops once the touch
 * is over, even if it never saw the release. Input enters through the shared game object, passes
 * the gesture tracker and the transition gate, and reaches the area through a small screen that
 * notes each reply. Calls are counted in the fixture, where one simulated frame of a hold adds
 * one.
 */
#include "elements/toucharea.h"
#include "interactive_fixture.h"
#include "screen.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A screen that routes every pointer event to its touch area, as the stage
// HUD routes them to its d-pad.
class PadScreen : public Screen {
public:
  std::shared_ptr<TouchArea> area;
  std::vector<Reply> replies;
  Reply baseTouch(PointerEvent e, const TouchRecord& info) override {
    // The area's reply is only noted and not passed on, so the tests can compare the exact list of
    // events that reached the area.
    replies.push_back(area->touch(e, info));
    return Reply::None;
  }
  bool hasTouch() const override { return true; }
};

// game with the real tracker and its transition gate; the area covers
// (40, 40) to (80, 80) at scale 4.
class TouchAreaTest : public InteractiveTest {
public:
  void SetUp() override {
    InteractiveTest::SetUp();
    calls = 0;
    // The tracker sees every touch first and then hands its record to game.on(), where a
    // transition may drop it. So the tracker can know of a release that the area never received.
    tracker = std::make_shared<GestureTracker>(
        [](PointerEvent e, const std::shared_ptr<TouchRecord>& r) { game.on(e, *r); });
    game.gesture = tracker;
    screen = std::make_shared<PadScreen>();
    screen->area = std::make_shared<TouchArea>(10, 10, [this](TouchArea&) { ++calls; });
    screen->add(screen->area);
    screen->setScale(4);
    screen->area->setPos(40, 40);
    game.screen = screen;
  }
  // The game object outlives the fixture, so its screen, transition and tracker are cleared before
  // the next test builds its own.
  void TearDown() override {
    game.screen.reset();
    game.transition.reset();
    game.gesture.reset();
    InteractiveTest::TearDown();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i)
      screen->update(1.0 / 60);
  }
  // A transition object is enough to close the gate; its screens are null because nothing here
  // runs it.
  void gate(bool on) {
    if (on)
      game.transition =
          std::make_shared<Transition>(Transition::Kind::downsample, Transition::Mode::on, nullptr, nullptr);
    else
      game.transition.reset();
  }

  std::shared_ptr<GestureTracker> tracker;
  std::shared_ptr<PadScreen> screen;
  int calls = 0;
};

TEST_F(TouchAreaTest, HoldsWhileAFingerStaysAndEndsByEvent) {
  struct Case {
    const char* name;
    std::function<void(TouchAreaTest&)> input;
    int calls; // over three frames
    std::vector<Reply> replies;
  };
  using R = Reply;
  // The replies also show what the tracker filters out: moving from (50, 50) to (53, 52) yields no
  // second entry, while moving to (70, 70) arrives as a drag.
  const Case cases[] = {
      {"a still finger acts every frame", [](TouchAreaTest&) { game.touch(1, 50, 50); }, 3, {R::Held}},
      {"a small move keeps the hold",
       [](TouchAreaTest&) {
         game.touch(1, 50, 50);
         game.touchmoved(1, 53, 52);
       },
       3,
       {R::Held}},
      {"a finger sliding in starts nothing",
       [](TouchAreaTest&) {
         game.touch(1, 10, 50);
         game.touchmoved(1, 50, 50);
       },
       0,
       {R::None, R::None}},
      {"a drag inside keeps the hold",
       [](TouchAreaTest&) {
         game.touch(1, 50, 50);
         game.touchmoved(1, 70, 70);
       },
       3,
       {R::Held, R::Held}},
      {"a drag out ends it",
       [](TouchAreaTest&) {
         game.touch(1, 50, 50);
         game.touchmoved(1, 150, 50);
       },
       0,
       {R::Held, R::None}},
      {"a release inside ends it",
       [](TouchAreaTest&) {
         game.touch(1, 50, 50);
         game.touchreleased(1, 50, 50);
       },
       0,
       {R::Held, R::None}},
      {"another finger outside ends it",
       [](TouchAreaTest&) {
         game.touch(1, 50, 50);
         game.touch(2, 300, 300);
       },
       0,
       {R::Held, R::None}},
      {"a press on the edge is outside", [](TouchAreaTest&) { game.touch(1, 40, 50); }, 0, {R::None}},
  };
  for (const auto& c : cases) {
    c.input(*this);
    EXPECT_EQ(screen->replies, c.replies) << c.name;
    frames(3);
    EXPECT_EQ(calls, c.calls) << c.name;
    // The whole fixture is rebuilt per case, since a finger left down or a count left over would
    // spoil the next one.
    TearDown();
    SetUp();
  }
}

// A release can be lost: the gate drops pointer events during a transition,
// an owner may stop routing them, a screen may leave under the finger.
TEST_F(TouchAreaTest, AHoldWhoseTouchEndedUnseenStops) {
  struct Case {
    const char* name;
    std::function<void(TouchAreaTest&)> lose;
  };
  const Case cases[] = {
      {"its release falls in a transition",
       [](TouchAreaTest& t) {
         t.gate(true);
         game.touchreleased(1, 50, 50);
         t.gate(false);
       }},
      {"a new press of the same touch elsewhere, unseen, does not revive it",
       [](TouchAreaTest& t) {
         t.gate(true);
         game.touchreleased(1, 50, 50);
         game.touch(1, 300, 300);
         t.gate(false);
       }},
      {"the screen hides", [](TouchAreaTest& t) { t.screen->hide(nullptr, "nothing"); }},
  };
  for (const auto& c : cases) {
    // The hold is proven by two calls in two frames before the touch is lost; the three frames
    // after it must add none.
    game.touch(1, 50, 50);
    frames(2);
    EXPECT_EQ(calls, 2) << c.name;
    c.lose(*this);
    frames(3);
    EXPECT_EQ(calls, 2) << c.name;
    EXPECT_FALSE(screen->area->touched) << c.name;
    TearDown();
    SetUp();
  }
}

TEST_F(TouchAreaTest, AHoldDuringATransitionLastsWhileTheFingerStaysDown) {
  game.touch(1, 50, 50);
  gate(true);
  game.touchmoved(1, 70, 70); // dropped by the gate; the touch lives on
  frames(2);
  gate(false);
  frames(1);
  // Two frames inside the transition and one after it: the hold goes on throughout.
  EXPECT_EQ(calls, 3);
}

TEST_F(TouchAreaTest, WithoutATrackerTheHoldIsNotChecked) {
  game.gesture.reset();
  // Sent straight to the area, as there is no tracker to make the record, and so none to ask
  // whether the touch still lives.
  EXPECT_EQ(screen->area->touch(PointerEvent::Press, at(50, 50)), Reply::Held);
  frames(2);
  EXPECT_EQ(calls, 2);
  // A record the tracker never made (an owner's own) is not checked either.
  game.gesture = tracker;
  frames(1);
  EXPECT_EQ(calls, 3);
}

// The area is 10 virtual pixels on each side, so every scale gives 10 times itself: 20 at 2, 50 at
// 5.
TEST_F(TouchAreaTest, KeepsItsSizeInVirtualPixels) {
  auto& area = *screen->area;
  EXPECT_DOUBLE_EQ(area.w, 40);
  screen->setScale(2);
  EXPECT_DOUBLE_EQ(area.w, 20);
  EXPECT_DOUBLE_EQ(area.h, 20);
  screen->setScale(5);
  EXPECT_DOUBLE_EQ(area.w, 50);
  EXPECT_DOUBLE_EQ(area.h, 50);
  EXPECT_EQ(area.s, 5);
}

TEST_F(TouchAreaTest, ACallbackMayDropTheArea) {
  // Destroys the area from inside its own callback. The screen lets go first, while the shared
  // pointer still keeps the area and this closure alive; nothing captured is used after the reset.
  screen->area->cb = [this](TouchArea& a) {
    ++calls;
    screen->remove(&a);
    screen->area.reset();
  };
  game.touch(1, 50, 50);
  // The first frame makes the one call, and the second finds no area left to update.
  frames(2);
  EXPECT_EQ(calls, 1);
}

} // namespace

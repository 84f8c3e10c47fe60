/*
 * Drives plain and nine-slice buttons with pointer events and compares replies, clicks, states,
 * sounds and recorded draws. Events go in through touch: a press inside arms the button, and a
 * release inside then returns it to idle before the callback runs. Scale and position are set
 * ahead of the events where a case depends on them, since hit areas and drawn rectangles follow
 * from both. The last case lets the callback destroy the tree that owns the button while touch is
 * still running.
 */
#include "elements/button.h"
#include "elements/image.h"
#include "elements/label.h"
#include "elements/nineslicebutton.h"
#include "interactive_fixture.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using platform::gfx::DrawKind;
using E = PointerEvent;

// One pointer event at a screen position and the reply it must give. The steps of a case run in
// order on the same button, so each depends on the state the earlier ones left.
struct Step {
  PointerEvent event;
  double x, y;
  Reply reply;
};

const char* SHEET = "assets/sprites/button.png"; // 16 x 6: two frames of 8 x 6

// ---- Button ----

// The button at (40, 40), 32 x 24 at scale 4: inside is 40 < x < 72, 40 < y < 64.
TEST_F(InteractiveTest, ButtonClickSequences) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    int clicks;
    Button::Slot end;
    bool blocked = false;
  };
  // A drag presses by position alone: one that began outside at 10,10 and enters at 45,60 arms the
  // button, and its release clicks. The edges are strict, so 72 is outside while 71,63 is inside;
  // that case ends Pressed with no click because nothing is released.
  const Case cases[] = {
      {"press in, drag out, release out",
       {{E::Press, 50, 50, Reply::Pressed},
        {E::Drag, 100, 50, Reply::None},
        {E::Release, 100, 50, Reply::None}},
       0,
       Button::Slot::Idle},
      {"a drag back in before the release clicks",
       {{E::Press, 50, 50, Reply::Pressed},
        {E::Drag, 100, 50, Reply::None},
        {E::Drag, 60, 50, Reply::Pressed},
        {E::Release, 60, 50, Reply::Released}},
       1,
       Button::Slot::Idle},
      {"a drag in from outside, then a release",
       {{E::Press, 10, 10, Reply::None},
        {E::Drag, 45, 60, Reply::Pressed},
        {E::Release, 45, 60, Reply::Released}},
       1,
       Button::Slot::Idle},
      {"a release with no press", {{E::Release, 50, 50, Reply::None}}, 0, Button::Slot::Idle},
      {"pressed inside, released on the edge",
       {{E::Press, 50, 50, Reply::Pressed}, {E::Release, 72, 50, Reply::None}},
       0,
       Button::Slot::Idle},
      {"every edge is outside",
       {{E::Press, 40, 50, Reply::None},
        {E::Press, 72, 50, Reply::None},
        {E::Press, 50, 40, Reply::None},
        {E::Press, 50, 64, Reply::None},
        {E::Press, 71, 63, Reply::Pressed}},
       0,
       Button::Slot::Pressed},
      {"blocked does nothing",
       {{E::Press, 50, 50, Reply::None}, {E::Release, 50, 50, Reply::None}},
       0,
       Button::Slot::Idle,
       true},
  };
  for (const auto& c : cases) {
    int clicks = 0;
    // Starts at the value that would be wrong, so finding Idle afterwards proves that the callback
    // itself saw it.
    Button::Slot seenInCallback = Button::Slot::Pressed;
    auto button = std::make_shared<Button>(SHEET, std::nullopt, std::nullopt, [&](Button& b) {
      ++clicks;
      seenInCallback = b.curr;
    });
    button->setScale(4);
    button->setPos(40, 40);
    button->blocked = c.blocked;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const auto& s = c.steps[i];
      EXPECT_EQ(button->touch(s.event, at(s.x, s.y)), s.reply) << c.name << ", step " << i;
    }
    EXPECT_EQ(clicks, c.clicks) << c.name;
    EXPECT_EQ(button->curr, c.end) << c.name;
    if (clicks) {
      EXPECT_EQ(seenInCallback, Button::Slot::Idle) << c.name << ": idle before the callback";
    }
  }
}

TEST_F(InteractiveTest, ButtonBlockedWhilePressedKeepsItsLookAndNeverClicks) {
  int clicks = 0;
  auto button = std::make_shared<Button>(SHEET, std::nullopt, std::nullopt, [&](Button&) { ++clicks; });
  button->setScale(4);
  EXPECT_EQ(button->touch(E::Press, at(5, 5)), Reply::Pressed);
  // From here on touch changes nothing: the release that would have clicked gives None, and curr
  // stays Pressed because no event can move it back.
  button->blocked = true;
  EXPECT_EQ(button->touch(E::Release, at(5, 5)), Reply::None);
  EXPECT_EQ(button->touch(E::Press, at(500, 5)), Reply::None);
  EXPECT_EQ(button->curr, Button::Slot::Pressed);
  EXPECT_EQ(clicks, 0);
}

// Without a given size a frame is half the sheet's width and its full height: 16 x 6 gives 8 x 6.
// The pressed frame starts one frame width to the right, at 8, or at 4 when a width of 4 is given.
// At scale 3 the button then measures 24 x 18 or 12 x 9.
TEST_F(InteractiveTest, ButtonFrameSizes) {
  struct Case {
    std::optional<int> w, h;
    anim::Rect idle, pressed;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, {0, 0, 8, 6}, {8, 0, 8, 6}}, // half the width, the full height
      {4, 3, {0, 0, 4, 3}, {4, 0, 4, 3}},
  };
  for (const auto& c : cases) {
    auto button = std::make_shared<Button>(SHEET, c.w, c.h);
    EXPECT_EQ(button->idle.currentFrame(), c.idle);
    EXPECT_EQ(button->pressed.currentFrame(), c.pressed);
    button->setScale(3);
    EXPECT_DOUBLE_EQ(button->w, 3.0 * c.idle.w);
    EXPECT_DOUBLE_EQ(button->h, 3.0 * c.idle.h);
  }
}

TEST_F(InteractiveTest, ButtonDrawsItsSlotsFrameSnappedMagnifiedAndOpaque) {
  auto root = std::make_shared<Element>();
  auto button = std::make_shared<Button>(SHEET);
  root->add(button);
  root->setScale(4);
  // Off the grid of 4 on purpose. The picture snaps down to 40,40; rounding to the nearest step
  // would put 43 at 44.
  button->setPos(41.5, 43);
  // The colours of the tint reach the draw but its alpha of 0.2 does not: the expected alpha is 1.
  button->setTint(Color{0.5, 0.5, 0.5, 0.2});
  button->draw();
  auto images = drawsOf(DrawKind::Quad);
  ASSERT_EQ(images.size(), 1u);
  // An x of 0 in the sheet is the idle frame; the pressed one would start at 8.
  EXPECT_EQ(images[0]->quad->x, 0);
  EXPECT_EQ(images[0]->color, drawn(0.5, 0.5, 0.5, 1));
  auto b = images[0]->bounds();
  EXPECT_FLOAT_EQ(b.x0, 40);
  EXPECT_FLOAT_EQ(b.y0, 40);
  EXPECT_FLOAT_EQ(b.x1, 40 + 32);
  EXPECT_FLOAT_EQ(b.y1, 40 + 24);

  gfx->forget();
  // Hiding the parent is enough: the button's own visibility is left alone, and still nothing is
  // drawn.
  root->setVisible(false);
  root->draw();
  EXPECT_TRUE(gfx->draws().empty());
}

TEST_F(InteractiveTest, SwappedFramesChangeThePictureNotTheClick) {
  int clicks = 0;
  auto button = std::make_shared<Button>(SHEET, std::nullopt, std::nullopt, [&](Button&) { ++clicks; });
  button->setScale(4);
  // Swaps the pictures only. Clicking goes by curr, so the replies below are those of an ordinary
  // button while the frames shown are reversed.
  std::swap(button->idle, button->pressed);
  // Gives the sheet x of the frame drawn now, or -1 when there is not exactly one quad, a value
  // that matches no expected frame.
  auto shownQuadX = [&] {
    gfx->forget();
    button->draw();
    auto images = drawsOf(DrawKind::Quad);
    return images.size() == 1 ? images[0]->quad->x : -1;
  };
  EXPECT_EQ(shownQuadX(), 8); // idle slot, pressed picture
  // A release needs the pressed slot, whatever it shows.
  EXPECT_EQ(button->touch(E::Release, at(10, 10)), Reply::None);
  EXPECT_EQ(button->touch(E::Press, at(10, 10)), Reply::Pressed);
  EXPECT_EQ(shownQuadX(), 0);
  EXPECT_EQ(button->touch(E::Release, at(10, 10)), Reply::Released);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(shownQuadX(), 8);
}

// ---- NineSliceButton ----

TEST_F(InteractiveTest, NineSliceLayoutAtScaleThree) {
  game.s = 3;
  auto root = std::make_shared<Element>();
  auto button = std::make_shared<NineSliceButton>("abcde"); // 5 x 12 virtual pixels
  root->add(button);
  root->setScale(3);
  button->setPos(30, 60);
  // w and h are the label's size times the scale, 5 x 3 and 12 x 3. The slices reach further, to
  // 18 x 18 virtual pixels for this text.
  EXPECT_DOUBLE_EQ(button->w, 15);
  EXPECT_DOUBLE_EQ(button->h, 36);
  button->draw();

  struct Piece {
    const char* name;
    double x, y, w, h; // virtual pixels, from the button's corner
  };
  const double Lw = 5, Lh = 12;
  // In drawing order, since the loop compares by index. The middle column is 7 wider than the text
  // and the right column starts at the text width plus 10, so right_top lies at 15 virtual pixels,
  // or 30 + 3 * 15 = 75 on screen. The left column's top piece begins one pixel lower than the
  // other two.
  const Piece pieces[] = {
      {"left_top", 0, 1, 3, 2},
      {"center_top", 3, 0, Lw + 7, 2},
      {"right_top", Lw + 10, 0, 3, 2},
      {"left_center", 0, 3, 3, Lh + 1},
      {"center_center", 3, 2, Lw + 7, Lh + 1},
      {"right_center", Lw + 10, 2, 3, Lh + 1},
      {"left_bottom", 0, Lh + 3, 3, 3},
      {"center_bottom", 3, Lh + 3, Lw + 7, 3},
      {"right_bottom", Lw + 10, Lh + 3, 3, 3},
  };
  auto images = drawsOf(DrawKind::Image);
  ASSERT_EQ(images.size(), 9u);
  for (size_t i = 0; i < 9; ++i) {
    const auto& p = pieces[i];
    EXPECT_EQ(images[i]->textureName, std::string("assets/sprites/twitch/button/") + p.name + ".png");
    auto b = images[i]->bounds();
    EXPECT_FLOAT_EQ(b.x0, 30 + 3 * p.x) << p.name;
    EXPECT_FLOAT_EQ(b.y0, 60 + 3 * p.y) << p.name;
    EXPECT_FLOAT_EQ(b.x1 - b.x0, 3 * p.w) << p.name;
    EXPECT_FLOAT_EQ(b.y1 - b.y0, 3 * p.h) << p.name;
  }
  // The label is drawn last, over the slices.
  ASSERT_EQ(gfx->draws().size(), 10u);
  EXPECT_EQ(gfx->last().kind, DrawKind::Text);
  // The label sits 7 right and 2 down from the corner in virtual pixels, which gives 51,66 here.
  EXPECT_DOUBLE_EQ(button->text->x, 30 + 3 * 7);
  EXPECT_DOUBLE_EQ(button->text->y, 60 + 3 * 2);

  // A longer text moves the right column and widens the centre.
  button->setText("abcdefghij");
  EXPECT_DOUBLE_EQ(button->w, 30);
  EXPECT_DOUBLE_EQ(button->images.at("right_center")->relX, 3 * 20);
  EXPECT_DOUBLE_EQ(button->images.at("center_bottom")->sfx, 17);
  EXPECT_DOUBLE_EQ(button->images.at("center_bottom")->w, 3 * 17);
  EXPECT_DOUBLE_EQ(button->images.at("right_bottom")->relX, 3 * 20);
}

TEST_F(InteractiveTest, NineSliceHitRectangleEdges) {
  // A 10 x 12 label at (100, 100): the rectangle runs from (96, 96), 1.11 x
  // its width wide and 1.45 x its height high; the 4-pixel margin never scales.
  struct Case {
    int scale;
    double x, y;
    Reply reply;
  };
  // At scale 3 the label is 30 x 36, so the far edges are 96 + 33.3 = 129.3 and 96 + 52.2 = 148.2.
  // At scale 5 it is 50 x 60, giving 151.5 and 183. Points exactly on an edge count as outside.
  const Case cases[] = {
      {3, 96, 120, Reply::None},     {3, 97, 120, Reply::Pressed},  {3, 129, 120, Reply::Pressed},
      {3, 129.3, 120, Reply::None},  {3, 110, 96, Reply::None},     {3, 110, 97, Reply::Pressed},
      {3, 110, 148, Reply::Pressed}, {3, 110, 148.2, Reply::None},  {5, 96, 150, Reply::None},
      {5, 97, 150, Reply::Pressed},  {5, 151, 150, Reply::Pressed}, {5, 151.5, 150, Reply::None},
      {5, 120, 96, Reply::None},     {5, 120, 97, Reply::Pressed},  {5, 120, 182, Reply::Pressed},
      {5, 120, 183, Reply::None},
  };
  for (const auto& c : cases) {
    game.s = c.scale;
    auto button = std::make_shared<NineSliceButton>("abcdefghij");
    button->setScale(c.scale);
    button->setPos(100, 100);
    EXPECT_EQ(button->touch(E::Press, at(c.x, c.y)), c.reply)
        << "scale " << c.scale << " at " << c.x << "," << c.y;
  }
}

TEST_F(InteractiveTest, NineSliceClicksWithOneSoundAndOnlyAfterAPressInside) {
  int clicks = 0;
  std::string stateInCallback;
  auto button = std::make_shared<NineSliceButton>("abcdefghij", [&](NineSliceButton& b) {
    ++clicks;
    stateInCallback = b.state;
  });
  button->setScale(4);
  button->setPos(100, 100);

  // Inside the rectangle but with no press before it, so it is neither a click nor a sound.
  EXPECT_EQ(button->touch(E::Release, at(110, 110)), Reply::None);
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(sounds().empty());

  for (int click = 1; click <= 2; ++click) {
    EXPECT_EQ(button->touch(E::Press, at(110, 110)), Reply::Pressed);
    EXPECT_EQ(button->touch(E::Release, at(110, 110)), Reply::Released);
    EXPECT_EQ(clicks, click);
  }
  // As with the plain button, the state is idle before the callback runs, so a callback may set a
  // new one without having it overwritten.
  EXPECT_EQ(stateInCallback, "idle");
  EXPECT_EQ(sounds(), (std::vector<std::string>{"guibutton", "guibutton"}));

  // A press, then a release outside: no click, no sound.
  forgetSounds();
  // The release outside disarms the button. Without that, a later release inside could click with
  // no press of its own.
  button->touch(E::Press, at(110, 110));
  EXPECT_EQ(button->touch(E::Release, at(10, 10)), Reply::None);
  EXPECT_EQ(button->state, "idle");
  // Replaces the first callback and does not add to it: 2 clicks so far plus 10 make 12, where
  // running both would give 13.
  button->setCallback([&](NineSliceButton&) { clicks += 10; });
  button->touch(E::Press, at(110, 110));
  button->touch(E::Release, at(110, 110));
  EXPECT_EQ(clicks, 12);
  // One sound since the list was cleared, from the last click; the press that was released outside
  // added none.
  EXPECT_EQ(sounds(), (std::vector<std::string>{"guibutton"}));
}

TEST_F(InteractiveTest, NineSliceStateColoursAndADirectTintKeptUntilTheParentsTint) {
  auto root = std::make_shared<Element>();
  auto button = std::make_shared<NineSliceButton>("ok");
  root->add(button);
  root->setScale(4);
  const Color white{1, 1, 1, 1}, grey{0.6, 0.6, 0.6, 1};
  // True only if every slice has the colour, so one slice missed by a state change fails the
  // check.
  auto slicesAre = [&](const Color& c) {
    for (const auto& [name, slice] : button->images)
      if (slice->tint != c) return false;
    return true;
  };
  EXPECT_TRUE(slicesAre(white));
  EXPECT_EQ(button->text->color, (Color{0, 0, 0, 1}));

  // The button is still at 0,0 and its hit rectangle begins 4 pixels before that. The label is
  // short, so the point has to stay near the corner to be inside.
  button->touch(E::Press, at(2, 5));
  EXPECT_EQ(button->state, "pressed");
  EXPECT_TRUE(slicesAre(grey));
  EXPECT_EQ(button->text->color, (Color{0.3, 0.3, 0.3, 1}));
  button->draw();
  auto images = drawsOf(DrawKind::Image);
  ASSERT_FALSE(images.empty());
  EXPECT_EQ(images[0]->color, drawn(0.6, 0.6, 0.6, 1));
  EXPECT_EQ(drawsOf(DrawKind::Text)[0]->color, drawn(0.3, 0.3, 0.3, 1));

  // Assigned, not set: the slices' own tint is untouched, so the parent's
  // next tint replaces the look while the state stays "pressed".
  root->setTint(Color{1, 1, 1, 1});
  EXPECT_EQ(button->state, "pressed");
  EXPECT_TRUE(slicesAre(white));

  // The slices are white already through the parent's tint. The call still has to bring the state
  // back to idle and the label to black.
  button->setState("idle");
  EXPECT_TRUE(slicesAre(white));
  EXPECT_EQ(button->text->color, (Color{0, 0, 0, 1}));
}

} // namespace

namespace {

// A retry rebuilds the stage from a button: the callback drops the tree the
// button lives in. Run under the address sanitizer.
TEST_F(InteractiveTest, AClickMayDropTheButtonsOwner) {
  struct Case {
    const char* name;
    // Builds the button with a callback that runs drop. A function is needed because the two kinds
    // take callbacks with different parameter types.
    std::function<ElementPtr(std::function<void()> drop)> make;
  };
  const Case cases[] = {
      {"button",
       [](std::function<void()> drop) {
         return std::make_shared<Button>(SHEET, std::nullopt, std::nullopt, [drop](Button&) { drop(); });
       }},
      {"nine-slice button",
       [](std::function<void()> drop) {
         return std::make_shared<NineSliceButton>("retry", [drop](NineSliceButton&) { drop(); });
       }},
  };
  for (const auto& c : cases) {
    auto owner = std::make_shared<Element>();
    std::weak_ptr<Element> watch;
    {
      // Captures owner by reference, so the callback empties the very pointer that this test
      // holds. The local button pointer ends with the block, which leaves the tree as the only
      // owner.
      auto button = c.make([&owner] { owner.reset(); });
      watch = button;
      owner->add(button);
    }
    owner->setScale(4);
    // A plain pointer on purpose: a shared one would keep the button alive and hide what the case
    // is about.
    Element* button = owner->elements[0].get();
    EXPECT_EQ(button->touch(E::Press, at(10, 10)), Reply::Pressed) << c.name;
    // The callback drops the owner in the middle of this call, and the reply must still come back.
    // Whatever touch does after the callback may not rely on the tree keeping the button alive.
    EXPECT_EQ(button->touch(E::Release, at(10, 10)), Reply::Released) << c.name;
    EXPECT_EQ(owner, nullptr) << c.name;
    // Nothing may hold on to the button once touch has returned, so it is really destroyed and not
    // just detached from its owner.
    EXPECT_TRUE(watch.expired()) << c.name;
  }
}

} // namespace

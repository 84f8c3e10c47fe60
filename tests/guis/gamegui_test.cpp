// The stage HUD, headless: the life gem and its digits, the stencil clip,
// the hero button, input by state, the phone d-pad, the victory sign, the
// Twitch overlay's slot and the copy for the checkpoint.
#include "game.h"
#include "hud_fixture.h"
#include "locale.h"

#include <gmock/gmock.h>

#include <cmath>
#include <sstream>

namespace {

using platform::gfx::DrawKind;
using platform::gfx::StencilCompare;
using platform::gfx::StencilTest;
using testing::ElementsAre;
using testing::IsEmpty;

// What the player sees of the gem and its two digits.
struct LifeView {
  std::string digit;
  // Starts true while replacementShown starts false, which is the resting display, so a case in
  // the table may leave out its trailing fields.
  bool digitShown = true;
  double rise = 0; // virtual pixels above the digit's resting place
  std::string replacement;
  bool replacementShown = false;
  // Stays 0 while the replacement is hidden, so a hidden digit's parked position never enters a
  // comparison.
  double below = 0;  // virtual pixels from the digit down to the replacement, rounded
  // Also true while the replacement is hidden. The opening case expects false: before the first
  // update the new digit rests on a fraction of a pixel.
  bool whole = true; // the replacement on a whole window pixel
  std::string gem;
  bool gemShown = true;
  // The value of the gem last settled. It changes when the slide ends, not when the gem arrives:
  // two updates after getGem(5) it is still 3, after sixteen it is 5.
  int n = 3;
  int life = 3;
  // Compares the doubles exactly, which works because view() rounds them first.
  bool operator==(const LifeView&) const = default;
};

// GoogleTest prints both sides of a failed comparison through this operator, so a new field needs
// adding here to show up in a failure.
std::ostream& operator<<(std::ostream& os, const LifeView& v) {
  return os << "digit " << v.digit << (v.digitShown ? " shown" : " hidden") << " rise " << v.rise
            << ", replacement " << v.replacement << (v.replacementShown ? " shown" : " hidden") << " below "
            << v.below << (v.whole ? " whole" : " split") << ", gem " << v.gem
            << (v.gemShown ? " shown" : " hidden") << " n " << v.n << ", life " << v.life;
}

// Reads the bar into a LifeView. The initialisers follow the order of the struct's fields, so the
// two must change together. Screen y grows downwards, hence the rise is the home position minus
// the current one, divided by the scale and rounded to hundredths to match the literals in the
// cases.
LifeView view(const SideBar& bar) {
  const auto& r = *bar.replacement;
  // Three of the fields depend on this flag: the distance, the whole-pixel check and the flag
  // itself.
  const bool shown = r.relVisible;
  return {*bar.digit->curr,
          bar.digit->relVisible,
          std::round((bar.digitHomeY() - bar.digit->relY) / bar.s * 100) / 100,
          *r.curr,
          shown,
          shown ? std::round((r.relY - bar.digit->relY) / bar.s) : 0,
          !shown || r.relY == std::floor(r.relY),
          *bar.gem->curr,
          bar.gem->relVisible,
          bar.n,
          bar.life};
}

// ---- Life display ----

TEST_F(HudTest, LifeDisplay) {
  // Acts: 'g' getGem(v), 'l' setLife(v), 'u' v updates of 1/64 s.
  struct Case {
    // A name that opens with dots continues the case before it.
    const char* name;
    bool nocurse;
    // Run in order on one HUD, so a later act meets the slide that an earlier one left behind.
    std::vector<std::pair<char, int>> acts;
    LifeView want;
  };
  // After k updates the slide has run k/64 s; the digit is shown while
  // floor(10 t / 0.235) is even: updates 1, 4, 7, 10 and 13 show it. It
  // has risen by the sum of (i / 64) / 0.235 x 120.4 / 64 for i up to k.
  const double r1 = 0.13, r2 = 0.38, r15 = 15.01;
  // One step is 0.015625 / 0.235 x 120.4 / 64 = 0.12508. One update gives 0.13, two give 3 steps
  // or 0.38, fifteen give 120 steps or 15.01. The fifteenth update stands at 0.234375 s, still
  // inside the 0.235 s slide; the sixteenth, at 0.25 s, ends it.
  const Case cases[] = {
      {"a new gem's digit waits below the old",
       false,
       {{'g', 3}},
       {"3", true, 0, "3", true, 6, false, "normal"}},
      {"a small gem at 3: the digit rises, shown",
       false,
       {{'g', 3}, {'u', 1}},
       {"3", true, r1, "3", true, 10, true, "normal"}},
      {"... and blinks, the gem steady",
       false,
       {{'g', 3}, {'u', 2}},
       {"3", false, r2, "3", true, 10, true, "normal"}},
      {"... rising by the sum of its speeds",
       false,
       {{'g', 3}, {'u', 15}},
       {"3", false, r15, "3", true, 10, true, "normal"}},
      {"... and back in place once over",
       false,
       {{'g', 3}, {'u', 16}},
       {"3", true, 0, "3", false, 0, true, "normal"}},
      {"a big gem blinks the gem too",
       false,
       {{'g', 5}, {'u', 2}},
       {"3", false, r2, "5", true, 10, true, "normal", false, 3}},
      {"... and turns it super",
       false,
       {{'g', 5}, {'u', 16}},
       {"5", true, 0, "5", false, 0, true, "super", true, 5}},
      {"a small gem after a big one blinks it back to normal",
       false,
       {{'g', 5}, {'u', 16}, {'g', 3}, {'u', 2}},
       {"5", false, r2, "3", true, 10, true, "super", false, 5}},
      {"... normal",
       false,
       {{'g', 5}, {'u', 16}, {'g', 3}, {'u', 16}},
       {"3", true, 0, "3", false, 0, true, "normal"}},
      {"a second gem mid-slide starts it again",
       false,
       {{'g', 3}, {'u', 10}, {'g', 5}, {'u', 1}},
       {"3", true, r1, "5", true, 10, true, "normal", true, 3}},
      {"a lower life shows at once",
       false,
       {{'l', 2}},
       {"2", true, 0, "3", false, 0, true, "normal", true, 3, 2}},
      {"a higher one shows nothing",
       false,
       {{'l', 2}, {'l', 4}},
       {"2", true, 0, "3", false, 0, true, "normal", true, 3, 4}},
      {"no curse: the mark first", true, {}, {"6", true, 0, "3", false, 0, true, "normal"}},
      {"no curse: moves change nothing", true, {{'l', 1}}, {"6", true, 0, "3", false, 0, true, "normal"}},
      {"no curse: a gem still shows its value",
       true,
       {{'g', 5}, {'u', 16}},
       {"5", true, 0, "5", false, 0, true, "super", true, 5}},
  };
  // A HUD is built for each case, so no slide or life value carries over from the one before.
  for (const auto& c : cases) {
    auto hud = build({.nocurse = c.nocurse});
    auto& bar = *hud->sideBar;
    for (auto [act, v] : c.acts) {
      if (act == 'g') bar.getGem(v);
      if (act == 'l') bar.setLife(v);
      if (act == 'u') run(*hud, v);
    }
    // The whole view is compared at once, so a case also catches a change in a part that its name
    // doesn't mention.
    EXPECT_EQ(view(bar), c.want) << c.name;
  }
}

// Without the curse the three life elements are tinted to 0.75 in each colour channel with alpha
// left at 1, while the exit button keeps the default tint.
TEST_F(HudTest, WithoutTheCurseTheGemAndDigitsAreGrey) {
  for (bool nocurse : {false, true}) {
    auto hud = build({.nocurse = nocurse});
    const double k = nocurse ? 0.75 : 1;
    for (auto* e : {hud->sideBar->gem.get(), hud->sideBar->digit.get(), hud->sideBar->replacement.get()})
      EXPECT_EQ(e->tint, (Color{k, k, k, 1})) << nocurse;
    EXPECT_EQ(hud->sideBar->exitBt->tint, Color{});
  }
}

// Positions are given in virtual pixels times the scale. With the 29 pixel gem and the 22 pixel
// button, the hero button is centred under the gem at x = 4 + 3.5 = 7.5 and y = 4 + 29 + 4 = 37.
TEST_F(HudTest, SideBarLayout) {
  struct Case {
    bool big;
    int gem, button;
  };
  // The desktop case has to come first, since nothing in the loop undoes phone().
  for (auto c : {Case{false, 29, 22}, Case{true, 35, 28}}) {
    if (c.big) phone(1920, 1080);
    auto hud = build();
    auto& bar = *hud->sideBar;
    // Read inside the loop, after the window is set up, so that each case is checked against its
    // own scale.
    const int s = S;
    EXPECT_EQ(bar.gem->w, c.gem * s);
    EXPECT_EQ(bar.gem->x, 4 * s);
    EXPECT_EQ(bar.gem->y, 4 * s);
    EXPECT_EQ(bar.heroBt->w, c.button * s);
    EXPECT_EQ(bar.heroBt->x, 4 * s + (c.gem - c.button) * s / 2.0);
    EXPECT_EQ(bar.heroBt->y, (4 + c.gem + 4) * s);
    // The digit is placed from the gem's centre, 8 left and 7 up: for the 29 pixel gem that is x =
    // 10.5 and y = 11.5.
    EXPECT_EQ(bar.digit->x, (4 + c.gem / 2.0 - 8) * s);
    EXPECT_EQ(bar.digit->y, (4 + c.gem / 2.0 - 7) * s);
    EXPECT_EQ(bar.exitBt->x, 6 * s);
    EXPECT_EQ(bar.exitBt->y, H - (4 + c.button) * s);
    EXPECT_EQ(bar.retryBt->x, 6 * s);
    // Stacked upwards from the bottom edge: with 22 pixel buttons, exit starts 26 above it and
    // retry 52 above it, which leaves a gap of 4 between them.
    EXPECT_EQ(bar.retryBt->y, H - (4 + c.button + 4 + c.button) * s);
  }
}

// ---- Stencil ----

TEST_F(HudTest, DigitsAreClippedToTheGemsFrame) {
  const auto* mask = game.graphics->maskShader().get();
  // Stops here on a null mask, because a draw without a shader would then compare equal to it and
  // the check below would prove nothing.
  ASSERT_NE(mask, nullptr);
  struct Case {
    const char* name;
    // A negative count means that no gem is taken at all, which differs from a slide with no
    // updates yet.
    int frames; // updates into a big gem's slide
    int digitsShown;
    bool gemShown;
  };
  const Case cases[] = {
      {"at rest: one digit", -1, 1, true},
      {"sliding, both shown", 1, 2, true},
      {"the digit and the gem blink off; the replacement still clips", 2, 1, false},
  };
  for (const auto& c : cases) {
    auto hud = build();
    auto& bar = *hud->sideBar;
    if (c.frames >= 0) {
      bar.getGem(5);
      run(*hud, c.frames);
    }
    // Drops what was recorded earlier, so the list below holds the draws of this one frame.
    rec->forget();
    hud->draw();
    const auto* gemImage = bar.gem->data.image.get();
    std::vector<std::string> got;
    for (const auto& d : rec->draws()) {
      const bool digit = d.textureName.find("gem_numbers") != std::string::npos;
      // The gem's image is drawn for two purposes. Writing to the stencil tells the mask from the
      // visible gem, so this test must come before the plain texture test.
      if (d.texture == gemImage && d.state.writingStencil) {
        EXPECT_EQ(d.state.shader, mask) << c.name;
        EXPECT_EQ(d.quad, (platform::gfx::Quad{0, 0, 29, 29})) << c.name << ": the gem's current frame";
        EXPECT_EQ(d.bounds().x0, 4 * S) << c.name;
        EXPECT_EQ(d.bounds().x1, (4 + 29) * S) << c.name;
        got.push_back("mask");
      } else if (d.texture == gemImage) {
        got.push_back("gem");
      } else if (digit) {
        // Greater than 0 lets the digit through where the mask has marked the stencil.
        EXPECT_EQ(d.state.stencilTest, (StencilTest{StencilCompare::Greater, 0})) << c.name;
        got.push_back("digit");
      } else {
        // Anything else drawn by the HUD must not inherit the stencil state, or it would be cut to
        // the gem's shape too.
        EXPECT_EQ(d.state.stencilTest, std::nullopt) << c.name << ": the test is off after a digit";
        EXPECT_FALSE(d.state.writingStencil) << c.name;
      }
    }
    // The mask is written again before each digit. Mid-slide the order is gem, mask, digit, mask,
    // digit; with the gem blinked off it is mask, digit, so the mask can't depend on the gem being
    // visible.
    std::vector<std::string> want;
    if (c.gemShown) want.push_back("gem");
    for (int i = 0; i < c.digitsShown; ++i)
      want.insert(want.end(), {"mask", "digit"});
    EXPECT_EQ(got, want) << c.name;
  }
}

// ---- Hero button ----

// Which frame of its image each slot of the hero button shows.
std::pair<int, int> heroFrames(const SideBar& bar) {
  // Frames lie side by side in the image, so the offset divided by the width gives a column
  // counted from 1: x = 0 is column 1, x = w is column 2.
  auto column = [](const anim::Animation& a) { return a.currentFrame().x / a.currentFrame().w + 1; };
  return {column(bar.heroBt->idle), column(bar.heroBt->pressed)};
}

TEST_F(HudTest, HeroButton) {
  struct Case {
    const char* name;
    bool multicharacters;
    // Clicks on the button, each with enough updates after it for the next one to be accepted.
    int switches;
    std::pair<int, int> frames; // idle, pressed
    bool isTim;
    // played() hands over the sounds since its last call, so each case lists its own and not those
    // of earlier cases.
    std::vector<std::string> sounds;
  };
  const Case cases[] = {
      {"one hero at creation", false, 0, {1, 2}, true, {}},
      {"two heroes at creation", true, 0, {1, 2}, true, {}},
      {"two heroes: a switch shows jess", true, 1, {2, 1}, false, {"changejessica"}},
      {"two heroes: back to tim", true, 2, {1, 2}, true, {"changejessica", "changetim"}},
      {"one hero keeps tim", false, 2, {1, 2}, true, {"changetim", "changetim"}},
  };
  // With one hero a click is still answered and still plays a sound, but the frames and isTim stay
  // as they were.
  for (const auto& c : cases) {
    auto hud = build({.multicharacters = c.multicharacters});
    auto& bar = *hud->sideBar;
    EXPECT_THAT(bar.heroBt->image->name(),
                testing::EndsWith(c.multicharacters ? "button_characters.png" : "button_tim.png"));
    for (int i = 0; i < c.switches; ++i) {
      EXPECT_THAT(click(*hud, *bar.heroBt), ElementsAre(Reply::Pressed, Reply::Released)) << c.name;
      // Ten updates are 0.15625 s. After nine the button would still refuse the next click, as the
      // test below shows.
      run(*hud, 10);
    }
    EXPECT_EQ(heroFrames(bar), c.frames) << c.name;
    EXPECT_EQ(bar.isTim, c.isTim) << c.name;
    EXPECT_EQ(played(), c.sounds) << c.name;
  }
}

// Two separate refusals: during the wait the button doesn't answer the pointer at all, while with
// a busy hero it takes the click, plays another sound and leaves the hero unchanged.
TEST_F(HudTest, HeroButtonWaitsAfterASwitchAndRefusesABusyHero) {
  auto hud = build({.multicharacters = true});
  auto& bar = *hud->sideBar;
  click(*hud, *bar.heroBt);
  EXPECT_THAT(host->log, ElementsAre("change"));
  run(*hud, 9); // 0.140625 s
  EXPECT_THAT(click(*hud, *bar.heroBt), ElementsAre(Reply::None, Reply::None));
  EXPECT_THAT(host->log, ElementsAre("change"));
  run(*hud, 1); // 0.15625 s
  click(*hud, *bar.heroBt);
  EXPECT_THAT(host->log, ElementsAre("change", "change"));
  EXPECT_THAT(played(), ElementsAre("changejessica", "changetim"));

  // Lets the wait from the last click run out, so that the hero's state is the one reason left for
  // a refusal.
  run(*hud, 10);
  host->hero = StateName::moving;
  EXPECT_THAT(click(*hud, *bar.heroBt), ElementsAre(Reply::Pressed, Reply::Released));
  EXPECT_THAT(host->log, ElementsAre("change", "change"));
  EXPECT_THAT(played(), ElementsAre("doorlocked"));
  // Two switches were accepted and the third refused, so the button is back at its first hero.
  EXPECT_TRUE(bar.isTim);
}

// ---- Input ----

TEST_F(HudTest, InputByState) {
  struct Case {
    const char* name;
    // Puts a fresh HUD into the state under test; the updates counted by the next field run after
    // it.
    std::function<void(GameGui&)> enter;
    int frames;
    Reply press, drag, release, enter_, escape;
  };
  using enum Reply;
  // Builds a setup function for either outcome. The inner lambda copies the flag, as it outlives
  // the call that made it.
  const auto over = [](bool victory) { return [victory](GameGui& g) { g.setGameOver(victory); }; };
  const Case cases[] = {
      {"victory, at 0.296875 s", over(true), 19, None, None, None, Victory, Victory},
      {"victory, at 0.3125 s", over(true), 20, Victory, Victory, Victory, Victory, Victory},
      {"defeat, at 0.296875 s", over(false), 19, None, None, None, Retry, Retry},
      {"defeat, at 0.3125 s", over(false), 20, Retry, Retry, Retry, Retry, Retry},
      {"a viewer's solution playing", [](GameGui& g) { g.state = gamegui::ReceivingSolution{}; }, 0, None,
       None, None, None, None},
      {"idle, on the board", [](GameGui&) {}, 0, None, None, None, None, None},
  };
  for (const auto& c : cases) {
    auto hud = build();
    c.enter(*hud);
    run(*hud, c.frames);
    // Over the middle of the window, where no control lies.
    EXPECT_EQ(tap(*hud, PointerEvent::Press, W / 2, H / 2), c.press) << c.name;
    EXPECT_EQ(tap(*hud, PointerEvent::Drag, W / 2 + 3, H / 2), c.drag) << c.name;
    EXPECT_EQ(tap(*hud, PointerEvent::Release, W / 2 + 3, H / 2), c.release) << c.name;
    EXPECT_EQ(hud->keypressed("return", false), c.enter_) << c.name;
    EXPECT_EQ(hud->keypressed("escape", false), c.escape) << c.name;
    // An arrow key gets no reply in any of these states, even where return and escape do.
    EXPECT_EQ(hud->keypressed("up", false), None) << c.name;
    // These answers come back as return values; none of them goes through the host.
    EXPECT_THAT(host->log, IsEmpty()) << c.name;
  }
}

// The state is replaced directly here, except for the game over, which goes through setGameOver().
TEST_F(HudTest, StateNamesForTheInputGate) {
  auto hud = build();
  EXPECT_EQ(hud->stateName(), "idle");
  hud->state = gamegui::InConversation{Conversation("nobody")};
  EXPECT_EQ(hud->stateName(), "conversation");
  hud->state = gamegui::ReceivingSolution{};
  EXPECT_EQ(hud->stateName(), "receivingSolution");
  hud->setGameOver(false);
  EXPECT_EQ(hud->stateName(), "gameOver");
}

TEST_F(HudTest, ButtonsReplyThroughTheHost) {
  auto hud = build();
  auto& bar = *hud->sideBar;
  EXPECT_THAT(click(*hud, *bar.exitBt), ElementsAre(Reply::Pressed, Reply::Released));
  EXPECT_THAT(click(*hud, *bar.retryBt), ElementsAre(Reply::Pressed, Reply::Released));
  // The click itself returns Pressed and Released; what the button stands for reaches the host
  // separately, giveup for exit and retry for the other.
  EXPECT_THAT(host->log, ElementsAre("reply giveup", "reply retry"));
  // A press on the gem or beside the buttons is the board's.
  EXPECT_EQ(tap(*hud, PointerEvent::Press, bar.gem->x + 5, bar.gem->y + 5), Reply::None);
  // One pixel past the right edge, to pin the width of the area that answers.
  EXPECT_EQ(tap(*hud, PointerEvent::Press, bar.exitBt->x + bar.exitBt->w + 1, bar.exitBt->y + 1),
            Reply::None);
}

// Each control is clicked while hidden and again once shown. The second half proves that the
// clicks do land on the controls, so the silence of the first half comes from hiding them.
TEST_F(HudTest, HiddenControlsAnswerNothing) {
  for (bool phoneFlags : {false, true}) {
    if (phoneFlags) phone(1280, 720);
    auto hud = build({.multicharacters = true});
    auto& bar = *hud->sideBar;
    // Plain pointers into the HUD, which owns the elements and lives to the end of the pass.
    std::vector<const Element*> controls = {bar.exitBt.get(), bar.retryBt.get(), bar.heroBt.get()};
    if (phoneFlags)
      controls.insert(controls.end(), {hud->upBt.get(), hud->leftBt.get(), hud->spriteArea.get()});
    hud->setControlsVisible(false);
    for (const auto* c : controls) {
      EXPECT_THAT(click(*hud, *c), ElementsAre(Reply::None, Reply::None)) << phoneFlags;
      run(*hud, 1);
    }
    EXPECT_THAT(host->log, IsEmpty());
    EXPECT_THAT(played(), IsEmpty());

    hud->setControlsVisible(true);
    for (const auto* c : controls) {
      // Compares the press alone and just against None, because the controls differ in their
      // answer: a button says Pressed, the area around the arrows says Held.
      EXPECT_NE(click(*hud, *c)[0], Reply::None) << phoneFlags;
      run(*hud, 10);
    }
    // No move is logged on the phone although the up arrow was clicked: walking happens in
    // update(), and the click has pressed and released before one runs.
    EXPECT_THAT(host->log, ElementsAre("reply giveup", "reply retry", "change")) << phoneFlags;
    EXPECT_THAT(played(), ElementsAre("changejessica")) << phoneFlags;
    // Both passes share one host, so its log must be emptied for the next.
    host->log.clear();
  }
}

// ---- Phone d-pad ----

TEST_F(HudTest, DpadLayout) {
  struct Case {
    int w, h;
    // An arrow measures along on the side parallel to the d-pad's edge and across from that edge
    // inwards.
    int imageW, imageH, along, across;
  };
  for (auto c : {Case{960, 720, 59, 61, 26, 17}, Case{1920, 1080, 78, 81, 32, 22}}) {
    phone(c.w, c.h);
    auto hud = build();
    // The image keeps 2 virtual pixels from the right and bottom edges: at 59 wide it starts 61
    // left of the window's right edge.
    const double s = S, ix = W - (2 + c.imageW) * s, iy = H - (2 + c.imageH) * s;
    auto rect = [](const Element& e) { return std::vector<double>{e.x, e.y, e.w, e.h}; };
    using V = std::vector<double>;
    EXPECT_EQ(rect(*hud->spriteBt), (V{ix, iy, c.imageW * s, c.imageH * s})) << c.w;
    // One virtual pixel wider than the image. In the small layout the arrows span 17 + 26 + 17 =
    // 60 against an image of 59, so without it the right arrow would stick out of the area.
    EXPECT_EQ(rect(*hud->spriteArea), (V{ix, iy, (c.imageW + 1) * s, c.imageH * s})) << c.w;
    const double L = c.across * s, U = c.across * s, A = c.along * s;
    EXPECT_EQ(rect(*hud->upBt), (V{ix + L, iy, A, U})) << c.w;
    EXPECT_EQ(rect(*hud->leftBt), (V{ix, iy + U, L, A})) << c.w;
    EXPECT_EQ(rect(*hud->downBt), (V{ix + L, iy + U + A, A, U})) << c.w;
    EXPECT_EQ(rect(*hud->rightBt), (V{ix + L + A, iy + U, L, A})) << c.w;
  }
}

// The d-pad pointers are null on desktop, so code that uses them has to check first.
TEST_F(HudTest, DesktopHasNoDpad) {
  auto hud = build();
  EXPECT_EQ(hud->spriteBt, nullptr);
  EXPECT_EQ(hud->upBt, nullptr);
}

TEST_F(HudTest, HoldingAnArrowWalks) {
  phone(1280, 720);
  auto hud = build();
  bool routed = true; // false: the events are lost on their way, as in a transition
  // Goes through the real tracker and not tap(), since holding depends on the touch record. The
  // lambda refers to routed itself, so changing the flag below takes effect at once.
  game.gesture = std::make_shared<GestureTracker>([&](PointerEvent e, const std::shared_ptr<TouchRecord>& r) {
    if (routed) hud->touch(e, *r);
  });
  auto centre = [](const Element& e) { return std::pair{e.x + e.w / 2, e.y + e.h / 2}; };
  auto [ux, uy] = centre(*hud->upBt);
  auto [dx, dy] = centre(*hud->downBt);

  game.gesture->touch(1, ux, uy);
  // One move per update for as long as the finger stays, with the sprite showing the held
  // direction.
  for (int i = 0; i < 3; ++i) {
    hud->update(DT);
    EXPECT_EQ(*hud->spriteBt->curr, "up");
  }
  EXPECT_THAT(host->log, ElementsAre("move up", "move up", "move up"));
  game.gesture->touchreleased(1, ux, uy);
  hud->update(DT);
  EXPECT_EQ(*hud->spriteBt->curr, "idle");
  // The update after the release changes the sprite back and adds no move.
  EXPECT_EQ(host->log.size(), 3u);

  // Sliding in from the centre starts nothing; sliding out stops.
  host->log.clear();
  auto [cx, cy] = centre(*hud->spriteBt);
  // The touch begins outside the arrows, so moving onto one later doesn't hand it over.
  game.gesture->touch(1, cx, cy);
  game.gesture->touchmoved(1, ux, uy);
  hud->update(DT);
  EXPECT_THAT(host->log, IsEmpty());
  // Ends the first gesture before the same touch id is used again.
  game.gesture->touchreleased(1, ux, uy);
  game.gesture->touch(1, dx, dy);
  hud->update(DT);
  // 60 virtual pixels below the arrow's centre is well off it. The update before this logs the one
  // move expected; the one after must add none.
  game.gesture->touchmoved(1, dx, dy + 60 * S);
  hud->update(DT);
  EXPECT_THAT(host->log, ElementsAre("move down"));

  // A release that never reaches the HUD (dropped in a transition) still
  // ends the walk.
  host->log.clear();
  game.gesture->touchreleased(1, dx, dy + 60 * S);
  game.gesture->touch(1, ux, uy);
  hud->update(DT);
  // The tracker still sees the release but the HUD gets no event, so the HUD can't rely on the
  // event alone to stop walking.
  routed = false;
  game.gesture->touchreleased(1, ux, uy);
  routed = true;
  // Two updates, neither of which may add to the single move logged before the release.
  hud->update(DT);
  hud->update(DT);
  EXPECT_THAT(host->log, ElementsAre("move up"));
}

TEST_F(HudTest, APressBetweenTheArrowsIsTheCoveringAreas) {
  phone(1280, 720);
  auto hud = build();
  // The d-pad's top-left corner lies outside every arrow.
  const double x = hud->spriteBt->x + 2, y = hud->spriteBt->y + 2;
  // The corner belongs to the covering area, which takes the touch and keeps it from the board
  // without starting a walk.
  EXPECT_EQ(tap(*hud, PointerEvent::Press, x, y), Reply::Held);
  EXPECT_TRUE(hud->spriteArea->touched);
  run(*hud, 2);
  EXPECT_THAT(host->log, IsEmpty());
}

// Controls are asked in a fixed order until one answers with something other than None. Where two
// overlap, as the arrows and the area behind them do, the order decides, so the arrows must come
// before the area.
TEST_F(HudTest, TheFirstAnswerEndsTheAsking) {
  phone(1280, 720);
  std::vector<std::string> asked;
  GameGui::makeTwitchOverlay = [&] {
    auto overlay = std::make_shared<Element>();
    overlay->touchSlot = [&](Element&, PointerEvent, const TouchRecord&) {
      asked.push_back("overlay");
      return Reply::None;
    };
    return overlay;
  };
  // What counts here is that the link isn't null. It points at a local that is no TwitchLink, so
  // it must not be dereferenced, and the empty deleter keeps the shared pointer from freeing it.
  game.twitch = std::shared_ptr<TwitchLink>(reinterpret_cast<TwitchLink*>(&asked), [](TwitchLink*) {});
  auto hud = build();
  // Records the name, then passes the event on to the element's own handling, so replies stay as
  // they would be. The name is captured by value because it is a parameter that ends with the
  // call.
  auto spy = [&](Element& e, const char* name) {
    e.touchSlot = [&asked, name](Element& self, PointerEvent ev, const TouchRecord& info) {
      asked.push_back(name);
      return self.baseTouch(ev, info);
    };
  };
  auto& bar = *hud->sideBar;
  spy(*bar.exitBt, "exit");
  spy(*bar.retryBt, "retry");
  spy(*bar.heroBt, "hero");
  spy(*hud->upBt, "up");
  spy(*hud->downBt, "down");
  spy(*hud->leftBt, "left");
  spy(*hud->rightBt, "right");
  spy(*hud->spriteArea, "area");

  tap(*hud, PointerEvent::Press, W / 2, H / 2);
  EXPECT_THAT(asked, ElementsAre("exit", "retry", "hero", "up", "down", "left", "right", "area", "overlay"));
  asked.clear();
  // Ends the press that nobody took, then the names it recorded are dropped so the next list
  // starts empty.
  tap(*hud, PointerEvent::Release, W / 2, H / 2);
  asked.clear();
  EXPECT_EQ(tap(*hud, PointerEvent::Press, bar.retryBt->x + 2, bar.retryBt->y + 2), Reply::Pressed);
  // Retry answers, so the hero button and everything after it are never asked.
  EXPECT_THAT(asked, ElementsAre("exit", "retry"));
  // Cleared while the local it points at still exists.
  game.twitch = nullptr;
}

// ---- Victory sign ----

const platform::headless::RecordingShader& wave() {
  return static_cast<const platform::headless::RecordingShader&>(*VictorySign::shader());
}

// The values of t the wave shader was sent since `from`.
std::vector<float> sentT(size_t from) {
  std::vector<float> t;
  // The shader is shared between signs and its log keeps growing, so callers note its size first
  // and read from there.
  const auto& sent = wave().sent();
  for (size_t i = from; i < sent.size(); ++i)
    if (sent[i].uniform == "t") t.push_back(std::get<float>(sent[i].value));
  return t;
}

// The sign is built for a defeat too but stays hidden, and its label is still laid out.
TEST_F(HudTest, VictorySignLabel) {
  struct Case {
    const char* language;
    bool victory;
    const char* text;
  };
  for (auto c : {Case{"en", true, "VICTORY!"}, Case{"pt", true, "VITÓRIA!"}, Case{"en", false, "???"}}) {
    // The language is set before the HUD exists, so the label is made and measured in it.
    ASSERT_TRUE(Locale.set(c.language));
    auto hud = build();
    hud->setGameOver(c.victory);
    auto& sign = *hud->sign;
    EXPECT_EQ(sign.relVisible, c.victory) << c.text;
    EXPECT_EQ(sign.label->text, c.text);
    EXPECT_EQ(sign.w, 80 * S);
    EXPECT_EQ(sign.h, 50 * S);
    EXPECT_EQ(sign.x, (W - 80 * S) / 2);
    EXPECT_EQ(sign.y, (H - 50 * S) / 2);
    // The offset is rounded down so that an odd gap doesn't put the text on half a pixel: a gap of
    // 25 gives 12.
    EXPECT_EQ(sign.label->x - sign.x, std::floor((sign.w - sign.label->w) / 2)) << c.text;
    EXPECT_EQ(sign.label->y - sign.y, std::floor((sign.h - sign.label->h) / 2)) << c.text;
    EXPECT_GT(sign.label->w, 0);
  }
  // The locale is global, so it is put back for the tests that follow.
  Locale.set("en");
}

TEST_F(HudTest, VictorySignWavesInOnDesktop) {
  auto hud = build();
  auto& sign = *hud->sign;
  // Without the shader there would be no wave to look at, and wave() would dereference null.
  ASSERT_NE(VictorySign::shader(), nullptr);
  // Shown only once the stage is won; its canvas is made for the first wave.
  run(*hud, 4);
  hud->draw();
  EXPECT_EQ(sign.clock, 0);
  EXPECT_EQ(sign.canvas, nullptr);
  hud->setGameOver(true);

  // Taken after the win and before the first frame, so that just this wave's values are compared.
  const size_t from = wave().sent().size();
  struct Frame {
    double a;
    bool waved;
  };
  std::vector<Frame> frames;
  // 24 updates reach past the end of the wave, which falls between update 21 at 0.328 s and update
  // 22 at 0.344 s.
  for (int i = 1; i <= 24; ++i) {
    hud->update(DT);
    rec->forget();
    hud->draw();
    bool waved = false;
    std::vector<const platform::gfx::Canvas*> cardTargets;
    for (const auto& d : rec->draws()) {
      // The canvas drawn as a texture is the mark of a waving frame. It goes to the window, shown
      // by a null target, and needs premultiplied blending because the card was already blended
      // into it.
      if (d.texture == sign.canvas.get()) {
        waved = true;
        EXPECT_EQ(d.state.shader, VictorySign::shader().get());
        EXPECT_EQ(d.state.blend, platform::gfx::BlendMode::Premultiplied);
        EXPECT_EQ(d.state.target, nullptr);
      }
      // The card is recognised by its opaque black rectangle. Exactly one is expected per frame.
      if (d.kind == DrawKind::Rectangle && d.color == platform::gfx::Color{0, 0, 0, 255})
        cardTargets.push_back(d.state.target);
    }
    // The card goes into the canvas while it waves, else to the window.
    EXPECT_THAT(cardTargets, ElementsAre(waved ? sign.canvas.get() : nullptr)) << i;
    if (i == 1) {
      ASSERT_NE(sign.canvas, nullptr);
      EXPECT_EQ(sign.canvas->width(), W);
      EXPECT_EQ(sign.canvas->height(), H);
    }
    // DT is 1/64, a power of two, so i * DT is exact and equals the sum of i updates. The exact
    // comparison of floats below depends on that.
    frames.push_back({i * DT, waved});
  }
  // t = 4a - 3a^2 passes 1 at a = 1/3: frames up to 21 (0.328 s) wave.
  std::vector<float> want;
  for (const auto& f : frames) {
    EXPECT_EQ(f.waved, f.a < 1.0 / 3) << f.a;
    // Computed in double and narrowed once at the end. The first frame gives 4/64 - 3/4096 =
    // 0.0618.
    if (f.waved) want.push_back(float(4 * f.a - 3 * f.a * f.a));
  }
  EXPECT_EQ(sentT(from), want);
  EXPECT_EQ(want.size(), 21u);

  // The clock holds at 1: plain from then on.
  run(*hud, 64);
  // 88 updates make 1.375 s. Without the stop, t would be 5.5 - 5.67 = -0.17, below 1 again, and
  // the sign would start to wave a second time.
  EXPECT_DOUBLE_EQ(sign.waveT(), 1);
}

// On a phone the sign is drawn straight to the window, so no canvas is made, neither at the win
// nor by the draw.
TEST_F(HudTest, VictorySignIsPlainOnPhones) {
  phone(1280, 720);
  auto hud = build();
  hud->setGameOver(true);
  EXPECT_EQ(hud->sign->canvas, nullptr);
  hud->update(DT);
  rec->forget();
  hud->draw();
  for (const auto& d : rec->draws())
    EXPECT_EQ(d.state.target, nullptr);
  // Keeps the loop above from passing on a frame in which nothing was drawn.
  EXPECT_FALSE(rec->drawsOf(DrawKind::Rectangle).empty());
}

TEST_F(HudTest, VictorySignResize) {
  auto hud = build();
  auto& sign = *hud->sign;
  // Searches from the end for the newest delta. The negative pair can't be a real value, so it
  // shows that none was sent.
  auto lastDelta = [] {
    const auto& sent = wave().sent();
    for (auto it = sent.rbegin(); it != sent.rend(); ++it)
      if (it->uniform == "delta") return std::get<platform::gfx::Vec2>(it->value);
    return platform::gfx::Vec2{-1, -1};
  };
  // The step is 5 window pixels as a fraction of the window, already sent when the HUD was built.
  EXPECT_EQ(lastDelta(), (platform::gfx::Vec2{5.f / 1280, 5.f / 720}));
  // The sign waves in each draw below (its clock stays at 0): each takes
  // the canvas at the window's size of the moment.
  hud->setGameOver(true);
  hud->draw();
  ASSERT_NE(sign.canvas, nullptr);
  EXPECT_EQ(sign.canvas->width(), 1280);
  // Holding the pointer keeps the first canvas alive, so an equal address below really means the
  // same canvas.
  auto first = sign.canvas;
  hud->draw();
  EXPECT_EQ(sign.canvas, first);
  hud->resize(640, 480);
  // The shader learns the new size during the resize, while the canvas waits for the next draw
  // that needs it.
  EXPECT_EQ(lastDelta(), (platform::gfx::Vec2{5.f / 640, 5.f / 480}));
  hud->draw();
  EXPECT_EQ(sign.canvas->width(), 640);
  EXPECT_EQ(sign.canvas->height(), 480);
  auto kept = sign.canvas;
  // A window of no size must not lead to a canvas of no size; the last one stays in place.
  hud->resize(0, 0);
  hud->draw();
  EXPECT_EQ(sign.canvas, kept);
}

// ---- Twitch overlay ----

TEST_F(HudTest, OverlaySlot) {
  // Counts calls of the factory, to tell a HUD that makes an overlay from one that doesn't.
  int made = 0;
  GameGui::makeTwitchOverlay = [&] {
    ++made;
    return std::make_shared<Element>();
  };
  auto plain = build();
  EXPECT_EQ(plain->twitchGUI, nullptr);
  int link = 0;
  game.twitch = std::shared_ptr<TwitchLink>(reinterpret_cast<TwitchLink*>(&link), [](TwitchLink*) {});
  // A link made later adds nothing to a HUD that exists.
  plain->update(DT);
  EXPECT_EQ(plain->twitchGUI, nullptr);

  auto hud = build();
  ASSERT_NE(hud->twitchGUI, nullptr);
  // First in the list of elements, although it is asked last for touches; the two orders are
  // separate.
  EXPECT_EQ(hud->elements.front(), hud->twitchGUI);
  EXPECT_EQ(hud->twitchGUI->w, W);
  hud->setControlsVisible(false);
  EXPECT_FALSE(hud->twitchGUI->visible);
  hud->setControlsVisible(true);
  EXPECT_TRUE(hud->twitchGUI->visible);
  // Its copy keeps one even once the link is gone.
  game.twitch = nullptr;
  auto copy = hud->cloneFor(host);
  EXPECT_NE(copy->twitchGUI, nullptr);
  // One for the HUD and one for its copy. The copy gets its own overlay, and the HUD built without
  // a link never called the factory.
  EXPECT_EQ(made, 2);
}

// ---- Copy for the checkpoint ----

TEST_F(HudTest, CopiesDrawAlikeAndStayApart) {
  struct Case {
    const char* name;
    std::function<void(GameGui&)> setUp;
  };
  const Case cases[] = {
      {"mid-slide of a big gem",
       [](GameGui& g) {
         g.getGem(5);
         for (int i = 0; i < 5; ++i)
           g.update(DT);
       }},
      {"in the hero button's click state",
       [](GameGui& g) {
         g.changeCharacter();
         g.update(DT);
       }},
      {"with the controls hidden", [](GameGui& g) { g.setControlsVisible(false); }},
      {"after a victory",
       [](GameGui& g) {
         g.setGameOver(true);
         for (int i = 0; i < 7; ++i)
           g.update(DT);
       }},
  };
  for (const auto& c : cases) {
    auto hud = build({.multicharacters = true});
    c.setUp(*hud);
    auto otherHost = std::make_shared<RecordingHost>();
    auto copy = hud->cloneFor(otherHost);
    // The host is needed to make the copy, so the link back can be set only afterwards.
    otherHost->hud = copy;
    EXPECT_EQ(frameDump(*rec, *copy), frameDump(*rec, *hud)) << c.name;
    EXPECT_EQ(copy->stateName(), hud->stateName()) << c.name;
    // Twelve more updates carry the first case to 17, past the end of its slide at 16, and the
    // second to 13, past the button's wait of 10. A timer missed in copying would show up there.
    for (int i = 0; i < 12; ++i) {
      hud->update(DT);
      copy->update(DT);
      EXPECT_EQ(frameDump(*rec, *copy), frameDump(*rec, *hud)) << c.name << " after " << i + 1;
    }
    // The original moves on; the copy keeps its own.
    const std::string before = frameDump(*rec, *copy);
    // Touches the gem, the visibility, the life and the clock of the original. If the copy shared
    // any of these, its next frame would differ from the one saved.
    hud->getGem(3);
    hud->setControlsVisible(true);
    hud->setLife(0);
    hud->update(DT);
    EXPECT_EQ(frameDump(*rec, *copy), before) << c.name;
  }
}

TEST_F(HudTest, ACopysButtonsReachItsOwnHost) {
  auto hud = build({.multicharacters = true});
  // Switched before copying, so the copy must take over both the button's wait and the changed
  // hero. This call goes straight to the HUD and leaves its host's log empty.
  hud->changeCharacter();
  auto otherHost = std::make_shared<RecordingHost>();
  auto copy = hud->cloneFor(otherHost);
  otherHost->hud = copy;
  EXPECT_TRUE(copy->sideBar->heroBt->blocked);
  EXPECT_FALSE(copy->sideBar->isTim);
  // The wait runs out on the copy's own clock, or its hero button would refuse the click below.
  run(*copy, 10);
  click(*copy, *copy->sideBar->exitBt);
  click(*copy, *copy->sideBar->heroBt);
  EXPECT_THAT(otherHost->log, ElementsAre("reply giveup", "change"));
  EXPECT_THAT(host->log, IsEmpty());
  EXPECT_TRUE(copy->sideBar->isTim);
  // The copy's click switched its own hero back and left the original's alone.
  EXPECT_FALSE(hud->sideBar->isTim);
}

// ---- Lifetime ----

TEST_F(HudTest, AHostMayDropTheHudInItsReply) {
  for (int button = 0; button < 2; ++button) {
    auto hud = build();
    Element* exit = hud->sideBar->exitBt.get();
    Element* retry = hud->sideBar->retryBt.get();
    host->onReply = [&](Reply) { hud.reset(); };
    const Element& target = button == 0 ? *exit : *retry;
    // Copied out now, because the button they come from goes away with the HUD in the second tap.
    const double cx = target.x + 2, cy = target.y + 2;
    // hud is emptied during the second tap, so the tap gets a plain pointer taken beforehand,
    // which isn't used after it.
    auto* raw = hud.get();
    EXPECT_EQ(tap(*raw, PointerEvent::Press, cx, cy), Reply::Pressed);
    EXPECT_EQ(tap(*raw, PointerEvent::Release, cx, cy), Reply::Released);
    EXPECT_EQ(hud, nullptr);
    // The callback refers to this pass's local hud, so it must go before that local does.
    host->onReply = {};
  }
  EXPECT_THAT(host->log, ElementsAre("reply giveup", "reply retry"));
}

} // namespace

// The tutorial panel over fixture sheets and records: building, the slides,
// page turns, the HUD's controls, the copy for the checkpoint, and the
// screen's side: which panels show, one at a time, and closing them.
#include "boards/board.h"
#include "boards/nullstage.h"
#include "conf.h"
#include "data.h"
#include "elements/image.h"
#include "elements/label.h"
#include "elements/sprite.h"
#include "fonts.h"
#include "game.h"
#include "graphics.h"
#include "guis/gamegui.h"
#include "locale.h"
#include "platform/audio.h"
#include "platform/files.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/null_audio.h"
#include "platform/headless/recording_graphics.h"
#include "random.h"
#include "screens/gamescreen/tutorialpanels.h"
#include "screens/gamescreen/tutorials.h"
#include "sfx.h"
#include "support/quiet_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr double DT = 1.0 / 64; // exact in binary

using localization::Tutorial;
using localization::TutorialFrames;
using localization::TutorialPage;

// The records of the fixture sheets. "1-1-6" has a sheet and no record,
// "1-1-8" a record and no sheet.
Tutorial record(std::string title, int frames, std::vector<TutorialPage> pages) {
  Tutorial t;
  t.title = std::move(title);
  t.frames = frames;
  t.pages = std::move(pages);
  return t;
}

localization::StringTable fixtureTable() {
  localization::StringTable t;
  // A page is its text, its frames and its seconds. Frames are a range such as "1-2" or one number
  // for a still picture; seconds are left out for the default pace, or listed one per frame, so
  // "3-4" holds frame 3 for 0.25 s and frame 4 for 0.75 s.
  t.tutorials["1-1-1"] = record("Three pages", 4,
                                {{"Page one.", "1-2", {}},
                                 {"Page two.", 3, {}},
                                 {"Page three.", "3-4", std::vector<double>{0.25, 0.75}}});
  t.tutorials["1-1-2"] = record("Static", 3, {{"Still one.", 1, {}}, {"Still two.", 1, {}}});
  // staticFrames takes the place of the pages' own frames: both pages name frame 1, yet the panel
  // plays 1 to 3 throughout. Without seconds the pace is 0.1 s a frame; the next record sets 0.2
  // s.
  t.tutorials["1-1-2"].staticFrames = TutorialFrames{"1-3", {}};
  t.tutorials["1-1-3"] = record("Static timed", 3, {{"Timed.", 1, {}}});
  t.tutorials["1-1-3"].staticFrames = TutorialFrames{"1-3", 0.2};
  t.tutorials["1-1-4"] = record("Wide", 4, {{"Wide.", "1-4", {}}});
  t.tutorials["1-1-5"] = record("Activated", 2, {{"After the talk.", "1-2", {}}});
  t.tutorials["1-1-5"].activated = true;
  t.tutorials["1-1-5"].achievement = "fixture";
  const auto& gems = localization::gemAnimSequence;
  t.tutorials["1-1-7"] =
      record("Gems", 33, {{"Gems.", "1-33", std::vector<double>(gems.begin(), gems.end())}});
  t.tutorials["1-1-8"] = record("Missing", 1, {{"No sheet.", 1, {}}});
  t.tutorials["pan"] = record("Pan", 2, {{"Drag.", "1-2", {}}});
  // On phones: the three pages (which have a touch sheet) and the wide one
  // (which has only a default sheet).
  t.tutorialsmobile["1-1-1"] =
      record("Taps", 4, {{"Tap one.", "1-2", {}}, {"Tap two.", 3, {}}, {"Tap three.", 4, {}}});
  // The phone table gets a record for this stage too, so when no panel comes up on a phone the
  // cause is the missing touch sheet and not a missing record.
  t.tutorialsmobile["1-1-4"] = t.tutorials["1-1-4"];
  return t;
}

// A stage screen as far as the panel sees it: its HUD, which a test may
// replace, and the HUD's host.
struct PanelStage : NullStage, QuietHost {
  // The base class is constructed before this struct's own members, so the random source passed to
  // it cannot be one of them; a function static exists as soon as it is asked for.
  PanelStage() : NullStage(unused()) {}
  static Random& unused() {
    static Random r;
    return r;
  }
  std::shared_ptr<GameGui> hud;
  // The pointer is read at the call, so a HUD swapped in while a panel is showing is the one the
  // panel finds when it hides.
  std::shared_ptr<GameGui> gui() override { return hud; }
};

class TutorialsTest : public testing::Test {
protected:
  void SetUp() override {
    Locale = LocaleTables(table, table, table);
    platform = std::make_unique<platform::headless::HeadlessPlatform>(
        platform::AssetTree(TUTORIALS_FIXTURE_TREE), platform::SaveFolder(""));
    rec = std::make_shared<platform::headless::RecordingGraphics>(W, H);
    platform->installGraphics(rec);
    audio = std::make_shared<platform::audio::NullAudio>(platform::audio::readerFor(platform->assets()));
    platform->installAudio(audio);
    platform::set(platform.get());
    game.graphics = std::make_unique<GraphicsPipeline>(*rec, platform->assets(), W, H, S);
    game.s = S;
    game.w = W;
    game.h = H;
    ASSERT_EQ(makeFonts(platform->assets()), "");
    SoundTable sounds;
    // This is the one sound registered, and its file is the one buttonSounds looks for in the
    // audio record.
    sounds.sounds.push_back({.name = "guibutton", .files = {"hud_button.ogg"}});
    SFX.load(*audio, random, sounds);
    stage->hud = newHud();
  }
  void TearDown() override {
    // Building switches the flags to a phone for a moment; setting them here as well keeps a
    // failed test from leaving that state to the next one.
    setSystemFlags(computeSystemFlags("Linux", 1280, 720));
    SFX = SoundRegistry();
    Fonts = {};
    game.graphics.reset();
    Locale = LocaleTables();
    // The fixture owns the platform and destroys it after TearDown, so the global pointer is
    // cleared first and never dangles.
    platform::set(nullptr);
  }

  std::shared_ptr<GameGui> newHud() {
    auto hud = GameGui::make({}, std::static_pointer_cast<GameGuiHost>(stage));
    hud->setScale(S);
    hud->resize(W, H);
    return hud;
  }
  // Gives null when no panel can be made, which callers have to check. Scale and window size are
  // applied here because the positions the tests expect are in window pixels at scale 5.
  std::shared_ptr<Tutorials> build(int stageNumber) {
    auto panel = Tutorials::make(1, FloorKey{1}, stageNumber);
    if (panel) {
      panel->setScale(S);
      panel->resize(W, H);
    }
    return panel;
  }
  void run(Element& e, int frames) {
    // A frame is a sixty-fourth of a second, so 16 frames are 0.25 s and 64 are one second without
    // rounding. That is what lets the tests compare slide positions and times for equality.
    for (int i = 0; i < frames; ++i)
      e.update(DT);
  }
  int buttonSounds() {
    int n = 0;
    // Counts over the whole audio record, including plays from earlier in the test, so callers
    // keep a first count and compare the difference.
    for (const auto& c : audio->calls())
      if (c.kind == platform::audio::Call::Kind::Play &&
          c.path == std::string(CONF.SFX_PATH) + "hud_button.ogg")
        ++n;
    return n;
  }

  int W = 1280, H = 720, S = 5;
  localization::StringTable table = fixtureTable();
  std::unique_ptr<platform::headless::HeadlessPlatform> platform;
  std::shared_ptr<platform::headless::RecordingGraphics> rec;
  std::shared_ptr<platform::audio::NullAudio> audio;
  Random random{20270103};
  std::shared_ptr<PanelStage> stage = std::make_shared<PanelStage>();
};

// An animation as the player sees it: the frames' left edges, and the
// frame shown after 0.35 s and after 0.75 s (clear of frame edges).
struct AnimView {
  std::vector<int> xs;
  int at035 = 0, at075 = 0;
  bool operator==(const AnimView&) const = default;
};

// gtest finds this operator by argument lookup and uses it in failure messages, which then show
// frames and times in place of raw bytes.
std::ostream& operator<<(std::ostream& os, const AnimView& v) {
  os << "frames";
  for (int x : v.xs)
    os << " " << x;
  return os << ", at 0.35 s frame " << v.at035 << ", at 0.75 s frame " << v.at075;
}

// The animation is taken by value, so moving its clock here leaves the panel's own one alone. The
// two updates add up: 0.35 s, then 0.4 s more, gives the sample at 0.75 s. Positions count from 1.
AnimView view(anim::Animation a) {
  AnimView v;
  for (const auto& f : a.frames())
    v.xs.push_back(f.x);
  a.update(0.35);
  v.at035 = a.position();
  a.update(0.4);
  v.at075 = a.position();
  return v;
}

// ---- Building ----

TEST_F(TutorialsTest, Building) {
  struct Case {
    const char* name;
    int stage;
    bool phone;
    std::optional<int> frameW; // none: no panel
    std::string anim;          // the animation checked
    AnimView want = {};
  };
  // The animations loop, which explains the static rows. Three frames of 0.1 s last 0.3 s, so 0.35
  // s is 0.05 s into the second round, frame 1, and 0.75 s is 0.15 s into the third, frame 2. At
  // 0.2 s a frame the loop is 0.6 s, giving frames 2 and 1. For the wide sheet 130 / 4 is cut down
  // to 32, so the last 2 pixels belong to no frame.
  const Case cases[] = {
      {"no sheet gives no panel, whatever the locale holds", 8, false, {}, ""},
      {"a sheet without a record gives none", 6, false, {}, ""},
      {"on phones a default sheet alone gives none", 4, true, {}, ""},
      {"on phones the touch sheet decides", 1, true, 8, "anim1", {{0, 8}, 1, 2}},
      {"a 130-wide sheet of 4 frames cuts frames 32 wide", 4, false, 32, "anim1", {{0, 32, 64, 96}, 1, 2}},
      {"\"1-2\" at 0.5 s a frame", 1, false, 8, "anim1", {{0, 8}, 1, 2}},
      {"a number page is still", 1, false, 8, "anim2", {{16}, 1, 1}},
      {"a list of seconds, one a frame", 1, false, 8, "anim3", {{16, 24}, 2, 2}},
      {"static at 0.1 s", 2, false, 8, "anim2", {{0, 8, 16}, 1, 2}},
      {"static with its own seconds", 3, false, 8, "anim1", {{0, 8, 16}, 2, 1}},
      {"33 frames timed by the gem sequence", 7, false, 2, "anim1", {{}, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The phone flags are in force just while the panel is built, which is when the sheet and
    // record are chosen; the desktop flags are back before anything can end the row.
    if (c.phone) setSystemFlags(computeSystemFlags("Android", 1280, 720));
    auto panel = build(c.stage);
    setSystemFlags(computeSystemFlags("Linux", 1280, 720));
    ASSERT_EQ(panel != nullptr, c.frameW.has_value());
    // The line above has already checked that a missing panel was expected, so such a row is
    // finished here and the rest may dereference.
    if (!panel) continue;
    EXPECT_EQ(panel->spr->_w, *c.frameW);
    EXPECT_EQ(panel->spr->curr, "anim1") << "anim1 plays at build";
    EXPECT_FALSE(panel->relVisible);
    EXPECT_FALSE(panel->started);
    auto got = view(*panel->spr->animation(c.anim));
    // Listing 33 left edges in the table would be unwieldy, so their number and the total of 15.9
    // s are checked here. The list is then cleared to match the empty one in the row, and the
    // comparison below covers the two times.
    if (c.stage == 7) {
      ASSERT_EQ(got.xs.size(), 33u);
      EXPECT_NEAR(panel->spr->animation(c.anim)->totalDuration(), 15.9, 1e-9);
      got.xs.clear();
    }
    EXPECT_EQ(got, c.want);
  }
}

TEST_F(TutorialsTest, FieldsFromTheRecord) {
  auto start = build(1);
  ASSERT_TRUE(start);
  // The name is "tutorial-" and the address. It matters beyond display, because the same text is
  // the flag that the save data gets when the panel is closed.
  EXPECT_EQ(start->name, "tutorial-1-1-1");
  EXPECT_TRUE(start->onstart);
  EXPECT_FALSE(start->achievement);
  EXPECT_EQ(start->title->text, "Three pages");
  EXPECT_EQ(start->label->text, "Page one.");
  EXPECT_EQ(start->page, 1);

  auto activated = build(5);
  ASSERT_TRUE(activated);
  // A record marked activated does not start with the screen; it waits for showActivated.
  EXPECT_FALSE(activated->onstart);
  EXPECT_EQ(activated->achievement, "fixture");

  auto pan = Tutorials::make("pan");
  ASSERT_TRUE(pan);
  EXPECT_EQ(pan->name, "tutorial-pan");
  EXPECT_EQ(pan->title->text, "Pan");

  // Drawing order: panel, animation, title, text, marker.
  ASSERT_EQ(start->elements.size(), 5u);
  EXPECT_EQ(start->elements[0], start->image);
  EXPECT_EQ(start->elements[1], start->spr);
  EXPECT_EQ(start->elements[2], start->title);
  EXPECT_EQ(start->elements[3], start->label);
  EXPECT_EQ(start->elements[4], start->nextPageSpr);
}

// ---- Motion ----

TEST_F(TutorialsTest, SlidesInAndOut) {
  auto panel = build(1);
  ASSERT_TRUE(panel);
  int done = 0;
  panel->onHidden = [&] { ++done; };
  panel->show(stage);
  EXPECT_TRUE(panel->relVisible);
  EXPECT_TRUE(panel->started);
  EXPECT_EQ(panel->w, W);
  EXPECT_EQ(panel->h, H);
  // The image is 720 by 600 in the window. It starts with its lower edge at the top of the window,
  // y -600, and comes to rest at (720 - 600) / 2 = 60.
  EXPECT_EQ(panel->image->y, -600);
  EXPECT_EQ(panel->image->x, (1280 - 720) / 2);

  run(*panel, 16); // t 0.25
  // The slide is eased: at a quarter of its time it has covered half the way, -600 + 0.5 * 660 =
  // -270.
  EXPECT_EQ(panel->image->y, -270);
  EXPECT_FALSE(panel->waitingInput);
  // The children follow the image.
  EXPECT_EQ(panel->title->x, panel->image->x + 8 * S);
  EXPECT_EQ(panel->title->y, panel->image->y + 6 * S);
  EXPECT_EQ(panel->label->y, panel->image->y + 74 * S);
  EXPECT_EQ(panel->nextPageSpr->x, panel->image->x + 131 * S);
  EXPECT_EQ(panel->nextPageSpr->y, panel->image->y + 107 * S);
  // The frame is 8 wide in a panel 144 wide, so it is centred 68 pixels in, which is 340 in the
  // window at scale 5.
  EXPECT_EQ(panel->spr->x, panel->image->x + (144 - 8) / 2 * S);

  // These bring the count to 63 of 64 frames. Input must still be closed one frame before the end
  // and open on the very next one.
  run(*panel, 47);
  EXPECT_FALSE(panel->waitingInput);
  run(*panel, 1); // t 1
  EXPECT_EQ(panel->image->y, 60);
  EXPECT_TRUE(panel->waitingInput);
  EXPECT_FALSE(panel->motion);
  run(*panel, 10);
  EXPECT_EQ(panel->image->y, 60) << "at rest it stays centred";

  // Input closes at once, not at the end of the slide, so a press on the way out cannot turn a
  // page.
  panel->hide();
  EXPECT_FALSE(panel->waitingInput);
  run(*panel, 32); // t 0.5
  EXPECT_EQ(panel->image->y, 360);
  EXPECT_TRUE(panel->relVisible);
  EXPECT_EQ(done, 0);
  // The last of these frames ends the slide: it puts the image just below the window, hides the
  // panel and runs onHidden, all in one update.
  run(*panel, 32);
  EXPECT_FALSE(panel->relVisible);
  EXPECT_EQ(panel->image->y, 720);
  EXPECT_EQ(done, 1);
  run(*panel, 64);
  EXPECT_EQ(done, 1) << "the completion runs once";
}

TEST_F(TutorialsTest, ResizeMidSlideKeepsTheTime) {
  auto panel = build(1);
  ASSERT_TRUE(panel);
  panel->show(stage);
  run(*panel, 16);
  panel->resize(1920, 1080);
  ASSERT_TRUE(panel->motion);
  EXPECT_EQ(panel->motion->t, 0.25);
  EXPECT_EQ(panel->image->x, (1920 - 720) / 2);
  // In the new window the resting place is (1080 - 600) / 2 = 240. The start stays at -600, so at
  // the same eased half the image is at -600 + 420 = -180.
  EXPECT_EQ(panel->image->y, -600 + 0.5 * (600 + 240));
  // 16 and 48 frames make the full second; had the resize restarted the slide, the image would not
  // have arrived yet.
  run(*panel, 48);
  EXPECT_EQ(panel->image->y, 240);
  panel->resize(W, H);
  EXPECT_EQ(panel->image->y, 60) << "at rest a resize centres it again";
}

// ---- Pages ----

TEST_F(TutorialsTest, PagesTurnAndCloseAfterTheLast) {
  auto panel = build(1);
  ASSERT_TRUE(panel);
  panel->show(stage);
  run(*panel, 64);
  const int before = buttonSounds();
  run(*panel, 16); // anim1 is on its second frame
  EXPECT_EQ(panel->spr->animation("anim1")->position(), 1);
  // These frames take the time since show from 1.25 s to 1.5625 s. In anim1's loop of one second
  // that is from 0.25 to 0.5625, across the frame edge at 0.5 s.
  run(*panel, 20);
  EXPECT_EQ(panel->spr->animation("anim1")->position(), 2);

  // input turns one page and answers whether the panel is done. It gives true when there is no
  // page left to turn to, and it does not hide the panel itself: the caller does that with hide.
  EXPECT_FALSE(panel->input());
  EXPECT_EQ(panel->page, 2);
  EXPECT_EQ(panel->label->text, "Page two.");
  EXPECT_EQ(panel->spr->curr, "anim2");
  EXPECT_FALSE(panel->input());
  EXPECT_EQ(panel->label->text, "Page three.");
  EXPECT_EQ(panel->spr->curr, "anim3");
  EXPECT_EQ(panel->spr->animation("anim3")->timer(), 0) << "a page's animation starts at its first frame";
  EXPECT_EQ(buttonSounds(), before + 2);
  // The turn after the last page's text showed closes it.
  EXPECT_TRUE(panel->input());
  EXPECT_EQ(buttonSounds(), before + 3);
}

TEST_F(TutorialsTest, StaticRunsOnAcrossTurns) {
  auto panel = build(2);
  ASSERT_TRUE(panel);
  panel->show(stage);
  // Nine frames past the slide put the clock somewhere inside the loop, so a rewind at the page
  // turn would show in the values kept below.
  run(*panel, 64 + 9);
  const auto* a = panel->spr->animation("anim1");
  const double clock = a->timer();
  const int frame = a->position();
  ASSERT_GT(clock, 0);
  EXPECT_FALSE(panel->input());
  EXPECT_EQ(panel->label->text, "Still two.");
  // Page two has an anim2 of its own, but with static frames a turn leaves the current animation
  // in place, clock and frame included.
  EXPECT_EQ(panel->spr->curr, "anim1");
  EXPECT_EQ(a->timer(), clock);
  EXPECT_EQ(a->position(), frame);
}

// ---- Controls ----

TEST_F(TutorialsTest, ControlsHiddenWhileShownAndBackAtHide) {
  auto panel = build(1);
  ASSERT_TRUE(panel);
  // This keeps hold of the HUD that show hid, so the check after the page turns still looks at
  // that one.
  const auto first = stage->hud;
  panel->show(stage);
  EXPECT_FALSE(first->sideBar->relVisible);
  run(*panel, 64);
  panel->input();
  panel->input();
  EXPECT_FALSE(first->sideBar->relVisible) << "not before hide";

  // A character's ending replaces the HUD meanwhile, hidden.
  stage->hud = newHud();
  stage->hud->setVisible(false);
  stage->hud->setControlsVisible(false);
  ASSERT_TRUE(panel->input());
  // hide has to ask the stage for its HUD again: the one from show has been replaced. It brings
  // back both the HUD and its controls, which were hidden separately above.
  panel->hide();
  EXPECT_TRUE(stage->hud->relVisible);
  EXPECT_TRUE(stage->hud->sideBar->relVisible);
}

// ---- Copy ----

// What a copy must carry over, as the player would see it.
struct PanelView {
  int page = 0;
  bool started = false, waitingInput = false, visible = false;
  std::string motion;
  double t = 0;
  std::string curr, text;
  int frame = 0;
  double clock = 0;
  double imageX = 0, imageY = 0, sprY = 0, labelY = 0;
  bool operator==(const PanelView&) const = default;
};

PanelView look(const Tutorials& p) {
  const auto* a = p.spr->data.animation(*p.spr->curr);
  // A panel at rest has no motion and is written as an empty name at time 0, so it never compares
  // equal to one that is sliding. The current animation is dereferenced unchecked, as a built
  // panel has anim1 from the start.
  return {p.page,
          p.started,
          p.waitingInput,
          p.relVisible,
          p.motion ? p.motion->name : "",
          p.motion ? p.motion->t : 0,
          *p.spr->curr,
          p.label->text,
          a->position(),
          a->timer(),
          p.image->x,
          p.image->y,
          p.spr->y,
          p.label->y};
}

std::ostream& operator<<(std::ostream& os, const PanelView& v) {
  return os << "page " << v.page << " started " << v.started << " waiting " << v.waitingInput << " visible "
            << v.visible << " motion '" << v.motion << "' t " << v.t << " anim " << v.curr << " frame "
            << v.frame << " clock " << v.clock << " text '" << v.text << "' image " << v.imageX << ","
            << v.imageY;
}

TEST_F(TutorialsTest, CopyCarriesTheStateAndGoesOnAlike) {
  struct Case {
    const char* name;
    int framesIn;    // updates after show
    int turns;       // page turns after that
    bool hideAfter;  // then hide
    int framesAfter; // updates after the turns (and hide)
  };
  // Each row stops at a different kind of moment: 20 of the 64 frames of the slide in; page two
  // with its animation 23 frames on; and 40 of the 64 frames of the slide out, after the last
  // page.
  const Case cases[] = {
      {"mid-slide", 20, 0, false, 0},
      {"mid-page", 64, 1, false, 23},
      {"mid-hide", 64, 2, true, 40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto panel = build(1);
    ASSERT_TRUE(panel);
    int originalDone = 0;
    panel->onHidden = [&] { ++originalDone; };
    panel->show(stage);
    run(*panel, c.framesIn);
    for (int i = 0; i < c.turns; ++i)
      panel->input();
    if (c.hideAfter) {
      panel->input();
      panel->hide();
    }
    run(*panel, c.framesAfter);

    auto owner = std::make_shared<PanelStage>();
    owner->hud = newHud();
    // The copy's HUD starts hidden, so finding it visible later proves that the copy's hide went
    // to its new owner and not to the original's stage.
    owner->hud->setVisible(false);
    auto copy = panel->cloneFor(owner);
    ASSERT_TRUE(copy);
    int copyDone = 0;
    copy->onHidden = [&] { ++copyDone; };
    EXPECT_EQ(look(*copy), look(*panel));
    // Comparing after every update catches state that looks the same at the moment of copying and
    // drifts apart later. In the last row 40 + 30 frames pass the slide's 64, so both panels
    // finish hiding in here.
    for (int i = 0; i < 30; ++i) {
      panel->update(DT);
      copy->update(DT);
      ASSERT_EQ(look(*copy), look(*panel)) << "after " << i + 1 << " updates";
    }
    // Close both; the copy's hide reaches the copy's own screen.
    while (!copy->waitingInput && copy->motion && copy->motion->name == "showing") {
      // Just the mid-slide row gets here: 50 of its 64 frames are done, and 14 more open the
      // input. Without them the loop below would be pressing a panel that is not waiting.
      panel->update(DT);
      copy->update(DT);
    }
    if (!c.hideAfter) {
      while (!copy->input()) {
      }
      copy->hide();
      EXPECT_TRUE(owner->hud->relVisible) << "the copy's hide shows the owner's HUD";
    }
    run(*copy, 64);
    EXPECT_EQ(copyDone, 1);
    // The original is hidden in the last row alone. In the others its count stays at 0 while the
    // copy's is 1, so closing the copy does not run the original's completion.
    EXPECT_EQ(originalDone, c.hideAfter ? 1 : 0);
  }
}

// ---- The screen's panels ----

// A screen with its panels as children before a HUD-like last child, as the
// stage screen holds them.
class PanelsTest : public TutorialsTest {
protected:
  void SetUp() override {
    TutorialsTest::SetUp();
    Data = SaveData();
    // Closing a panel sets a flag in the save data; with saving off the tests do not write it to
    // disk.
    Data.allowSaving = false;
    game.achievements.clear();
  }
  void TearDown() override {
    Data = SaveData();
    game.achievements.clear();
    TutorialsTest::TearDown();
  }
  std::shared_ptr<TutorialPanels> open(int stageNumber, bool mapFits) {
    auto panels = std::make_shared<TutorialPanels>();
    // The panels become children before the screen is scaled and resized, so they get their size
    // from it. start comes last, as it picks the panel to show and sets it sliding.
    for (auto& p : panels->make(1, FloorKey{1}, stageNumber, mapFits))
      screen->add(p);
    screen->setScale(S);
    screen->resize(W, H);
    panels->start(screen, stage);
    return panels;
  }
  // Slides the started panel in, turns its pages and lets it slide away.
  void close(TutorialPanels& panels) {
    ASSERT_TRUE(panels.started());
    // A second owner keeps the panel alive for the loop below, even when the screen has dropped it
    // and moved on to another.
    auto p = panels.tutorial;
    run(*screen, 64);
    // An input without a pointer event turns a page. The loop ends when the last press closes the
    // panel's input, or when another panel takes its place, so it never turns the next one's
    // pages.
    while (panels.tutorial == p && p->waitingInput)
      panels.handle(std::nullopt);
    run(*screen, 64);
  }
  std::vector<std::string> children() const {
    std::vector<std::string> names;
    // The cast picks out the tutorial panels from the other elements. A closed panel is taken off
    // the screen, so its name disappears from this list.
    for (auto& e : screen->elements)
      if (auto* t = dynamic_cast<Tutorials*>(e.get()))
        names.push_back(t->name + (t->started ? " started" : ""));
    return names;
  }
  std::shared_ptr<Element> screen = std::make_shared<Element>();
};

TEST_F(PanelsTest, WhichPanelsShowAtTheStart) {
  struct Case {
    const char* name;
    int stage;
    bool mapFits;
    std::vector<std::string> flags; // set before the screen is built
    std::vector<std::string> children;
  };
  // Stage 6 has no record and so no panel of its own, which leaves the pan panel alone in those
  // rows. The two flags act differently: a start panel already seen is still built and just not
  // started, while a pan panel already closed is not built at all.
  const Case cases[] = {
      {"a start panel shows", 1, true, {}, {"tutorial-1-1-1 started"}},
      {"none once its flag is set: built, not started", 1, true, {"tutorial-1-1-1"}, {"tutorial-1-1-1"}},
      {"an activated panel waits for its character", 5, true, {}, {"tutorial-1-1-5"}},
      {"a map that does not fit shows the pan panel", 6, false, {}, {"tutorial-pan started"}},
      {"one that fits does not", 6, true, {}, {}},
      {"nor once the pan panel was closed", 6, false, {"tutorial-pan"}, {}},
      {"two due: the start panel first, the pan panel waits",
       1,
       false,
       {},
       {"tutorial-1-1-1 started", "tutorial-pan"}},
      {"the activated panel waits, the pan panel shows",
       5,
       false,
       {},
       {"tutorial-1-1-5", "tutorial-pan started"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new screen and new save data for each row, or the children and flags of the row before
    // would count in this one.
    screen = std::make_shared<Element>();
    Data = SaveData();
    Data.allowSaving = false;
    for (const auto& f : c.flags)
      Data.setFlag(f, true);
    auto panels = open(c.stage, c.mapFits);
    EXPECT_EQ(children(), c.children);
    // The expected answer comes from the row's own names: one of them ending in "started" means a
    // panel is showing.
    const bool anyStarted = std::any_of(c.children.begin(), c.children.end(),
                                        [](const std::string& n) { return n.ends_with("started"); });
    EXPECT_EQ(panels->started(), anyStarted);
  }
}

TEST_F(PanelsTest, TwoPanelsShowOneAfterTheOther) {
  auto panels = open(1, false);
  close(*panels);
  EXPECT_TRUE(Data.isSet("tutorial-1-1-1"));
  // The second panel has started by now but has not been closed, and the flag is set by closing,
  // not by showing.
  EXPECT_FALSE(Data.isSet("tutorial-pan"));
  EXPECT_EQ(children(), std::vector<std::string>{"tutorial-pan started"});
  EXPECT_FALSE(stage->hud->sideBar->relVisible) << "the next panel hides the controls again";
  close(*panels);
  EXPECT_TRUE(Data.isSet("tutorial-pan"));
  EXPECT_TRUE(children().empty());
  EXPECT_FALSE(panels->started());
  EXPECT_TRUE(stage->hud->sideBar->relVisible);
}

TEST_F(PanelsTest, ActivatedPanelShowsAfterTheTalkOnEveryScreen) {
  for (int screenNumber = 1; screenNumber <= 2; ++screenNumber) {
    SCOPED_TRACE(screenNumber);
    screen = std::make_shared<Element>();
    // Showing the panel hides the HUD, so both rounds begin from a visible one and the check for
    // hiding means something each time.
    stage->hud->setVisible(true);
    auto panels = open(5, true);
    EXPECT_FALSE(panels->started());
    panels->showActivated();
    ASSERT_TRUE(panels->started());
    EXPECT_FALSE(stage->hud->relVisible) << "the HUD hides first";
    close(*panels);
    EXPECT_TRUE(stage->hud->relVisible);
    EXPECT_TRUE(Data.isSet("tutorial-1-1-5")) << "the flag is set, and the next screen shows it all the same";
  }
  // Two showings leave a single entry for the achievement.
  EXPECT_EQ(game.achievements.count("fixture"), 1u);
}

TEST_F(PanelsTest, ActivatedPanelWaitsForThePanPanel) {
  auto panels = open(5, false);
  ASSERT_EQ(panels->tutorial, panels->panPanel);
  // The request is not lost while another panel is up. It is kept, and the activated panel starts
  // by itself once the pan panel has slid away, with no second call.
  panels->showActivated();
  EXPECT_EQ(panels->tutorial, panels->panPanel) << "the one showing stays";
  close(*panels);
  ASSERT_TRUE(panels->started());
  EXPECT_EQ(panels->tutorial->name, "tutorial-1-1-5");
  close(*panels);
  EXPECT_TRUE(children().empty());
  EXPECT_TRUE(stage->hud->relVisible);
  EXPECT_TRUE(stage->hud->sideBar->relVisible);
}

TEST_F(PanelsTest, InputWhileStarted) {
  auto panels = open(1, true);
  auto p = panels->tutorial;
  const int sounds = buttonSounds();
  // During the slide-in everything is swallowed and nothing turns.
  for (auto e : {std::optional<PointerEvent>{}, std::optional{PointerEvent::Release}}) {
    // handle answers true when the input has been taken, which also holds when the panel does
    // nothing with it; the screen must not act on it then.
    EXPECT_TRUE(panels->handle(e));
    EXPECT_EQ(p->page, 1);
  }
  EXPECT_EQ(buttonSounds(), sounds);
  run(*screen, 64);
  struct Case {
    std::optional<PointerEvent> event;
    int page;
  };
  // The rows run on from each other on one panel. Press and drag are taken without effect, while a
  // release or an input without a pointer event turns the page, so one click turns one page and
  // not two.
  const Case cases[] = {{PointerEvent::Press, 1},
                        {PointerEvent::Drag, 1},
                        {PointerEvent::Release, 2},
                        {std::nullopt, 3},
                        {PointerEvent::Press, 3}};
  for (const auto& c : cases) {
    EXPECT_TRUE(panels->handle(c.event));
    EXPECT_EQ(p->page, c.page);
  }
  EXPECT_EQ(buttonSounds(), sounds + 2);
  EXPECT_TRUE(panels->handle(PointerEvent::Release)); // past the last page: slides out
  EXPECT_FALSE(p->waitingInput);
  EXPECT_TRUE(panels->handle(std::nullopt)) << "still taken while it slides out";
  // The count went up by one for the press that closed the panel and not for the one taken during
  // the slide out.
  EXPECT_EQ(buttonSounds(), sounds + 3);
  run(*screen, 64);
  // With the panel gone the answer is false, and the input is free for the screen again.
  EXPECT_FALSE(panels->handle(std::nullopt));
  EXPECT_FALSE(panels->handle(PointerEvent::Release));
  EXPECT_TRUE(Data.isSet("tutorial-1-1-1"));
  EXPECT_TRUE(children().empty());
}

} // namespace

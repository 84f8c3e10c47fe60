/*
 * Drives a real menu with keys, touches and clock steps, and checks its selection, replies,
 * sounds, colours and geometry. Most tests lay it out at scale 4 and show it at once, with
 * handlers that write label and index to a log in the fixture, so the log tells which handler ran
 * and in what order. The menu's natural size is in virtual pixels, while positions and laid-out
 * sizes are in window pixels, four times as large here. The layout cases change the system flags,
 * which are therefore saved before each test and restored after it.
 */
#include "elements/image.h"
#include "elements/label.h"
#include "elements/menu.h"
#include "elements/panel.h"
#include "elements/rectangle.h"
#include "interactive_fixture.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using E = PointerEvent;

// Black marks the selected entry, dark the one under the finger, white the rest.
const Color BLACK{0, 0, 0, 1}, DARK{0.3, 0.3, 0.3, 1}, WHITE{1, 1, 1, 1};

class MenuTest : public InteractiveTest {
protected:
  void SetUp() override {
    InteractiveTest::SetUp();
    saved = {IS_MOBILE, IS_IOS, IS_ANDROID, IS_OSX, IS_BIG_HUD, TWITCH_ENABLED};
  }
  void TearDown() override {
    setSystemFlags(saved);
    InteractiveTest::TearDown();
  }

  // "one" (no onselect), "two" (its own sound) and "three"; each confirm
  // answers a reply of its own.
  std::vector<Menu::Entry> entries() {
    // A factory, since the callbacks differ only in the reply they carry. The index they log
    // counts from 1, so confirming the last entry writes "confirm three 3".
    auto confirm = [this](Reply r) {
      return [this, r](Label& l, int i) {
        log.push_back("confirm " + l.text + " " + std::to_string(i));
        return r;
      };
    };
    auto select = [this](Label& l, int i) { log.push_back("select " + l.text + " " + std::to_string(i)); };
    return {
        {.text = "one", .callback = confirm(Reply::Victory), .id = "first"},
        {.text = "two", .callback = confirm(Reply::Retry), .onselect = select, .sfx = "chime"},
        {.text = "three", .callback = confirm(Reply::Giveup), .onselect = select},
    };
  }

  // Laid out at its natural size at (100, 100), scale 4, open.
  std::shared_ptr<Menu> open(std::vector<Menu::Entry> list) {
    root = std::make_shared<Element>();
    auto menu = std::make_shared<Menu>(std::move(list));
    root->add(menu);
    root->setScale(4);
    menu->setPos(100, 100);
    // Lays the menu out at the scale set above: the natural width of 30 for entries() becomes 120
    // window pixels.
    menu->resize();
    // Shown directly, because show(true) would start at height 0 and need updates to unfold.
    menu->setVisible(true);
    return menu;
  }

  // A point on entry i's text.
  static TouchRecord on(const Menu& m, int i) {
    // i counts from 1, as Menu::index does. Half the label's height keeps the point clear of its
    // top and bottom edges, which count as outside.
    const auto& l = *m.entries[size_t(i - 1)];
    return at(l.x + 1, l.y + l.h / 2);
  }
  static std::vector<Color> colours(const Menu& m) {
    std::vector<Color> out;
    for (const auto& l : m.entries)
      out.push_back(l->color);
    return out;
  }

  SystemFlags saved;
  // Keeps the menu's parent alive for the whole test, as open() hands back only the menu.
  ElementPtr root;
  std::vector<std::string> log;
};

TEST_F(MenuTest, Keys) {
  struct Case {
    const char* name;
    int start;
    std::vector<std::string> keys;
    int index;
    Reply last;
    std::vector<std::string> sounds, log;
  };
  const Case cases[] = {
      {"up on the first selects the last", 1, {"up"}, 3, Reply::None, {"blip"}, {"select three 3"}},
      {"return confirms the selected entry with its label and index",
       1,
       {"up", "return"},
       3,
       Reply::Giveup,
       {"blip", "confirm"},
       {"select three 3", "confirm three 3"}},
      {"down on the last wraps to the first, which has no onselect",
       3,
       {"down"},
       1,
       Reply::None,
       {"blip"},
       {}},
      {"down twice",
       1,
       {"down", "down"},
       3,
       Reply::None,
       {"blip", "blip"},
       {"select two 2", "select three 3"}},
      {"return plays the entry's own sound", 2, {"return"}, 2, Reply::Retry, {"chime"}, {"confirm two 2"}},
      {"other keys play nothing and select nothing", 2, {"left", "right", "space"}, 2, Reply::None, {}, {}},
  };
  for (const auto& c : cases) {
    log.clear();
    auto menu = open(entries());
    menu->setIndex(c.start); // silently
    // Ends up with the reply to the last key: for "up", "return" the None from "up" is overwritten
    // by Giveup.
    Reply last = Reply::None;
    for (const auto& k : c.keys)
      last = menu->keypressed(k);
    EXPECT_EQ(menu->index, c.index) << c.name;
    EXPECT_EQ(last, c.last) << c.name;
    EXPECT_EQ(sounds(), c.sounds) << c.name;
    EXPECT_EQ(log, c.log) << c.name;
    // The selected entry is black on the bar, the envelope beside it.
    EXPECT_EQ(menu->entries[size_t(c.index - 1)]->color, BLACK) << c.name;
    // The arrow is centred on the entry's text: (56 - 28) / 2 = 14 window pixels below its top.
    EXPECT_DOUBLE_EQ(menu->arrow->relY, menu->entries[size_t(c.index - 1)]->relY + (14 * 4 - 28) / 2)
        << c.name;
    forgetSounds();
  }
}

TEST_F(MenuTest, TouchesSelectThenConfirm) {
  auto menu = open(entries());
  // A press, then a drag, darkens the entry under the finger.
  EXPECT_EQ(menu->touch(E::Press, on(*menu, 2)), Reply::None);
  // Entry 1 is still the selected one and stays black; a press marks entry 2 without moving the
  // selection.
  EXPECT_EQ(colours(*menu), (std::vector<Color>{BLACK, DARK, WHITE}));
  menu->touch(E::Drag, on(*menu, 2));
  EXPECT_EQ(colours(*menu), (std::vector<Color>{BLACK, DARK, WHITE}));
  EXPECT_TRUE(sounds().empty());

  // The first tap selects.
  EXPECT_EQ(menu->touch(E::Release, on(*menu, 2)), Reply::None);
  // The release is what selects. Entry 2 was not selected before it, so the answer is None and the
  // callback does not run.
  EXPECT_EQ(menu->index, 2);
  EXPECT_EQ(colours(*menu), (std::vector<Color>{WHITE, BLACK, WHITE}));
  EXPECT_EQ(sounds(), (std::vector<std::string>{"blip"}));
  EXPECT_EQ(log, (std::vector<std::string>{"select two 2"}));
  EXPECT_DOUBLE_EQ(menu->arrow->relY, menu->entries[1]->relY + 14);

  // The second confirms, with "confirm" even though the entry has a sound.
  forgetSounds();
  EXPECT_EQ(menu->touch(E::Press, on(*menu, 2)), Reply::None);
  // Entry 2 is selected by now, so releasing on it runs its callback and passes that reply on.
  EXPECT_EQ(menu->touch(E::Release, on(*menu, 2)), Reply::Retry);
  EXPECT_EQ(sounds(), (std::vector<std::string>{"confirm"}));
  EXPECT_EQ(log, (std::vector<std::string>{"select two 2", "confirm two 2"}));

  // A release outside every entry only recolours.
  forgetSounds();
  menu->touch(E::Press, on(*menu, 3));
  EXPECT_EQ(colours(*menu), (std::vector<Color>{WHITE, BLACK, DARK}));
  // The menu spans x 100 to 220, so x 600 misses every entry: the press on entry 3 is forgotten
  // and the selection stays on 2.
  EXPECT_EQ(menu->touch(E::Release, at(menu->x + 500, menu->y + 10)), Reply::None);
  EXPECT_EQ(menu->pressed, 0);
  EXPECT_EQ(colours(*menu), (std::vector<Color>{WHITE, BLACK, WHITE}));
  EXPECT_EQ(menu->index, 2);
  EXPECT_TRUE(sounds().empty());

  // Any key clears a highlight a touch left.
  menu->touch(E::Press, on(*menu, 3));
  EXPECT_EQ(menu->keypressed("left"), Reply::None);
  EXPECT_EQ(colours(*menu), (std::vector<Color>{WHITE, BLACK, WHITE}));
  EXPECT_EQ(log.size(), 2u); // no onselect from "left"
}

TEST_F(MenuTest, TheTouchRowRunsFromTheMenusLeftEdgeAcrossItsWidth) {
  auto menu = open(entries());
  const auto& two = *menu->entries[1];
  const double y = two.y + two.h / 2;
  struct Case {
    double x, y;
    int pressed;
  };
  // The first line varies x, the second y. Both ends are exclusive on each axis: x 100 and 220
  // miss, 101 and 219 hit. The width is the menu's, but the height is the label's own.
  const Case cases[] = {
      {menu->x, y, 0},   {menu->x + 1, y, 2},   {menu->x + menu->w - 1, y, 2}, {menu->x + menu->w, y, 0},
      {two.x, two.y, 0}, {two.x, two.y + 1, 2}, {two.x, two.y + two.h - 1, 2}, {two.x, two.y + two.h, 0},
  };
  for (const auto& c : cases) {
    // A press that misses sets the mark back to 0, so the cases need no release between them.
    menu->touch(E::Press, at(c.x, c.y));
    EXPECT_EQ(menu->pressed, c.pressed) << c.x << "," << c.y;
  }
}

TEST_F(MenuTest, Layout) {
  // The numbers follow from the longest text, "bbb", 3 virtual pixels wide: the menu adds 25 on
  // desktop and 50 on a phone, giving 28 and 53. In window pixels the background is 16 taller than
  // the menu, and the panel taller again by 12 on desktop or 16 on a phone.
  struct Case {
    const char* name;
    bool phone;
    // Without a value the menu picks the height per entry: 48 / 3 = 16 on desktop, 84 / 3 = 28 on
    // a phone.
    std::optional<double> entryHeight;
    double sizeW, sizeH; // virtual pixels
    double w, h;         // window pixels at scale 4
    double bgH, panelH, barH;
    double entryX, entryY[3];
    double arrowX, arrowY, barY;
    // Read only as far as the menu has separators, so the desktop cases leave it at zero.
    double separatorY[2];
  };
  // A third of the background's height, one share per entry, is both the height of the bar and the
  // distance between separators.
  const double third208 = 208.0 / 3, third352 = 352.0 / 3, third256 = 256.0 / 3;
  const Case cases[] = {
      {"desktop",
       false,
       std::nullopt,
       28,
       48,
       112,
       192,
       208,
       220,
       third208,
       80,
       {16, 88, 156},
       28,
       30,
       6,
       {}},
      {"phone",
       true,
       std::nullopt,
       53,
       84,
       212,
       336,
       352,
       368,
       third352,
       112,
       {44, 164, 280},
       48,
       58,
       6,
       {third352, 2 * third352}},
      {"desktop, entries 20 high",
       false,
       20,
       28,
       60,
       112,
       240,
       256,
       268,
       third256,
       80,
       {24, 112, 196},
       28,
       38,
       6,
       {}},
      {"phone, entries 20 high",
       true,
       20,
       53,
       60,
       212,
       240,
       256,
       272,
       third256,
       112,
       {28, 116, 200},
       48,
       42,
       10,
       {third256, 2 * third256}},
  };
  for (const auto& c : cases) {
    // Set before the menu is constructed, because its natural size, checked below before the
    // explicit resize, depends on the platform.
    setSystemFlags(computeSystemFlags(c.phone ? "Android" : "Linux", 1280, 720));
    root = std::make_shared<Element>();
    auto menu = std::make_shared<Menu>(
        std::vector<Menu::Entry>{{.text = "a"}, {.text = "bbb"}, {.text = "cc"}}, 0, 0, c.entryHeight);
    root->add(menu);
    root->setScale(4);
    menu->setPos(100, 100);
    EXPECT_EQ(menu->big, c.phone) << c.name;
    EXPECT_DOUBLE_EQ(menu->size.w, c.sizeW) << c.name;
    EXPECT_DOUBLE_EQ(menu->size.h, c.sizeH) << c.name;
    EXPECT_FALSE(menu->visible) << c.name;

    menu->resize(5.0, 5.0); // the element's resize: the natural size all the same
    EXPECT_DOUBLE_EQ(menu->w, c.w) << c.name;
    EXPECT_DOUBLE_EQ(menu->h, c.h) << c.name;
    EXPECT_DOUBLE_EQ(menu->bg->w, c.w) << c.name;
    EXPECT_DOUBLE_EQ(menu->bg->h, c.bgH) << c.name;
    EXPECT_DOUBLE_EQ(menu->panel->relX, 0) << c.name;
    EXPECT_DOUBLE_EQ(menu->panel->relY, -8) << c.name;
    EXPECT_DOUBLE_EQ(menu->panel->w, c.w) << c.name;
    EXPECT_DOUBLE_EQ(menu->panel->h, c.panelH) << c.name;
    EXPECT_DOUBLE_EQ(menu->arrowBG->w, c.w - 16) << c.name;
    EXPECT_DOUBLE_EQ(menu->arrowBG->h, c.barH) << c.name;
    for (int i = 0; i < 3; ++i) {
      EXPECT_DOUBLE_EQ(menu->entries[size_t(i)]->relX, c.entryX) << c.name << ", entry " << i + 1;
      EXPECT_DOUBLE_EQ(menu->entries[size_t(i)]->relY, c.entryY[i]) << c.name << ", entry " << i + 1;
    }
    EXPECT_DOUBLE_EQ(menu->arrow->relX, c.arrowX) << c.name;
    EXPECT_DOUBLE_EQ(menu->arrow->relY, c.arrowY) << c.name;
    EXPECT_DOUBLE_EQ(menu->arrowBG->relX, 8) << c.name;
    EXPECT_DOUBLE_EQ(menu->arrowBG->relY, c.barY) << c.name;
    ASSERT_EQ(menu->separators.size(), c.phone ? 2u : 0u) << c.name;
    for (size_t i = 0; i < menu->separators.size(); ++i) {
      const auto& line = *menu->separators[i];
      // For the 212 wide phone menu this is 212 / 4 - 4 = 49, which at scale 4 makes the 196
      // window pixels checked next.
      EXPECT_DOUBLE_EQ(line.sfx, c.w / 4 - 4) << c.name;
      EXPECT_DOUBLE_EQ(line.w, c.w - 16) << c.name;
      EXPECT_DOUBLE_EQ(line.relX, 8) << c.name;
      EXPECT_DOUBLE_EQ(line.relY, c.separatorY[i]) << c.name;
      EXPECT_EQ(line.tint, (Color{0.6, 0.6, 0.6, 1})) << c.name;
    }
  }
}

TEST_F(MenuTest, UnfoldsAndFoldsKeepingItsSelection) {
  auto menu = open(entries());
  menu->setVisible(false);
  const double full = 192, shows = 10 * 4; // window pixels
  // A power of two, so step * dt is exact and agrees with a time summed step by step.
  const double dt = 1.0 / 64;

  // Runs until the motion ends; answers the first step at which it showed
  // (opening) or hid (folding).
  auto run = [&](bool opening) {
    int turned = 0;
    // The state holds a value only while the menu moves. A motion of 0.3 s takes 20 steps, as
    // 19/64 = 0.297 falls short and 20/64 = 0.3125 does not; the cap of 30 ends the loop even if
    // the motion never does.
    for (int step = 1; step <= 30 && menu->state; ++step) {
      menu->update(dt);
      EXPECT_LE(menu->h, full) << "step " << step;
      EXPECT_EQ(menu->visible, menu->h > shows) << "step " << step;
      // Only the first match counts, as later steps match too; 0 means it never turned.
      if (!turned && menu->visible == opening) turned = step;
      EXPECT_EQ(menu->state.has_value(), step * dt < Menu::MOTION_SECONDS) << "step " << step;
      if (menu->state) {
        // The bar's lift shrinks with the menu.
        EXPECT_DOUBLE_EQ(menu->arrowBG->relY, menu->arrow->relY - 6 * 4 * (menu->h / full))
            << "step " << step;
      }
    }
    return turned;
  };

  menu->show(true);
  // Opening starts from height 0, below the 40 at which the menu shows, so it stays hidden until
  // enough updates have run.
  EXPECT_DOUBLE_EQ(menu->h, 0);
  EXPECT_FALSE(menu->visible);
  ASSERT_TRUE(menu->state);
  // (9/64 / 0.3)^2 x 192 = 42.2 is the first height above 40.
  EXPECT_EQ(run(true), 9);
  EXPECT_FALSE(menu->state);
  EXPECT_DOUBLE_EQ(menu->h, full);
  EXPECT_TRUE(menu->visible);

  menu->setIndex(2);
  menu->show(false);
  EXPECT_DOUBLE_EQ(menu->h, full); // folding starts from where it is
  // (1 - (18/64 / 0.3)^2) x 192 = 23.3 is the first at 40 or less.
  EXPECT_EQ(run(false), 18);
  EXPECT_DOUBLE_EQ(menu->h, 0);
  EXPECT_FALSE(menu->visible);

  // Folding and unfolding again must leave the index alone and bring the arrow back to entry 2.
  menu->show(true);
  run(true);
  EXPECT_EQ(menu->index, 2);
  EXPECT_DOUBLE_EQ(menu->arrow->relY, menu->entries[1]->relY + 14);
}

TEST_F(MenuTest, WideningTheNaturalSize) {
  auto menu = open(entries()); // "three" is 5 wide: 30 virtual pixels
  EXPECT_DOUBLE_EQ(menu->size.w, 30);
  // The size is in virtual pixels and resize() carries it to the parts: (30 + 10) x 4 = 160, with
  // the bar inset by 8 on either side.
  menu->size.w += 10;
  menu->resize();
  EXPECT_DOUBLE_EQ(menu->w, 160);
  EXPECT_DOUBLE_EQ(menu->bg->w, 160);
  EXPECT_DOUBLE_EQ(menu->arrowBG->w, 160 - 16);
  EXPECT_DOUBLE_EQ(menu->panel->w, 160);
}

TEST_F(MenuTest, OwnersFindAnEntryByItsId) {
  auto menu = open(entries());
  auto first = menu->entryLabel("first");
  ASSERT_EQ(first, menu->entries[0]);
  EXPECT_EQ(menu->entryLabel("none"), nullptr);
  // The label found is the menu's own, not a copy, so the new text shows up in entries as well.
  first->setText("uno");
  menu->resize();
  EXPECT_EQ(menu->entries[0]->text, "uno");
}

TEST_F(MenuTest, AMenuWithoutEntriesIsRefused) {
  EXPECT_THROW(Menu(std::vector<Menu::Entry>{}), std::invalid_argument);
}

// A confirm may drop the screen that holds the menu. Run under the address
// sanitizer.
TEST_F(MenuTest, AConfirmMayDropTheMenusOwner) {
  for (bool byKey : {true, false}) {
    auto owner = std::make_shared<Element>();
    std::weak_ptr<Element> watch;
    {
      // The inner block drops the local reference at its end, which leaves the owner as the only
      // one holding the menu. Resetting the owner in the callback then lets go of the menu while
      // its own method is still running.
      auto menu =
          std::make_shared<Menu>(std::vector<Menu::Entry>{{.text = "retry", .callback = [&](Label&, int) {
                                                             owner.reset();
                                                             return Reply::Retry;
                                                           }}});
      watch = menu;
      owner->add(menu);
      owner->setScale(4);
      menu->resize();
    }
    // A raw pointer, so that the test itself does not keep the menu alive. It must not be used
    // after the confirm.
    auto* menu = static_cast<Menu*>(owner->elements[0].get());
    // Worked out beforehand, while the menu exists. Entry 1 is selected from the start, so a
    // single release confirms without an earlier tap.
    const TouchRecord tap = on(*menu, 1);
    const Reply r = byKey ? menu->keypressed("return") : menu->touch(E::Release, tap);
    EXPECT_EQ(r, Reply::Retry);
    EXPECT_EQ(owner, nullptr);
    EXPECT_TRUE(watch.expired());
  }
}

} // namespace

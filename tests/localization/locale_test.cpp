// The locale over small tables of its own, and over the shipped seed.
#include "data.h"
#include "elements/label.h"
#include "game.h"
#include "locale.h"
#include "localization/en-us.h"
#include "localization/engrish-us.h"

#include <gtest/gtest.h>

namespace {

using localization::ConversationAction;
using localization::ConversationLines;
using localization::StringTable;
using localization::Tutorial;

// The one page repeats the title, "Gems" giving "Page of Gems", so a test can tell from the title
// alone which table answered.
Tutorial tutorial(const std::string& title) {
  Tutorial t;
  t.title = title;
  t.pages.push_back({"Page of " + title, "1-4", {}});
  return t;
}

// "guard" is one list of lines and "bossfight" a vector of lists, one per level, so both
// conversation forms are covered. Both tutorial tables use the same keys with different titles,
// which makes a lookup in the wrong one show.
StringTable fixtureEnglish() {
  StringTable t;
  t.stagenames = {{"1-1-1", "Cellar Door"}, {"2-3-9", "Gearbox"}};
  t.conversations["guard"] = ConversationLines{"Halt!", ConversationAction::jumpnpc};
  t.conversations["bossfight"] = std::vector<ConversationLines>{{"One."}, {"Two.", ConversationAction::jump}};
  t.tutorials = {{"1-1-2", tutorial("Gems")}, {"pan", tutorial("Look around")}};
  t.tutorialsmobile = {{"1-1-2", tutorial("Gems, by touch")}, {"pan", tutorial("Drag to look")}};
  t.intro = {"Once."};
  return t;
}

// Deliberately sparse: it has no conversations, tutorials or "2-3-9" name, so tests can tell a
// missing entry from a fallback to English.
StringTable fixturePortuguese() {
  StringTable t;
  t.texts = {{"Play", "Jogar"}};
  t.stagenames = {{"1-1-1", "Porta do Porão"}};
  t.intro = {"Era uma vez."};
  return t;
}

class LocaleTest : public testing::Test {
protected:
  void SetUp() override {
    // The third table, reached as "qz", is the English one again. Locale refers to these fixture
    // members instead of copying them, so they must outlive its use of them.
    Locale = LocaleTables(en, pt, en);
    flags = {};
  }
  void TearDown() override {
    // The global Locale outlives the fixture, so it has to let go of en and pt before they are
    // destroyed. Resetting the flags keeps a mobile setting out of later tests.
    Locale = LocaleTables();
    setSystemFlags({});
  }
  StringTable en = fixtureEnglish(), pt = fixturePortuguese();
  SystemFlags flags;
};

TEST_F(LocaleTest, TextsFallBackToTheirEnglishKey) {
  struct Case {
    const char* lang;
    const char* key;
    const char* shown;
  };
  // Only "Play" in "pt" has an entry. The other three cases get their key back, even in "en",
  // whose fixture has no texts at all.
  const Case cases[] = {
      {"pt", "Play", "Jogar"}, {"pt", "Quit", "Quit"}, {"en", "Play", "Play"}, {"qz", "Play", "Play"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.lang) + " " + c.key);
    ASSERT_TRUE(Locale.set(c.lang));
    EXPECT_EQ(STR(c.key), c.shown);
  }
}

TEST_F(LocaleTest, StageNamesByAddressAndAQuestionMarkWithoutOne) {
  EXPECT_EQ(Locale.getStageName(1, FloorKey{1}, 1), "Cellar Door");
  // The special floor makes the address "1-special-1", which the table lacks.
  EXPECT_EQ(Locale.getStageName(1, FloorKey::special(), 1), "?");
  EXPECT_EQ(Locale.getStageName(1, FloorKey{1}, 2), "?");
  Locale.set("pt");
  EXPECT_EQ(Locale.getStageName(1, FloorKey{1}, 1), "Porta do Porão");
  EXPECT_EQ(Locale.getStageName(2, FloorKey{3}, 9), "?"); // no English fallback
}

TEST_F(LocaleTest, PhonesReadTheTouchTutorials) {
  // Locale is not rebuilt between rounds, so the tutorial table must be picked from the flags at
  // lookup time.
  for (bool mobile : {false, true}) {
    SCOPED_TRACE(mobile);
    flags.IS_MOBILE = mobile;
    setSystemFlags(flags);
    const Tutorial* gems = Locale.getTutorialLines(1, FloorKey{1}, 2);
    const Tutorial* pan = Locale.getTutorialLines("pan");
    ASSERT_NE(gems, nullptr);
    ASSERT_NE(pan, nullptr);
    EXPECT_EQ(gems->title, mobile ? "Gems, by touch" : "Gems");
    EXPECT_EQ(pan->title, mobile ? "Drag to look" : "Look around");
    EXPECT_EQ(Locale.getTutorialLines(1, FloorKey{1}, 3), nullptr);
  }
}

TEST_F(LocaleTest, ConversationsPlainAndByLevel) {
  const ConversationLines* guard = Locale.getConversation("guard");
  ASSERT_NE(guard, nullptr);
  EXPECT_EQ(guard->size(), 2u);
  EXPECT_EQ(std::get<ConversationAction>((*guard)[1]), ConversationAction::jumpnpc);

  // Levels count from 1: level 2 picks the vector's second list, while 0 and 3 fall outside the
  // two.
  const ConversationLines* second = Locale.getConversation("bossfight", 2);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(std::get<std::string>((*second)[0]), "Two.");
  EXPECT_EQ(std::get<std::string>((*Locale.getConversation("bossfight", 1))[0]), "One.");
  // Out of range, the wrong form, or missing: nothing.
  EXPECT_EQ(Locale.getConversation("bossfight", 0), nullptr);
  EXPECT_EQ(Locale.getConversation("bossfight", 3), nullptr);
  EXPECT_EQ(Locale.getConversation("bossfight"), nullptr);
  EXPECT_EQ(Locale.getConversation("guard", 1), nullptr);
  EXPECT_EQ(Locale.getConversation("nobody"), nullptr);
  Locale.set("pt");
  EXPECT_EQ(Locale.getConversation("guard"), nullptr);
  EXPECT_TRUE(Locale.getCredits().empty());
}

TEST_F(LocaleTest, ASwitchShowsAtOnceWhileEarlierTextsKeepTheirLanguage) {
  Locale.set("pt");
  Label earlier(STR("Play"));
  // Holds the address of the Portuguese record, so the checks after the switch can tell a change
  // of table from an overwritten one.
  const auto* intro = &Locale.getIntro();
  EXPECT_EQ(intro, &Locale.getIntro()); // the table's own record, not a copy
  Locale.set("en");
  EXPECT_EQ(STR("Play"), "Play");
  EXPECT_EQ(earlier.text, "Jogar");
  EXPECT_EQ(Locale.getIntro().front(), "Once.");
  EXPECT_EQ(intro->front(), "Era uma vez."); // still valid after the switch
  EXPECT_EQ(intro, &pt.intro);
}

TEST_F(LocaleTest, AnIdWithoutATableChangesNothing) {
  Locale.set("pt");
  // A refused id returns false and leaves the current language as it was, here "pt".
  EXPECT_FALSE(Locale.set("xx"));
  EXPECT_FALSE(Locale.set(""));
  EXPECT_EQ(Locale.curr, "pt");
  EXPECT_EQ(STR("Play"), "Jogar");
  EXPECT_FALSE(Locale.hasTable("xx"));
  EXPECT_TRUE(Locale.hasTable("qz"));
}

TEST(ShippedLocale, SeedsTheCodeKeysAndStartsInEnglish) {
  LocaleTables shipped;
  EXPECT_EQ(shipped.curr, "en");
  for (const char* lang : {"en", "pt", "qz"}) {
    SCOPED_TRACE(lang);
    const auto& texts = shipped.table(lang)->texts;
    ASSERT_TRUE(texts.count("solution_statusbar_text"));
    EXPECT_NE(texts.at("solution_statusbar_text").find("XYZ"), std::string::npos);
    ASSERT_TRUE(texts.count("light"));
  }
  // The tables are built once: every call answers the same record.
  EXPECT_EQ(&localization::enUs(), shipped.en);
  EXPECT_EQ(&localization::engrishUs(), shipped.qz);
  shipped.set("pt");
  // STR reads the global Locale, so the shipped tables are assigned to it. The copy keeps the
  // language chosen on the line before.
  Locale = shipped;
  EXPECT_EQ(STR("Play"), "Jogar");
  EXPECT_EQ(STR("VICTORY!"), "VITÓRIA!");
  EXPECT_EQ(STR("Not a key"), "Not a key");
  // No fixture cleans up here, so the global is put back by hand.
  Locale = LocaleTables();
}

TEST(StageAddress, FlagsAndTextsShareOneForm) {
  struct Case {
    int world;
    FloorKey floor;
    int stage;
    const char* address;
  };
  const Case cases[] = {
      {1, FloorKey{1}, 1, "1-1-1"}, {5, FloorKey{3}, 6, "5-3-6"}, {1, FloorKey::special(), 1, "1-special-1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(stageAddress(c.world, c.floor, c.stage), c.address);
    // The save flag is the address with a prefix: world 5, floor 3, stage 6 gives
    // "tutorial-5-3-6". A change to the address form would therefore change the flags too.
    EXPECT_EQ(saveflag::tutorial(c.world, c.floor, c.stage), std::string("tutorial-") + c.address);
  }
}

// Each round has five pairs (10 values), then 1 and 0.5, then a run of 0.1: four in the first
// round, five in the second. That makes 16 + 17 = 33.
TEST(GemAnimation, HoldsTheThirtyThreeDurations) {
  std::vector<double> expected;
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 5; ++i)
      expected.insert(expected.end(), {1, 0.2});
    expected.insert(expected.end(), {1, 0.5});
    expected.insert(expected.end(), round == 0 ? 4 : 5, 0.1);
  }
  // Doubles are compared exactly, which works because the expected values are written as literals,
  // not computed.
  EXPECT_EQ(std::vector<double>(localization::gemAnimSequence.begin(), localization::gemAnimSequence.end()),
            expected);
}

} // namespace

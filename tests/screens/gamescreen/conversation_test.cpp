// The conversation cursor over fixture tables: stepping, staying on the last
// line, levelled lists, missing entries and copies.
#include "locale.h"
#include "screens/gamescreen/conversation.h"
#include "support/talk_tables.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using localization::ConversationAction;

// What getText gives, as text: the line, "<action>" or "none".
std::string shown(const Conversation& c) {
  // A null pointer means there is no line to show, and it has to be caught first, since the steps
  // below dereference the result.
  const auto* line = c.getText();
  if (!line) return "none";
  if (const auto* a = std::get_if<ConversationAction>(line))
    return *a == ConversationAction::jumpnpc   ? "<jumpnpc>"
           : *a == ConversationAction::facenpc ? "<facenpc>"
                                               : "<jump>";
  return std::get<std::string>(*line);
}

class CursorTest : public testing::Test {
protected:
  void SetUp() override { Locale = LocaleTables(en, pt, en); }
  // Locale is a global, so an empty set goes back in and the next test cannot read these tables.
  void TearDown() override { Locale = LocaleTables(); }
  localization::StringTable en = talk::english(), pt = talk::portuguese();
};

TEST_F(CursorTest, StepsThroughItsListAndStaysOnTheLast) {
  struct Case {
    const char* name;
    std::string id;
    std::optional<int> index;
    bool empty;
    // What getText shows and increaseLine answers, press after press.
    std::vector<std::pair<std::string, bool>> steps;
  };
  // In a step the text is read before the press, and the bool says whether that line was the last.
  // "three" therefore lists four steps: false, false, true, and true again, as the cursor stays on
  // "Farewell.".
  const Case cases[] = {
      {"one line answers true at once",
       "four",
       {},
       false,
       {{talk::FOUR_LINES, true}, {talk::FOUR_LINES, true}}},
      {"three lines step through, then stay",
       "three",
       {},
       false,
       {{"Hello, traveller.", false}, {"<facenpc>", false}, {"Farewell.", true}, {"Farewell.", true}}},
      {"an index picks that level's list",
       "bossfight",
       2,
       false,
       {{"Level two.", false}, {"Level two again.", true}}},
      {"level one", "bossfight", 1, false, {{"Level one.", true}}},
      {"a missing id", "nobody", {}, true, {{"none", true}, {"none", true}}},
      {"an index past the levels", "bossfight", 3, true, {{"none", true}}},
      {"an index of 0", "bossfight", 0, true, {{"none", true}}},
      {"a levelled id without an index", "bossfight", {}, true, {{"none", true}}},
      {"an index on a plain id", "three", 1, true, {{"none", true}}},
      {"an empty list", "empty", {}, true, {{"none", true}}},
  };
  for (const auto& c : cases) {
    Conversation cursor(c.id, c.index);
    EXPECT_EQ(cursor.empty(), c.empty) << c.name;
    EXPECT_EQ(cursor.line, 1) << c.name;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      EXPECT_EQ(shown(cursor), c.steps[i].first) << c.name << ", step " << i + 1;
      EXPECT_EQ(cursor.increaseLine(), c.steps[i].second) << c.name << ", step " << i + 1;
    }
  }
}

TEST_F(CursorTest, CopiesAdvanceApartOverTheTablesOwnList) {
  Conversation a("three");
  a.npc = PieceId{4};
  a.increaseLine();
  Conversation b = a;
  EXPECT_EQ(b.lines, a.lines);
  EXPECT_EQ(a.lines, Locale.getConversation("three"));
  b.increaseLine();
  EXPECT_EQ(shown(a), "<facenpc>");
  EXPECT_EQ(shown(b), "Farewell.");
  EXPECT_EQ(a.dump(), "id=\"three\" lines=3 line=2 npc=#4");
  EXPECT_EQ(b.dump(), "id=\"three\" lines=3 line=3 npc=#4");
  // An index that finds no list is still kept and printed, with lines at 0; without an index that
  // part of the dump is left out, as above.
  EXPECT_EQ(Conversation("bossfight", 9).dump(), "id=\"bossfight\" index=9 lines=0 line=1 npc=#none");
}

TEST_F(CursorTest, ReadsTheLanguageCurrentWhenMade) {
  ASSERT_TRUE(Locale.set("pt"));
  // The same id is empty under "pt" and has lines under "en", so the result depends on the
  // language set before the constructor runs.
  EXPECT_TRUE(Conversation("three").empty());
  ASSERT_TRUE(Locale.set("en"));
  EXPECT_FALSE(Conversation("three").empty());
}

} // namespace

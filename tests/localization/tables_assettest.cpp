// The shipped string tables pass every content check, and each check
// rejects a fixture made from them by one bad change.
#include "content.h"
#include "fonts.h"
#include "support/stagetext.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

using content::Content;
using localization::ConversationAction;
using localization::ConversationLines;
using localization::Tutorial;

// Puts one finding on each line. An empty list gives "", so a comparison with "" passes when
// nothing was found and otherwise prints the findings in the failure message.
std::string joined(const content::Findings& f) {
  std::string out;
  for (const auto& s : f)
    out += s + "\n";
  return out;
}

// GoogleTest builds a new fixture object for each test, so base is loaded again and no test sees
// another's edits. Within a test the edits go to copies, because base stays the good version.
class StringTables : public testing::Test {
protected:
  // base is a member and is loaded in the constructor, before SetUp runs. A fatal failure here
  // makes GoogleTest skip the test body, so no check runs without a font.
  void SetUp() override { ASSERT_TRUE(base.font) << "the shipped font did not load"; }
  // Fonts outlives the fixture, so it is emptied here and the next test starts without what this
  // one left in it.
  void TearDown() override { Fonts = {}; }
  Content base = content::shipped();
};

// Baseline for the bad fixtures below. They ask only whether an expected finding appears, so a
// finding already present in the shipped tables has to be caught here.
TEST_F(StringTables, ShippedTablesPassEveryCheck) {
  EXPECT_EQ(joined(content::runAll(base)), "");
  // Counts the closing notes give.
  for (const auto& [lang, t] : base.tables()) {
    SCOPED_TRACE(lang);
    // These counts are exact and stricter than the checks: the ticker check asks for six or more
    // messages, this test for 8. Adding a stage name, an intro page or a ticker message means
    // changing the number here and keeping the three languages alike.
    EXPECT_EQ(t->stagenames.size(), 95u);
    EXPECT_EQ(t->intro.size(), 5u);
    EXPECT_EQ(t->twitchmessages.size(), 8u);
  }
}

// Builds a record with one page. sheetFrames is how many frames the sheet holds, while frames is
// the selection the page plays, so "2-5" on the default sheet of 4 asks for a frame that is not
// there. Fields not set here keep their defaults.
Tutorial tutorial(std::string title, std::string text, anim::Columns frames,
                  localization::FrameSeconds seconds, int sheetFrames = 4) {
  Tutorial t;
  t.title = std::move(title);
  t.frames = sheetFrames;
  t.pages.push_back({std::move(text), std::move(frames), std::move(seconds)});
  return t;
}

// Runs one check on one spoiled copy per case. Extra findings are allowed, since one change can
// break several rules; a case passes when a single finding both starts with the expected table and
// key and contains the expected text.
TEST_F(StringTables, EachCheckRejectsItsBadFixture) {
  struct Case {
    const char* check;
    std::function<void(Content&)> change;
    // Positions in findings count from 1 while the changes index from 0, so a change to credits[5]
    // is expected under "pt credits 6".
    const char* finding; // the start of the finding: table and key
    const char* what;
  };
  // Forty wide letters without a space, so there is no place to wrap. One copy is expected to
  // exceed the 120 of a stage name, and two in a row the 200 of a ticker message.
  const std::string longText(40, 'm');
  const Case cases[] = {
      {"keys", [](Content& c) { c.qz.texts.erase("Quit"); }, "qz \"Quit\"", "missing"},
      {"keys", [](Content& c) { c.pt.texts["Logout"] = ""; }, "pt \"Logout\"", "missing or empty"},
      {"keys", [](Content& c) { c.pt.texts["Play"] = "Jogue"; }, "pt \"Play\": \"Jogue\"", "telling row"},
      {"code keys", [](Content& c) { c.qz.texts["solution_statusbar_text"] = "Replay!"; },
       "qz solution_statusbar_text: \"Replay!\"", "holds XYZ 0 times"},
      {"code keys", [](Content& c) { c.pt.texts["solution_statusbar_text"] = "XYZ e XYZ"; },
       "pt solution_statusbar_text", "holds XYZ 2 times"},
      {"code keys", [](Content& c) { c.pt.texts["light"] = "wasd"; }, "pt light: \"wasd\"",
       "a letter other than"},
      {"code keys", [](Content& c) { c.en.texts["light"] = "Lamp"; }, "en light: \"Lamp\"",
       "lower-case ASCII"},
      {"code keys", [](Content& c) { c.qz.texts.erase("light"); }, "qz light", "missing"},
      {"stage names", [](Content& c) { c.en.stagenames.erase("2-2-2"); }, "en stagenames 2-2-2",
       "missing address"},
      {"stage names", [](Content& c) { c.qz.stagenames["1-special-1"] = "Hidden"; },
       "qz stagenames 1-special-1", "unexpected address"},
      {"stage names", [](Content& c) { c.en.stagenames["1-1-9"] = "Extra"; }, "en stagenames 1-1-9",
       "unexpected address"},
      {"stage names", [&](Content& c) { c.pt.stagenames["3-1-1"] = longText; }, "pt stagenames 3-1-1",
       "wider than 120"},
      {"stage names", [](Content& c) { c.en.stagenames["4-1-1"] = "_Loud_"; }, "en stagenames 4-1-1",
       "markup"},
      {"stage names", [](Content& c) { c.qz.stagenames["5-1-1"] = "Back"; }, "qz stagenames 5-1-1",
       "plain key"},
      {"stage names", [](Content& c) { c.pt.stagenames["1-1-3"] = "Jarros"; },
       "pt stagenames 1-1-3: \"Jarros\"", "first floor must read Cerâmica Pesada"},
      {"credits", [](Content& c) { c.pt.credits.pop_back(); }, "pt credits", "21 pages"},
      {"credits", [](Content& c) { c.qz.credits[3] = "_Kode_\nteh Quorvath teem"; }, "qz credits",
       "en and qz must hold the same pages"},
      {"credits", [](Content& c) { c.pt.credits[5] = "_Música_\n1\n2\n3\n4\n5\n6\n7\n8"; }, "pt credits 6",
       "9 lines"},
      {"intro", [](Content& c) { c.qz.intro.clear(); }, "qz intro", "at least one page"},
      {"intro",
       [&](Content& c) {
         // Five words are expected to take more than 6 lines, so a word wider than the wrap width
         // has to count for more than one line.
         c.en.intro[1] = longText + " " + longText + " " + longText + " " + longText + " " + longText;
       },
       "en intro 2", "lines at 110, over 6"},
      {"ticker", [](Content& c) { c.pt.twitchmessages.resize(5); }, "pt twitchmessages", "six or more"},
      {"ticker", [](Content& c) { c.en.twitchmessages[0] = "Attempts"; }, "en twitchmessages 1: \"Attempts\"",
       "separator"},
      {"ticker", [](Content& c) { c.qz.twitchmessages[5] = "2 dark? Tipe light!"; }, "qz twitchmessages 6",
       "the light word lite"},
      {"ticker", [&](Content& c) { c.pt.twitchmessages[6] = longText + longText; }, "pt twitchmessages 7",
       "wider than 200"},
      {"ticker", [](Content& c) { c.en.twitchmessages[0] = "Attempts made on this stage by the streamer: "; },
       "en twitchmessages 1", "9999\": wider than 200"},
      {"ticker",
       [](Content& c) {
         // Blanks messages 2, 3 and 7 but leaves the list at 8 entries. At most five with text
         // remain, the same number as in the pt case above that cuts the list short.
         for (size_t i : {1, 2, 6})
           c.en.twitchmessages[i] = "";
       },
       "en twitchmessages", "always valid"},
      {"menus and labels",
       [](Content& c) { c.qz.texts["Yes, erase all game data."] = "Yez, eraze evry singl bit of mai data."; },
       "qz \"Yes, erase all game data.\"", "wider than 135"},
      {"menus and labels", [](Content& c) { c.pt.texts["Fullscreen"] = "Tela Cheia de Verdade Total"; },
       "pt \"Screen Mode\" \"Fullscreen\": \"Modo de Tela: Tela Cheia de Verdade Total\"", "wider than 135"},
      {"menus and labels", [](Content& c) { c.pt.texts["ALL GOOD!"] = "TUDO CERTO E FUNCIONANDO!!"; },
       "pt \"Twitch\" (\"ALL GOOD!\")", "wider than 135"},
      {"menus and labels", [](Content& c) { c.qz.texts["Warehouse"] = "Wearhauz of Biggg Boxxez"; },
       "qz \"Warehouse\" title", "wider than 110"},
      {"menus and labels", [](Content& c) { c.en.texts["VICTORY!"] = "YOU WON THE STAGE!"; },
       "en \"VICTORY!\"", "wider than 70"},
      {"menus and labels", [](Content& c) { c.pt.texts["Overall"] = "Classificação"; }, "pt \"Overall\"",
       "wider than 40"},
      {"menus and labels",
       [](Content& c) { c.qz.texts["% to unlock"] = "% 2 unlok dis wun, plz, pretty plz"; },
       "qz \"% to unlock\"", "wider than 120"},
      {"joins", [](Content& c) { c.pt.texts["% to unlock"] = "faltam %"; },
       "pt \"% to unlock\": \"faltam %\"", "must start with %"},
      {"conversations", [](Content& c) { c.en.conversations["guard"] = ConversationLines{}; },
       "en conversations guard", "is empty"},
      {"conversations",
       [](Content& c) {
         c.qz.conversations["guard"] = ConversationLines{"Hai!", ConversationAction::facenpc};
       },
       "qz conversations guard", "ends with an action line"},
      {"conversations",
       [](Content& c) {
         // A vector of lists gives the conversation levels. Level 1 ends in text, so the finding
         // has to point at level 2.
         c.pt.conversations["bossfight"] =
             std::vector<ConversationLines>{{"Um."}, {"Dois.", ConversationAction::jump}};
       },
       "pt conversations bossfight level 2", "ends with an action line"},
      {"conversations",
       [](Content& c) {
         // Forty short words can wrap at their spaces, so the trouble is the number of lines and
         // not the width. The next case is the reverse: one word of 20 capitals that has nowhere
         // to break.
         std::string many;
         for (int i = 0; i < 40; ++i)
           many += "word ";
         c.en.conversations["guard"] = ConversationLines{many + "end"};
       },
       "en conversations guard 1", "runs out of the box at 160x144"},
      {"conversations",
       [&](Content& c) {
         c.en.conversations["guard"] = ConversationLines{"Say " + std::string(20, 'M') + "!"};
       },
       "en conversations guard 1", "is wider than the box"},
      {"tutorials",
       [](Content& c) {
         c.defaultSheets["1-1-2"] = {256, 48};
       },
       "en tutorials 1-1-2", "no tutorial record for the sheet"},
      {"tutorials",
       [](Content& c) {
         // Both sheets are added, but the records go into tutorials alone, so the touch side is
         // what lacks one. The size fits the record: 256 pixels over 4 frames is 64 each, the
         // width of the box. Giving the record to all three languages keeps them in agreement.
         c.defaultSheets["1-1-2"] = c.touchSheets["1-1-2"] = {256, 48};
         for (auto* t : {&c.en, &c.pt, &c.qz})
           t->tutorials.emplace("1-1-2", tutorial("Gems", "Take them.", "1-4", {}));
       },
       "qz tutorialsmobile 1-1-2", "no tutorial record for the sheet"},
      {"tutorials", [](Content& c) { c.defaultSheets.erase("pan"); }, "pt tutorials pan",
       "no default sheet for the record"},
      {"tutorials", [](Content& c) { c.touchSheets.erase("2-1-3"); }, "qz tutorialsmobile 2-1-3",
       "no touch sheet for the record"},
      {"tutorials",
       [](Content& c) {
         // 500 / 8 is 62.5, so the frames would not start on whole pixels.
         c.defaultSheets["pan"] = {500, 48};
       },
       "en tutorials pan", "sheet width 500 is not a whole multiple of 8 frames"},
      {"tutorials",
       [](Content& c) {
         // 560 divides evenly by 8, so the multiple rule is met and the frame width of 70 is left
         // to exceed the box.
         c.touchSheets["2-1-3"] = {8 * 70, 48};
       },
       "en tutorialsmobile 2-1-3", "frame 70x48 does not fit the 64x48 box"},
      {"tutorials",
       [](Content& c) {
         c.defaultSheets["2-1-3"] = {512, 49};
       },
       "pt tutorials 2-1-3", "frame 64x49 does not fit the 64x48 box"},
      {"tutorials", [](Content& c) { c.pt.tutorials.at("pan").frames = 7; }, "pt tutorials pan: \"7\"",
       "disagrees with en on frames"},
      {"tutorials", [](Content& c) { c.qz.tutorialsmobile.at("pan").pages.pop_back(); },
       "qz tutorialsmobile pan", "disagrees with en on page count"},
      {"tutorials", [](Content& c) { c.pt.tutorials.at("2-1-3").pages[1].frames = "4-5"; },
       "pt tutorials 2-1-3: \"4-5\"", "disagrees with en on page 2 frames"},
      {"tutorials",
       [](Content& c) {
         c.qz.tutorials.at("pan").staticFrames = localization::TutorialFrames{"1-8", {}};
       },
       "qz tutorials pan: \"1-8\"", "disagrees with en on static"},
      {"tutorials",
       [](Content& c) {
         c.pt.tutorials.at("2-1-3").activated = true;
         c.pt.tutorialsmobile.at("2-1-3").activated = true;
       },
       "pt tutorials 2-1-3", "disagrees with en on activated"},
      {"tutorials", [](Content& c) { c.qz.tutorialsmobile.at("pan").achievement = "LOOKED_AROUND"; },
       "qz tutorialsmobile pan: \"LOOKED_AROUND\"", "disagrees with en on achievement"},
      {"tutorials", [](Content& c) { c.pt.tutorials.erase("pan"); }, "pt tutorials pan",
       "missing, while en has it"},
      {"tutorials",
       [](Content& c) {
         // Changes the default records in all three languages, so the comparison with en stays
         // quiet on this field and the difference between tutorials and tutorialsmobile is what
         // shows.
         for (auto* t : {&c.en, &c.pt, &c.qz})
           t->tutorials.at("2-1-3").activated = true;
       },
       "en tutorialsmobile 2-1-3", "disagrees with tutorials on activated"},
      {"tutorials",
       [](Content& c) {
         for (auto* t : {&c.en, &c.pt, &c.qz})
           t->tutorialsmobile.at("pan").achievement = "LOOKED_AROUND";
       },
       "qz tutorialsmobile pan: \"LOOKED_AROUND\"", "disagrees with tutorials on achievement"},
      {"tutorials",
       [](Content& c) {
         // With all six records activated the comparisons agree, and what remains is the rule that
         // a map of 2-1-3 holds a character. The last test in this suite adds that address and
         // expects no finding.
         for (auto* t : {&c.en, &c.pt, &c.qz})
           t->tutorials.at("2-1-3").activated = t->tutorialsmobile.at("2-1-3").activated = true;
       },
       "en tutorials 2-1-3", "activated, but no stage map of that address holds a character"},
      {"tutorials",
       [](Content& c) { c.pt.tutorials.insert_or_assign("pan", tutorial("Olhar", "Arraste.", "2-5", {})); },
       "pt tutorials pan page 1: \"2-5\"", "frame 5 outside 1 to 4"},
      {"tutorials",
       [](Content& c) {
         // The page itself stays within the sheet, so the static frames alone are out of range. Of
         // 3 to 6, frame 5 is the first past the sheet's 4 and the one the finding names.
         auto t = tutorial("Gems", "Take them.", "1", {});
         t.staticFrames = localization::TutorialFrames{"3-6", 0.1};
         c.en.tutorialsmobile.emplace("1-2-1", t);
       },
       "en tutorialsmobile 1-2-1 static", "frame 5 outside 1 to 4"},
      {"tutorials",
       [](Content& c) {
         c.qz.tutorials.insert_or_assign("pan",
                                         tutorial("Luk", "Drag.", "1-3", std::vector<double>{0.5, 0.5}));
       },
       "qz tutorials pan page 1", "2 seconds for 3 frames"},
      {"tutorials", [](Content& c) { c.en.tutorials.insert_or_assign("pan", tutorial("x", "y", "1-x", {})); },
       "en tutorials pan page 1: \"1-x\"", "1-x"},
      {"tutorials",
       [](Content& c) {
         c.en.tutorials.insert_or_assign("pan",
                                         tutorial("Looking all around the stage at once", "Drag.", 1, {}));
       },
       "en tutorials pan title", "more than one line at 130"},
      {"tutorials",
       [&](Content& c) {
         c.pt.tutorials.insert_or_assign(
             "pan", tutorial("Olhar", longText + " " + longText + " " + longText + " " + longText, 1, {}));
       },
       "pt tutorials pan page 1", "lines at 120, over 3"},
      {"markup", [](Content& c) { c.en.intro[0] = "Tim _was"; }, "en intro 1: \"Tim _was\"",
       "open at its end"},
      {"markup", [](Content& c) { c.qz.twitchmessages[2] = "Lyne wif §_ uzes u"; }, "qz twitchmessages 3",
       "open at its end"},
      {"markup", [](Content& c) { c.pt.texts["solution_statusbar_text"] = "XYZ #"; },
       "pt solution_statusbar_text", "open at its end"},
      {"markup", [](Content& c) { c.en.conversations["guard"] = ConversationLines{"#bHalt"}; },
       "en conversations guard 1", "open at its end"},
      {"markup", [](Content& c) { c.qz.texts["Library"] = "Lib*rary"; }, "qz \"Library\": \"Lib*rary\"",
       "markup character"},
      {"markup", [](Content& c) { c.pt.texts["lit up the room"] = "acendeu a #sala"; },
       "pt \"lit up the room\"", "markup character"},
      {"font", [](Content& c) { c.pt.texts["Back"] = "Voltar…"; }, "pt \"Back\": \"Voltar…\"",
       "without a glyph"},
      {"font", [](Content& c) { c.qz.stagenames["2-1-1"] = "Klok «In»—"; }, "qz stagenames 2-1-1",
       "without a glyph"},
      {"font", [](Content& c) { c.en.credits[4] = "_Pictures_\n“the team”"; }, "en credits 5",
       "without a glyph"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.check) + ": " + c.finding);
    Content bad = base;
    c.change(bad);
    const content::Check* check = nullptr;
    // check is used after the loop has ended, so checks() has to return a list that lives on, not
    // a temporary.
    for (const auto& k : content::checks())
      if (k.name == c.check) check = &k;
    // A misspelt check name stops the test here instead of dereferencing null below.
    ASSERT_NE(check, nullptr);
    content::Findings found;
    check->run(bad, found);
    bool named = false;
    // rfind with position 0 can match only at the start, so it tests the prefix without searching
    // the rest. Both parts must hold for the same finding.
    for (const auto& f : found)
      named |= f.rfind(c.finding, 0) == 0 && f.find(c.what) != std::string::npos;
    EXPECT_TRUE(named) << joined(found);
  }
}

// The checks see the tree as it is: each sheet's size, and which stage maps
// hold a character, so an activated tutorial there passes.
TEST_F(StringTables, SheetsAndCharactersAreReadFromTheTree) {
  ASSERT_TRUE(base.defaultSheets.count("pan"));
  EXPECT_EQ(base.defaultSheets.at("pan").w, 512);
  EXPECT_EQ(base.touchSheets.at("2-1-3").h, 48);

  namespace fs = std::filesystem;
  const fs::path worlds = fs::path(testing::TempDir()) / "quorvath-content-worlds";
  // A run that ended early may have left maps here, and their addresses would join the result.
  fs::remove_all(worlds);
  // Writes a small stage at rel. The legend describes the character's tile either way and the grid
  // decides whether it is placed, so a map must not count for a tile it does not use.
  auto write = [&](const std::string& rel, bool withCharacter) {
    StageText s;
    s.ground = {"#####", "#111#", "#111#", "#####"};
    s.events = {".....", ".S...", withCharacter ? "...c." : ".....", "....."};
    s.legend = {{'S', {{"core", "start"}}}, {'c', {{"conversation", "guard"}, {"npc", "kim"}}}};
    fs::create_directories((worlds / rel).parent_path());
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // file is complete before the folder is read.
    std::ofstream(worlds / rel) << stageTmx(s);
  };
  // 2-1-3 has its character only in the _complete map, which has to count for the same address.
  // 2-1-4 has none and must be left out, and "special" stands in the address as it does in the
  // path.
  write("2/1/map3.tmx", false);
  write("2/1/map3_complete.tmx", true);
  write("2/1/map4.tmx", false);
  write("3/special/map1.tmx", true);
  EXPECT_EQ(content::stagesWithCharacterIn(worlds.string()), (std::set<std::string>{"2-1-3", "3-special-1"}));
  fs::remove_all(worlds);

  Content c = base;
  // The same change as in the rejected fixture above; the address inserted next is what makes it
  // pass.
  for (auto* t : {&c.en, &c.pt, &c.qz})
    t->tutorials.at("2-1-3").activated = t->tutorialsmobile.at("2-1-3").activated = true;
  c.stagesWithCharacter.insert("2-1-3");
  EXPECT_EQ(joined(content::runAll(c)), "");
}

} // namespace

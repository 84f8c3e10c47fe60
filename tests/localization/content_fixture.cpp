/*
 * Checks the three language tables against the limits and rules of the screens and returns what is
 * wrong as lines of text. runAll calls the checks in the order that checks() lists them, and they
 * append to one list through fault, so a bad text does not stop the checks after it. Their input
 * is a Content, which shipped() fills from the source tree and a caller may change before running
 * them. Plain texts are measured with c.font, which must therefore be set, and markup is measured
 * with the rich text. Small walkers turn a table into named texts, so that a finding says where
 * the text sits.
 */
#include "content.h"
#include "data.h"
#include "fonts.h"
#include "game.h"
#include "guis/gamegui/conversationbox.h"
#include "lib/richtext.h"
#include "lib/tmx/reader.h"
#include "localization/en-us.h"
#include "localization/engrish-us.h"
#include "localization/pt-br.h"
#include "localization/textlimits.h"
#include "platform/files.h"
#include "screens/gamescreen/tutorials.h"
#include "util_utf8.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

namespace content {

namespace tl = textlimits;
using localization::ConversationAction;
using localization::ConversationLine;
using localization::ConversationLines;
using localization::StringTable;

// A key is the English text itself. The pt and qz tables need a non-empty entry for each key here;
// en needs none, because shown() falls back to the key. stageNames also keeps stage names apart
// from this list.
const std::vector<std::string> PLAIN_KEYS = {
    // title menu
    "Play", "Options", "Quit",
    // options and erase data
    "Audio", "Music & SFX", "SFX Only", "None", "Language", "English", "Portuguese", "EnGRiSh", "Arrow Keys",
    "Game Pad", "Vibration", "Enabled", "Disabled", "Screen Mode", "Windowed", "Fullscreen", "Twitch",
    "ALL GOOD!", "Erase Game Data", "Back", "Yes, erase all game data.", "No!",
    // floor map, world overlay, loading
    "Continue Playing", "Leave to Main Menu", "Twitch Scoreboard", "Dungeon", "Factory", "Warehouse",
    "Library", "Chambers", "Secret Floor", "Loading",
    // floor nodes, HUD, stage screen, chat
    "Stairs", "Warp Door", "% to unlock", "VICTORY!", "Correction from", "New solution from",
    "lit up the room",
    // Twitch setup
    "Twitch Setup", "Enter your Twitch username to login", "Continue on web browser",
    "Waiting for token on the clipboard area", "Login failed", "Time out. Try again, please.",
    "Invalid Twitch username.", "Authentication failed. Invalid username and/or token.", "Try Again",
    "Cancel", "Connected to channel", "Quorvath is connected to your Twitch Channel!", "Login successful!",
    "Logout",
    // Twitch overlay and scoreboard
    "Twitch - Processing", "Getting a solution from viewer", "The solution will be executed shortly",
    "Streamer -vs.-\nViewers", "Stage", "Overall"};

const std::vector<Option> OPTIONS = {
    {"Audio", {"Music & SFX", "SFX Only", "None"}}, {"Arrow Keys", {"Enabled", "Disabled"}},
    {"Game Pad", {"Enabled", "Disabled"}},          {"Language", {"English", "Portuguese", "EnGRiSh"}},
    {"Vibration", {"Enabled", "Disabled"}},         {"Screen Mode", {"Windowed", "Fullscreen"}},
};

// Entry i is the name of stage 1-1-(i + 1), so the order matters, and the names must match the
// tables letter for letter.
const std::vector<std::pair<std::string, std::vector<std::string>>> FIRST_FLOOR = {
    {"en",
     {"First Steps", "Glimmer", "Heavy Pottery", "Hold the Gate", "The Lever Room", "Mind the Floor",
      "Lock and Key", "The Way Down"}},
    {"pt",
     {"Primeiros Passos", "Brilho", "Cerâmica Pesada", "Segure o Portão", "A Sala da Alavanca",
      "Cuidado com o Chão", "Chave e Fechadura", "O Caminho Para Baixo"}},
    {"qz",
     {"Furst Stepz!", "Glimmur", "Hevvy Pottry", "Hold Teh Gait", "Teh Levur Rum", "Mind Teh Flor",
      "Lok an Kee", "Teh Wai Doun"}},
};

namespace {

const std::vector<std::string> WORLD_NAMES = {"Dungeon", "Factory", "Warehouse", "Library", "Chambers"};
const std::vector<std::string> FLOOR_LETTERS = {"A", "B", "C", "D", "E"};
// Strings and not single characters, because § takes more than one byte in UTF-8; hasMarkup
// searches for the whole sequence.
const std::string MARKUP_CHARACTERS[] = {"_", "$", "*", "#", "§"};
// Windows at which a conversation line must fit its box.
const std::pair<int, int> WINDOWS[] = {{160, 144}, {1280, 720}, {1024, 768}};

void fault(Findings& out, const std::string& lang, const std::string& key, const std::string& text,
           const std::string& what) {
  out.push_back(lang + " " + key + ": \"" + text + "\": " + what);
}

double width(const Content& c, const std::string& text) { return c.font->width(text); }

bool hasMarkup(const std::string& text) {
  for (const auto& m : MARKUP_CHARACTERS)
    if (text.find(m) != std::string::npos) return true;
  return false;
}

// The rich-text letters of a markup text, as the text draws them.
std::vector<richtext::Letter> lettersOf(const std::string& markup) {
  return richtext::newText(markup)->letters;
}

// Widths of the words of a markup text (letters between spaces and newlines).
std::vector<std::pair<std::string, double>> wordsOf(const std::string& markup) {
  // Starts with one empty word, to which letters are added. A space or newline opens a new word
  // just when the current one has letters, so runs of spaces leave no empty words, and an empty
  // last word is dropped: "a  b " gives a and b.
  std::vector<std::pair<std::string, double>> words(1);
  for (const auto& l : lettersOf(markup)) {
    if (l.l == " " || l.l == "\n") {
      if (!words.back().first.empty()) words.emplace_back();
      continue;
    }
    words.back().first += l.l;
    words.back().second += l.getWidth();
  }
  if (words.back().first.empty()) words.pop_back();
  return words;
}

// Calls f with a conversation's whole list of lines, not line by line. A conversation with levels
// gets one call per level, under an id that ends in "level 2" for the second, so callers need not
// know about the two forms.
void forEachConversationLine(const Content& c,
                             const std::function<void(const std::string& lang, const std::string& id,
                                                      const ConversationLines& lines)>& f) {
  for (const auto& [lang, t] : c.tables())
    for (const auto& [id, conv] : t->conversations) {
      if (const auto* lines = std::get_if<ConversationLines>(&conv)) {
        f(lang, id, *lines);
      } else {
        const auto& levels = std::get<std::vector<ConversationLines>>(conv);
        for (size_t i = 0; i < levels.size(); ++i)
          f(lang, id + " level " + std::to_string(i + 1), levels[i]);
      }
    }
}

// Every markup text of a table, named by where it sits.
std::vector<std::pair<std::string, std::string>> markupTexts(const StringTable& t) {
  std::vector<std::pair<std::string, std::string>> out;
  for (size_t i = 0; i < t.intro.size(); ++i)
    out.push_back({"intro " + std::to_string(i + 1), t.intro[i]});
  for (size_t i = 0; i < t.credits.size(); ++i)
    out.push_back({"credits " + std::to_string(i + 1), t.credits[i]});
  for (size_t i = 0; i < t.twitchmessages.size(); ++i)
    out.push_back({"twitchmessages " + std::to_string(i + 1), t.twitchmessages[i]});
  // The one entry of texts that is treated as markup. plainTexts leaves it out, so font() reads it
  // in one of the two ways and not in both.
  if (auto it = t.texts.find("solution_statusbar_text"); it != t.texts.end())
    out.push_back({"solution_statusbar_text", it->second});
  // Action lines hold no text and are skipped, but they still count, so the number in the name is
  // the line's position in the table.
  auto addLines = [&](const std::string& id, const ConversationLines& lines) {
    for (size_t i = 0; i < lines.size(); ++i)
      if (const auto* s = std::get_if<std::string>(&lines[i]))
        out.push_back({"conversations " + id + " " + std::to_string(i + 1), *s});
  };
  for (const auto& [id, conv] : t.conversations) {
    if (const auto* lines = std::get_if<ConversationLines>(&conv)) {
      addLines(id, *lines);
    } else {
      const auto& levels = std::get<std::vector<ConversationLines>>(conv);
      for (size_t i = 0; i < levels.size(); ++i)
        addLines(id + " level " + std::to_string(i + 1), levels[i]);
    }
  }
  return out;
}

// Every plain text of a table, named by where it sits.
std::vector<std::pair<std::string, std::string>> plainTexts(const StringTable& t) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& [k, v] : t.texts)
    if (k != "solution_statusbar_text") out.push_back({"\"" + k + "\"", v});
  for (const auto& [k, v] : t.stagenames)
    out.push_back({"stagenames " + k, v});
  for (const auto* all : {&t.tutorials, &t.tutorialsmobile})
    for (const auto& [k, tut] : *all) {
      out.push_back({"tutorial " + k + " title", tut.title});
      for (size_t i = 0; i < tut.pages.size(); ++i)
        out.push_back({"tutorial " + k + " page " + std::to_string(i + 1), tut.pages[i].text});
    }
  return out;
}

// en is left out since its keys are its texts. The lookup goes to texts directly, as shown() would
// hide a missing entry behind the key.
void keys(const Content& c, Findings& out) {
  for (const auto& [lang, t] : c.tables()) {
    if (lang == "en") continue;
    for (const auto& key : PLAIN_KEYS) {
      auto it = t->texts.find(key);
      if (it == t->texts.end() || it->second.empty())
        fault(out, lang, "\"" + key + "\"", "", "missing or empty");
    }
  }
  // Rows that must read exactly so in pt. They also catch a table that has an entry for each key
  // but the wrong texts in it.
  const std::pair<std::string, std::string> telling[] = {
      {"Play", "Jogar"},
      {"Dungeon", "Masmorras"},
      {"Loading", "Carregando"},
      {"VICTORY!", "VITÓRIA!"},
      {"Quorvath is connected to your Twitch Channel!", "O Quorvath está conectado ao seu canal do Twitch!"}};
  for (const auto& [key, text] : telling)
    if (shown(c.pt, key) != text)
      fault(out, "pt", "\"" + key + "\"", shown(c.pt, key), "telling row must read " + text);
}

// Guards two texts that have to keep a fixed form: the status bar text must hold XYZ exactly once,
// and light must be one plain word.
void codeKeys(const Content& c, Findings& out) {
  for (const auto& [lang, t] : c.tables()) {
    const std::string status = shown(*t, "solution_statusbar_text");
    size_t count = 0;
    // Steps 3 characters on, the length of XYZ, so a match is not counted twice.
    for (size_t at = status.find("XYZ"); at != std::string::npos; at = status.find("XYZ", at + 3))
      ++count;
    if (count != 1)
      fault(out, lang, "solution_statusbar_text", status, "holds XYZ " + std::to_string(count) + " times");
    const std::string light = shown(*t, "light");
    const bool word = !light.empty() &&
                      std::all_of(light.begin(), light.end(), [](char ch) { return ch >= 'a' && ch <= 'z'; });
    // False for a word made up of w, a, s, d and c alone, and for an empty text: "was" fails,
    // while "light" passes at its first letter.
    const bool notMoves = light.find_first_not_of("wasdc") != std::string::npos;
    // Needed beside the tests above, because shown() answers with the key when the entry is
    // missing, and the key light itself passes the word rules.
    for (const char* key : {"solution_statusbar_text", "light"})
      if (!t->texts.count(key)) fault(out, lang, key, "", "missing");
    if (!word || !notMoves)
      fault(out, lang, "light", light,
            "must be one lower-case ASCII word with a letter other than w, a, s, d, c");
  }
}

// Compares addresses in both directions, so a missing and a surplus one are both found, then
// checks the names. A name exactly as wide as the limit still fits.
void stageNames(const Content& c, Findings& out) {
  const std::vector<std::string> expected = stageAddresses();
  const std::set<std::string> wanted(expected.begin(), expected.end());
  for (const auto& [lang, t] : c.tables()) {
    for (const auto& a : expected)
      if (!t->stagenames.count(a)) fault(out, lang, "stagenames " + a, "", "missing address");
    for (const auto& [a, name] : t->stagenames) {
      const std::string key = "stagenames " + a;
      if (!wanted.count(a)) fault(out, lang, key, name, "unexpected address");
      if (width(c, name) > tl::STAGE_NAME_WIDTH)
        fault(out, lang, key, name, "wider than " + std::to_string(int(tl::STAGE_NAME_WIDTH)));
      if (hasMarkup(name)) fault(out, lang, key, name, "holds a markup character");
      // A name must differ from the plain keys and from the keys of its own table's texts.
      if (std::find(PLAIN_KEYS.begin(), PLAIN_KEYS.end(), name) != PLAIN_KEYS.end() || t->texts.count(name))
        fault(out, lang, key, name, "equals a plain key");
    }
  }
  for (const auto& [lang, names] : FIRST_FLOOR) {
    const StringTable& t = lang == "pt" ? c.pt : lang == "qz" ? c.qz : c.en;
    for (size_t i = 0; i < names.size(); ++i) {
      const std::string a = "1-1-" + std::to_string(i + 1);
      // A missing stage gives an empty name, which differs from the wanted one and so is reported
      // too.
      auto it = t.stagenames.find(a);
      const std::string name = it == t.stagenames.end() ? "" : it->second;
      if (name != names[i]) fault(out, lang, "stagenames " + a, name, "first floor must read " + names[i]);
    }
  }
}

void pagesWithin(const Content&, Findings& out, const std::string& lang, const std::string& what,
                 const std::vector<std::string>& pages, double wrap, int maxLines, double advance) {
  for (size_t i = 0; i < pages.size(); ++i) {
    const int lines = richLines(pages[i], wrap, advance);
    if (lines > maxLines)
      fault(out, lang, what + " " + std::to_string(i + 1), pages[i],
            std::to_string(lines) + " lines at " + std::to_string(int(wrap)) + ", over " +
                std::to_string(maxLines));
  }
}

void credits(const Content& c, Findings& out) {
  for (const auto& [lang, t] : c.tables()) {
    if (t->credits.size() != 22)
      fault(out, lang, "credits", "", std::to_string(t->credits.size()) + " pages, not 22 pages");
    pagesWithin(c, out, lang, "credits", t->credits, tl::CREDITS_WRAP, tl::CREDITS_LINES,
                tl::CREDITS_LINE_ADVANCE);
  }
  // qz shares the credits of en, so the two lists must be equal page by page; pt is held to the
  // page count and the line limit alone.
  if (c.en.credits != c.qz.credits) fault(out, "qz", "credits", "", "en and qz must hold the same pages");
}

void intro(const Content& c, Findings& out) {
  for (const auto& [lang, t] : c.tables()) {
    if (t->intro.empty()) fault(out, lang, "intro", "", "needs at least one page");
    pagesWithin(c, out, lang, "intro", t->intro, tl::INTRO_WRAP, tl::INTRO_LINES, tl::INTRO_LINE_ADVANCE);
  }
}

void ticker(const Content& c, Findings& out) {
  for (const auto& [lang, t] : c.tables()) {
    const auto& m = t->twitchmessages;
    // Entries 0 and 5 are read directly below, so a shorter list is reported and skipped.
    if (m.size() < 6) {
      fault(out, lang, "twitchmessages", "", std::to_string(m.size()) + " entries, needs six or more");
      continue;
    }
    bool always = false;
    // Indexes 1, 2 and 6 are the entries 2, 3 and 7 of the message. Entry 7 is optional, since six
    // are enough, hence the size test.
    for (size_t i : {1, 2, 6})
      always |= i < m.size() && !m[i].empty();
    if (!always) fault(out, lang, "twitchmessages", "", "needs one always valid entry (2, 3 or 7)");
    // Tests for empty first, as back() needs a character. The count follows this text directly, so
    // the space or colon is what separates the two.
    if (m[0].empty() || (m[0].back() != ' ' && m[0].back() != ':'))
      fault(out, lang, "twitchmessages 1", m[0], "must end with a separator before the count");
    const std::string light = shown(*t, "light");
    if (m[5].find(light) == std::string::npos)
      fault(out, lang, "twitchmessages 6", m[5], "must hold the light word " + light);
    for (size_t i = 0; i < m.size(); ++i) {
      // The first entry is completed by a number, so it is measured with a four-digit count behind
      // it.
      const std::string text = i == 0 ? m[i] + "9999" : m[i];
      const double w = richtext::newText(text)->getWidth(true);
      if (w > tl::TICKER_WIDTH)
        fault(out, lang, "twitchmessages " + std::to_string(i + 1), text,
              "wider than " + std::to_string(int(tl::TICKER_WIDTH)));
    }
  }
}

// Measures plain text on one line; a width equal to the limit passes. The limit is cut to a whole
// number for the report, not for the comparison.
void within(const Content& c, Findings& out, const std::string& lang, const std::string& key,
            const std::string& text, double limit) {
  if (width(c, text) > limit) fault(out, lang, key, text, "wider than " + std::to_string(int(limit)));
}

// Measures texts as they are joined for show, not just as single entries, because a join can be
// too wide when its parts are not.
void menus(const Content& c, Findings& out) {
  for (const auto& [lang, t] : c.tables()) {
    // Structured bindings are captured by name for clang.
    auto s = [&, &t = t](const std::string& key) { return shown(*t, key); };
    for (const char* key :
         {"Play", "Options", "Quit", "Continue Playing", "Leave to Main Menu", "Twitch Scoreboard",
          "Yes, erase all game data.", "No!", "Erase Game Data", "Back"})
      within(c, out, lang, "\"" + std::string(key) + "\"", s(key), tl::MENU_TEXT_WIDTH);
    within(c, out, lang, "\"Erase Game Data\" title", s("Erase Game Data") + "?", tl::MENU_TEXT_WIDTH);
    within(c, out, lang, "\"Twitch\" (\"ALL GOOD!\")", s("Twitch") + " (" + s("ALL GOOD!") + ")",
           tl::MENU_TEXT_WIDTH);
    for (const auto& option : OPTIONS)
      for (const auto& value : option.values)
        within(c, out, lang, "\"" + option.name + "\" \"" + value + "\"", s(option.name) + ": " + s(value),
               tl::MENU_TEXT_WIDTH);
    // Tries 5 worlds with 5 letters, 25 titles such as Dungeon A, so the widest letter is covered.
    for (const auto& world : WORLD_NAMES)
      for (const auto& letter : FLOOR_LETTERS)
        within(c, out, lang, "\"" + world + "\" title", s(world) + " " + letter, tl::WORLD_TITLE_WIDTH);
    within(c, out, lang, "\"Secret Floor\"", s("Secret Floor"), tl::WORLD_TITLE_WIDTH);
    within(c, out, lang, "\"Stairs\"", s("Stairs"), tl::NODE_TEXT_WIDTH);
    within(c, out, lang, "\"Warp Door\"", s("Warp Door"), tl::NODE_TEXT_WIDTH);
    // The text starts with the percent sign, so this measures 100% to unlock, the form with the
    // longest percentage.
    within(c, out, lang, "\"% to unlock\"", "100" + s("% to unlock"), tl::NODE_TEXT_WIDTH);
    within(c, out, lang, "\"VICTORY!\"", s("VICTORY!"), tl::VICTORY_WIDTH);
    within(c, out, lang, "\"Stage\"", s("Stage"), tl::SCOREBOARD_TAB_WIDTH);
    within(c, out, lang, "\"Overall\"", s("Overall"), tl::SCOREBOARD_TAB_WIDTH);
  }
}

// The number is put straight in front of this text, so the sign has to come from the text.
void joins(const Content& c, Findings& out) {
  for (const auto& [lang, t] : c.tables()) {
    const std::string text = shown(*t, "% to unlock");
    if (text.empty() || text[0] != '%') fault(out, lang, "\"% to unlock\"", text, "must start with %");
  }
}

// The conversation box's own layout for a window of w by h at its scale.
ConversationLayout conversationBox(const Content& c, int w, int h, int lines) {
  // Passes the scale for the window and the font's height on to conversationLayout; lines is the
  // number of text lines to place.
  return conversationLayout(w, h, GET_S(w, h), lines, c.font->height());
}

void conversations(const Content& c, Findings& out) {
  // Becomes the smallest wrap width over the listed windows; a word that fits this one fits the
  // others as well. The start value is larger than a real wrap width, so the first window replaces
  // it.
  double narrowest = 1e9;
  for (auto [w, h] : WINDOWS)
    narrowest = std::min(narrowest, conversationBox(c, w, h, 1).wrap);
  forEachConversationLine(
      c, [&](const std::string& lang, const std::string& id, const ConversationLines& lines) {
        const std::string key = "conversations " + id;
        if (lines.empty()) {
          fault(out, lang, key, "", "is empty");
          return;
        }
        // back() is valid because an empty list has returned above. An action may stand between
        // texts, but a text must close the conversation.
        if (std::holds_alternative<ConversationAction>(lines.back()))
          fault(out, lang, key, "", "ends with an action line");
        for (size_t i = 0; i < lines.size(); ++i) {
          const auto* text = std::get_if<std::string>(&lines[i]);
          if (!text) continue;
          const std::string where = key + " " + std::to_string(i + 1);
          for (auto [w, h] : WINDOWS) {
            // Works in two steps: a one-line layout gives the wrap width and line spacing, which
            // decide the number of lines n; the layout for n lines then tells whether the last one
            // is still inside.
            const ConversationLayout one = conversationBox(c, w, h, 1);
            const int n = richLines(*text, one.wrap, one.lineSpacing);
            if (!conversationBox(c, w, h, n).lastLineInside())
              fault(out, lang, where, *text,
                    "runs out of the box at " + std::to_string(w) + "x" + std::to_string(h) + " (" +
                        std::to_string(n) + " lines)");
          }
          // Checked on its own, since the number of lines does not show that a word is wider than
          // the box.
          for (const auto& [word, wordWidth] : wordsOf(*text))
            if (wordWidth > narrowest)
              fault(out, lang, where, *text, "the word " + word + " is wider than the box");
        }
      });
}

// Any name other than tutorials gives the touch table. sheetsOf follows the same rule, so records
// and sheets stay paired.
const std::map<std::string, localization::Tutorial, std::less<>>& tutorialTable(const StringTable& t,
                                                                                const std::string& which) {
  return which == "tutorials" ? t.tutorials : t.tutorialsmobile;
}

// The sheets a table's records are shown with.
const Sheets& sheetsOf(const Content& c, const std::string& which) {
  return which == "tutorials" ? c.defaultSheets : c.touchSheets;
}

const char* const TUTORIAL_TABLES[] = {"tutorials", "tutorialsmobile"};

std::string framesText(const anim::Columns& cols) {
  std::string shown = cols.describe();
  // fault puts this text in quotes, so quotes inside it are removed.
  std::erase(shown, '"');
  return shown;
}

// What must read the same in every language: the sheet is one picture for
// all three, and the flag and achievement are the game's, not the text's.
std::vector<std::pair<std::string, std::string>> tutorialShape(const localization::Tutorial& t) {
  // These rows are fixed in number and order, and the page count comes before the pages. Tutorials
  // with 2 and 3 pages thus differ at the second row at the latest, and tutorialsAgree does not go
  // on to report a page that one of them lacks.
  std::vector<std::pair<std::string, std::string>> shape = {
      {"frames", std::to_string(t.frames)},
      {"page count", std::to_string(t.pages.size())},
      {"static", t.staticFrames ? framesText(t.staticFrames->frames) : "none"},
      {"activated", t.activated ? "true" : "false"},
      {"achievement", t.achievement.value_or("none")}};
  for (size_t i = 0; i < t.pages.size(); ++i)
    shape.push_back({"page " + std::to_string(i + 1) + " frames", framesText(t.pages[i].frames)});
  return shape;
}

void tutorialSheetsPaired(const Content& c, Findings& out) {
  // Union of both folders: a sheet that exists for desktop or touch needs a record in both tables
  // of each language. The loop over records asks the other way round, and there a record must have
  // a sheet of its own kind.
  std::set<std::string> sheets;
  for (const auto* all : {&c.defaultSheets, &c.touchSheets})
    for (const auto& [name, size] : *all)
      sheets.insert(name);
  for (const auto& [lang, t] : c.tables())
    for (const std::string which : TUTORIAL_TABLES) {
      const auto& records = tutorialTable(*t, which);
      for (const auto& sheet : sheets)
        if (!records.count(sheet))
          fault(out, lang, which + " " + sheet, "", "no tutorial record for the sheet");
      const Sheets& own = sheetsOf(c, which);
      for (const auto& [key, tut] : records) {
        auto sheet = own.find(key);
        if (sheet == own.end()) {
          fault(out, lang, which + " " + key, "",
                std::string("no ") + (which == "tutorials" ? "default" : "touch") + " sheet for the record");
          continue;
        }
        const auto [w, h] = sheet->second;
        // Frames below 1 are tested first, which keeps the remainder from dividing by 0. A sheet
        // 480 wide with 4 frames passes, giving frames of 120; with 7 frames it does not, as 4
        // pixels are left over.
        if (tut.frames < 1 || w % tut.frames != 0) {
          fault(out, lang, which + " " + key, "",
                "sheet width " + std::to_string(w) + " is not a whole multiple of " +
                    std::to_string(tut.frames) + " frames");
          continue;
        }
        const int fw = w / tut.frames;
        if (fw > int(Tutorials::BOX_W) || h > int(Tutorials::BOX_H))
          fault(out, lang, which + " " + key, "",
                "frame " + std::to_string(fw) + "x" + std::to_string(h) + " does not fit the " +
                    std::to_string(Tutorials::BOX_W) + "x" + std::to_string(Tutorials::BOX_H) + " box");
      }
    }
}

void tutorialsAgree(const Content& c, Findings& out) {
  for (const std::string which : TUTORIAL_TABLES) {
    const auto& english = tutorialTable(c.en, which);
    for (const auto& [lang, t] : c.tables()) {
      if (lang == "en") continue;
      const auto& records = tutorialTable(*t, which);
      for (const auto& [key, tut] : english) {
        auto it = records.find(key);
        if (it == records.end()) {
          fault(out, lang, which + " " + key, "", "missing, while en has it");
          continue;
        }
        // Compares the shapes row by row and stops at the first difference, so a record gives at
        // most one finding here per language and table. The reported value is this language's; the
        // row of en stands in when there is none.
        const auto want = tutorialShape(tut), got = tutorialShape(it->second);
        for (size_t i = 0; i < std::max(want.size(), got.size()); ++i)
          if (i >= want.size() || i >= got.size() || want[i] != got[i]) {
            const auto& field = i < got.size() ? got[i] : want[i];
            fault(out, lang, which + " " + key, field.second, "disagrees with en on " + field.first);
            break;
          }
      }
      for (const auto& [key, tut] : records)
        if (!english.count(key)) fault(out, lang, which + " " + key, "", "en has no such record");
    }
  }
  // The desktop and the phone open a tutorial alike and award alike.
  for (const auto& [lang, t] : c.tables())
    for (const auto& [key, phone] : t->tutorialsmobile) {
      // A key that only the touch table has is passed over here; the two records are compared
      // where both exist.
      auto desk = t->tutorials.find(key);
      if (desk == t->tutorials.end()) continue;
      if (desk->second.activated != phone.activated)
        fault(out, lang, "tutorialsmobile " + key, "", "disagrees with tutorials on activated");
      if (desk->second.achievement != phone.achievement)
        fault(out, lang, "tutorialsmobile " + key, phone.achievement.value_or(""),
              "disagrees with tutorials on achievement");
    }
}

// An activated panel opens only after its stage's character has talked.
void activatedTutorialsHaveACharacter(const Content& c, Findings& out) {
  // The key is looked up as a stage address, so an activated record under a key that is no
  // address, such as pan, is reported too.
  for (const auto& [lang, t] : c.tables())
    for (const std::string which : TUTORIAL_TABLES)
      for (const auto& [key, tut] : tutorialTable(*t, which))
        if (tut.activated && !c.stagesWithCharacter.count(key))
          fault(out, lang, which + " " + key, "",
                "activated, but no stage map of that address holds a character");
}

void tutorials(const Content& c, Findings& out) {
  tutorialSheetsPaired(c, out);
  tutorialsAgree(c, out);
  activatedTutorialsHaveACharacter(c, out);
  for (const auto& [lang, t] : c.tables()) {
    for (const std::string which : TUTORIAL_TABLES) {
      for (const auto& [key, tut] : tutorialTable(*t, which)) {
        const std::string where = which + " " + key;
        auto frames = [&, &lang = lang, &tut = tut](const std::string& what, const anim::Columns& cols,
                                                    const localization::FrameSeconds& seconds) {
          const std::string shownCols = framesText(cols);
          std::vector<int> columns;
          try {
            // expand may throw on a frame list. The exception becomes a finding, and the remaining
            // tests are skipped as there are no columns to test.
            columns = cols.expand();
          } catch (const std::exception& e) {
            fault(out, lang, where + " " + what, shownCols, e.what());
            return;
          }
          // Columns count from 1, so with 4 frames the range is 1 to 4 and 0 is out.
          for (int col : columns)
            if (col < 1 || col > tut.frames)
              fault(out, lang, where + " " + what, shownCols,
                    "frame " + std::to_string(col) + " outside 1 to " + std::to_string(tut.frames));
          // Seconds given as a list need one entry per expanded frame: 3 values for columns 1 to 4
          // are reported as 3 seconds for 4 frames. Seconds in another form have no length to
          // compare.
          if (const auto* list = std::get_if<std::vector<double>>(&seconds);
              list && list->size() != columns.size())
            fault(out, lang, where + " " + what, shownCols,
                  std::to_string(list->size()) + " seconds for " + std::to_string(columns.size()) +
                      " frames");
        };
        if (tut.staticFrames) frames("static", tut.staticFrames->frames, tut.staticFrames->seconds);
        for (size_t i = 0; i < tut.pages.size(); ++i) {
          const auto& page = tut.pages[i];
          const std::string p = "page " + std::to_string(i + 1);
          frames(p, page.frames, page.seconds);
          // Pages and titles are plain text, so they are wrapped by the font and not by richLines.
          const size_t lines = c.font->wrap(page.text, float(tl::TUTORIAL_PAGE_WRAP)).lines.size();
          if (lines > size_t(tl::TUTORIAL_PAGE_LINES))
            fault(out, lang, where + " " + p, page.text, std::to_string(lines) + " lines at 120, over 3");
        }
        if (c.font->wrap(tut.title, float(tl::TUTORIAL_TITLE_WIDTH)).lines.size() > 1)
          fault(out, lang, where + " title", tut.title, "more than one line at 130");
      }
    }
  }
}

void markup(const Content& c, Findings& out) {
  for (const auto& [lang, t] : c.tables()) {
    // Reads the text to its end and asks whether the markup state there is clear, so an effect
    // that was opened but not closed is found.
    for (const auto& [where, text] : markupTexts(*t))
      if (!richtext::MarkupState::after(text).clear())
        fault(out, lang, where, text, "leaves an effect, literal mode or a # open at its end");
    std::vector<std::string> joined = {"Correction from", "New solution from", "lit up the room"};
    joined.insert(joined.end(), WORLD_NAMES.begin(), WORLD_NAMES.end());
    for (const auto& key : joined)
      if (hasMarkup(shown(*t, key)))
        fault(out, lang, "\"" + key + "\"", shown(*t, key), "holds a markup character");
    for (const auto& [a, name] : t->stagenames)
      if (hasMarkup(name)) fault(out, lang, "stagenames " + a, name, "holds a markup character");
  }
}

void font(const Content& c, Findings& out) {
  const auto& glyphs = c.font->bitmapFont().glyphs;
  // Reports the first bad character of a text and leaves the rest, so a text gives at most one
  // finding. A newline needs no glyph; broken UTF-8 counts as bad whatever its code.
  auto check = [&](const std::string& lang, const std::string& where, const std::string& text,
                   const std::vector<std::pair<char32_t, bool>>& codes) {
    for (auto [code, valid] : codes) {
      if (code == U'\n') continue;
      if (!valid || !glyphs.count(code)) {
        fault(out, lang, where, text, "has a character without a glyph of its own");
        return;
      }
    }
  };
  for (const auto& [lang, t] : c.tables()) {
    for (const auto& [where, text] : plainTexts(*t)) {
      std::vector<std::pair<char32_t, bool>> codes;
      // Plain text is decoded from its bytes, whereas markup below is read from its letters, so
      // what is checked there is what gets drawn.
      util::utf8ForEach(text, [&](const util::Utf8Char& ch, size_t) {
        codes.push_back({ch.code, ch.valid});
      });
      check(lang, where, text, codes);
    }
    for (const auto& [where, text] : markupTexts(*t)) {
      std::vector<std::pair<char32_t, bool>> codes;
      for (const auto& l : lettersOf(text))
        codes.push_back({l.code, util::utf8Decode(l.l, 0).valid});
      check(lang, where, text, codes);
    }
  }
}

} // namespace

// Lists the stages floor by floor: 8 on the first, 9 on each of the next nine floors and 6 on the
// last, which is 8 + 81 + 6 = 95.
std::vector<std::string> stageAddresses() {
  std::vector<std::string> out;
  auto floor = [&](int world, int f, int stages) {
    for (int s = 1; s <= stages; ++s)
      out.push_back(stageAddress(world, FloorKey{f}, s));
  };
  floor(1, 1, 8);
  for (auto [w, f] : {std::pair{1, 2}, {2, 1}, {2, 2}, {3, 1}, {3, 2}, {4, 1}, {4, 2}, {5, 1}, {5, 2}})
    floor(w, f, 9);
  floor(5, 3, 6);
  return out;
}

// The fallback lets en do without an entry, but it also makes a missing translation look like the
// key, so a test for presence has to look in texts itself.
std::string shown(const StringTable& t, const std::string& key) {
  auto it = t.texts.find(key);
  return it == t.texts.end() ? key : it->second;
}

int richLines(const std::string& markup, double wrap, double advance) {
  auto t = richtext::newText(markup);
  // Width and spacing have to be set before arrange, which lays out the lines that are counted
  // here.
  t->width = wrap;
  t->spacing.y = advance;
  t->arrange();
  return t->lines;
}

Sheets tutorialSheetsIn(const std::string& spritesFolder, const std::string& kind) {
  Sheets sheets;
  const std::filesystem::path dir = std::filesystem::path(spritesFolder) / "tutorials" / kind;
  if (!std::filesystem::is_directory(dir)) return sheets;
  // Rooted at the sprites folder, so the images are loaded by a path that starts at tutorials/ and
  // not by the path of the directory entry.
  platform::AssetTree tree(spritesFolder);
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    if (e.path().extension() != ".png") continue;
    // Sheets are named as their save flag, records by the address or key.
    std::string stem = e.path().stem().string();
    if (stem.starts_with(saveflag::TUTORIAL_PREFIX)) stem.erase(0, saveflag::TUTORIAL_PREFIX.size());
    auto img = platform::gfx::Image::load(tree, "tutorials/" + kind + "/" + e.path().filename().string());
    sheets[stem] = img.ok() ? Sheet{img.value->width(), img.value->height()} : Sheet{};
  }
  return sheets;
}

std::set<std::string> stagesWithCharacterIn(const std::string& worldsFolder) {
  std::set<std::string> out;
  namespace fs = std::filesystem;
  const fs::path root(worldsFolder);
  if (!fs::is_directory(root)) return out;
  tmx::FolderSource src(root.string());
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const fs::path& file = it->path();
    const std::string stem = file.stem().string();
    if (file.extension() != ".tmx" || !stem.starts_with("map")) continue;
    const fs::path rel = file.lexically_relative(root);
    auto parts = std::vector<fs::path>(rel.begin(), rel.end());
    // World folder, floor folder and file: maps at another depth have no address and are skipped.
    if (parts.size() != 3) continue;
    tmx::LoadResult r = tmx::load(src, rel.generic_string());
    // A map that does not load or has no Events layer adds no address.
    const tmx::Layer* events = r.ok() ? r.map->layer("Events") : nullptr;
    if (!events) continue;
    bool character = false;
    events->forEachTile([&](int, int, const tmx::Tile& t) {
      if (const auto* v = t.properties().get("conversation"); v && tmx::isPresent(*v)) character = true;
    });
    // map3.tmx and map3_complete.tmx are the same stage.
    std::string number = stem.substr(3);
    // map3_complete leaves 3_complete once map is cut off, and 3 up to the underscore; without
    // one, find gives npos and the whole rest is kept. In folder 2/1 both files give 2-1-3, which
    // the set holds once.
    number = number.substr(0, number.find('_'));
    if (character) out.insert(parts[0].string() + "-" + parts[1].string() + "-" + number);
  }
  return out;
}

Content shipped() {
  Content c{localization::enUs(), localization::ptBr(), localization::engrishUs(), nullptr, {}, {}, {}};
  platform::AssetTree assets(QUORVATH_SOURCE_DIR);
  // makeFonts must run before Fonts.regular is read. When its result is not empty the font stays
  // null, so a caller has to test c.font before running checks that measure.
  if (makeFonts(assets).empty()) c.font = Fonts.regular;
  const std::string root = QUORVATH_SOURCE_DIR;
  c.defaultSheets = tutorialSheetsIn(root + "/assets/sprites", "default");
  c.touchSheets = tutorialSheetsIn(root + "/assets/sprites", "touch");
  c.stagesWithCharacter = stagesWithCharacterIn(root + "/assets/worlds");
  return c;
}

const std::vector<Check>& checks() {
  // Built on the first call and then shared. The order here is also the order of the findings from
  // runAll.
  static const std::vector<Check> all = {
      {"keys", keys},
      {"code keys", codeKeys},
      {"stage names", stageNames},
      {"credits", credits},
      {"intro", intro},
      {"ticker", ticker},
      {"menus and labels", menus},
      {"joins", joins},
      {"conversations", conversations},
      {"tutorials", tutorials},
      {"markup", markup},
      {"font", font},
  };
  return all;
}

Findings runAll(const Content& c) {
  Findings out;
  for (const auto& check : checks())
    check.run(c, out);
  return out;
}

} // namespace content

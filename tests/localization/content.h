// The checks that keep the string tables complete and every text within the
// room its screen gives it. They measure with the shipped font, the labels'
// own wrap and the rich-text layout, never a copy of either.
#pragma once

#include "localization/stringtable.h"
#include "platform/gfx.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace content {

// Every interface text the screens look up with STR.
extern const std::vector<std::string> PLAIN_KEYS;

// An option of the options screen: its name and every value's shown name.
struct Option {
  std::string name;
  std::vector<std::string> values;
};
extern const std::vector<Option> OPTIONS;

// The first floor's names, by language, stages 1 to 8.
extern const std::vector<std::pair<std::string, std::vector<std::string>>> FIRST_FLOOR;

// The 95 named stage addresses.
std::vector<std::string> stageAddresses();

// A tutorial sheet's size in pixels.
struct Sheet {
  int w = 0, h = 0;
};
using Sheets = std::map<std::string, Sheet>; // by record key, as "1-1-2" or "pan"

// What the checks read: the three tables (copies, so a fixture may change
// one), the font, the tutorial sheets that exist, desktop and touch, and the
// stages whose maps hold a character.
struct Content {
  localization::StringTable en, pt, qz;
  std::shared_ptr<const platform::gfx::Font> font;
  Sheets defaultSheets, touchSheets;
  std::set<std::string> stagesWithCharacter; // addresses, as "2-1-3"

  std::vector<std::pair<std::string, const localization::StringTable*>> tables() const {
    return {{"en", &en}, {"pt", &pt}, {"qz", &qz}};
  }
  localization::StringTable& table(const std::string& lang) {
    return lang == "pt" ? pt : lang == "qz" ? qz : en;
  }
};

// The shipped tables, the font of the source tree (also made the rich
// text's font), its tutorial sheets and its stage maps.
Content shipped();

// The tutorial sheets of a sprites folder's tutorials/default or
// tutorials/touch ("default" or "touch").
Sheets tutorialSheetsIn(const std::string& spritesFolder, const std::string& kind);
// The stage addresses whose maps under a worlds folder hold a character.
std::set<std::string> stagesWithCharacterIn(const std::string& worldsFolder);

// A text as a language shows it: the table's entry, or the key.
std::string shown(const localization::StringTable& t, const std::string& key);

// Each failure reads "<table> <key>: \"<text>\": <what is wrong>".
using Findings = std::vector<std::string>;
struct Check {
  std::string name;
  std::function<void(const Content&, Findings&)> run;
};
const std::vector<Check>& checks();
Findings runAll(const Content& c);

// Rich-text lines of a markup text wrapped at width with a line advance.
int richLines(const std::string& markup, double width, double advance);

} // namespace content

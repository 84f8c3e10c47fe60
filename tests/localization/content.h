// The checks that keep the string tables complete and every text within the
// room its screen gives it. They measure with the shipped font, the labels'
// own wrap and the rich-text layout, never a copy of either.
#pragma once

#include "localization/stringtable.h"
#include "platform/gfx.h"

#include <functional>
#include <memory>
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

// What the checks read: the three tables (copies, so a fixture may change
// one), the font, and the tutorial sheets that exist.
struct Content {
  localization::StringTable en, pt, qz;
  std::shared_ptr<const platform::gfx::Font> font;
  std::vector<std::string> tutorialSheets; // names, as "1-1-2" or "pan"

  std::vector<std::pair<std::string, const localization::StringTable*>> tables() const {
    return {{"en", &en}, {"pt", &pt}, {"qz", &qz}};
  }
  localization::StringTable& table(const std::string& lang) {
    return lang == "pt" ? pt : lang == "qz" ? qz : en;
  }
};

// The shipped tables, the font of the source tree (also made the rich
// text's font) and its tutorial sheets.
Content shipped();

// The tutorial sheets under a sprites folder's tutorials/default and touch.
std::vector<std::string> tutorialSheetsIn(const std::string& spritesFolder);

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

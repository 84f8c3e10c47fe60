/*
 * Picks texts from one of three string tables by the language id in curr. Every accessor goes
 * through current() at the time of the call, so a successful set shows in the next lookup, while
 * pointers and references fetched earlier still lead into the former table. The tables are pointed
 * to, not copied.
 */
#include "locale.h"

#include "game.h"
#include "localization/en-us.h"
#include "localization/engrish-us.h"
#include "localization/pt-br.h"

using localization::StringTable;

LocaleTables Locale;

LocaleTables::LocaleTables()
    : LocaleTables(localization::enUs(), localization::ptBr(), localization::engrishUs()) {}

LocaleTables::LocaleTables(const StringTable& en, const StringTable& pt, const StringTable& qz)
    : en(&en), pt(&pt), qz(&qz) {}

const StringTable* LocaleTables::table(std::string_view id) const {
  if (id == "en") return en;
  if (id == "pt") return pt;
  if (id == "qz") return qz;
  return nullptr;
}

// The id is checked before curr is touched, so a refused one leaves the language as it was.
bool LocaleTables::set(std::string_view id) {
  if (!table(id)) return false;
  curr = std::string(id);
  return true;
}

// curr is public and can be given an id without a table, bypassing set; English then stands in.
const StringTable& LocaleTables::current() const {
  const StringTable* t = table(curr);
  return t ? *t : *en;
}

const std::vector<std::string>& LocaleTables::getIntro() const { return current().intro; }

const std::vector<std::string>& LocaleTables::getTwitchMessages() const { return current().twitchmessages; }

const std::vector<std::string>& LocaleTables::getCredits() const { return current().credits; }

const localization::ConversationLines* LocaleTables::getConversation(std::string_view name) const {
  const auto& all = current().conversations;
  auto it = all.find(name);
  if (it == all.end()) return nullptr;
  return std::get_if<localization::ConversationLines>(&it->second);
}

// Index 1 is element 0: of three levels, 1 to 3 answer and 0 or 4 give null. Testing index < 1
// first keeps a negative from becoming a huge size_t.
const localization::ConversationLines* LocaleTables::getConversation(std::string_view name, int index) const {
  const auto& all = current().conversations;
  auto it = all.find(name);
  if (it == all.end()) return nullptr;
  const auto* levels = std::get_if<std::vector<localization::ConversationLines>>(&it->second);
  if (!levels || index < 1 || size_t(index) > levels->size()) return nullptr;
  return &(*levels)[size_t(index - 1)];
}

// The device picks one table, and a key missing there is not sought in the other.
const localization::Tutorial* LocaleTables::getTutorialLines(std::string_view key) const {
  const auto& all = IS_MOBILE ? current().tutorialsmobile : current().tutorials;
  auto it = all.find(key);
  return it == all.end() ? nullptr : &it->second;
}

const localization::Tutorial* LocaleTables::getTutorialLines(int world, FloorKey floor, int stage) const {
  return getTutorialLines(stageAddress(world, floor, stage));
}

std::string LocaleTables::getStageName(int world, FloorKey floor, int stage) const {
  const auto& names = current().stagenames;
  auto it = names.find(stageAddress(world, floor, stage));
  return it == names.end() ? "?" : it->second;
}

std::string STR(std::string_view key) {
  const auto& texts = Locale.current().texts;
  auto it = texts.find(key);
  return it == texts.end() ? std::string(key) : it->second;
}

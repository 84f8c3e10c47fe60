// Every text the game shows goes through here: short interface texts
// through STR, the longer content through the accessors of Locale. English
// text is the key of the interface texts, so a text a table lacks shows in
// English.
#pragma once

#include "localization/stringtable.h"

#include <string>
#include <string_view>
#include <vector>

struct FloorKey;

class LocaleTables {
public:
  // The shipped tables.
  LocaleTables();
  // Tables of one's own (tests); they must outlive this.
  LocaleTables(const localization::StringTable& en, const localization::StringTable& pt,
               const localization::StringTable& qz);

  // "en" until the settings apply the saved or default language.
  std::string curr = "en";
  const localization::StringTable* en;
  const localization::StringTable* pt;
  const localization::StringTable* qz;

  // Makes id current; an id without a table answers false and changes nothing.
  bool set(std::string_view id);
  bool hasTable(std::string_view id) const { return table(id) != nullptr; }
  const localization::StringTable* table(std::string_view id) const;
  const localization::StringTable& current() const;

  // Each reads the language current at the call and answers the table's
  // own record; a missing entry gives nothing (an empty list or null).
  const std::vector<std::string>& getIntro() const;
  const std::vector<std::string>& getTwitchMessages() const;
  const std::vector<std::string>& getCredits() const;
  // A plain conversation's lines; null for a levelled or missing one.
  const localization::ConversationLines* getConversation(std::string_view name) const;
  // Level `index` (from 1) of a levelled conversation; null out of range.
  const localization::ConversationLines* getConversation(std::string_view name, int index) const;
  // From tutorialsmobile on phones, else tutorials.
  const localization::Tutorial* getTutorialLines(int world, FloorKey floor, int stage) const;
  const localization::Tutorial* getTutorialLines(std::string_view key) const;
  // "?" for a stage without a name.
  std::string getStageName(int world, FloorKey floor, int stage) const;
};

extern LocaleTables Locale;

// The current table's text for key, or key itself.
std::string STR(std::string_view key);

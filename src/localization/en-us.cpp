#include "localization/en-us.h"

namespace localization {

namespace {

StringTable build() {
  StringTable t;
  // English needs no plain keys: the key is the text.
  t.texts = {
      {"solution_statusbar_text", "Replaying the moves of XYZ"},
      {"light", "light"},
  };
  return t;
}

} // namespace

const StringTable& enUs() {
  static const StringTable table = build();
  return table;
}

} // namespace localization

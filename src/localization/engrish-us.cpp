#include "localization/engrish-us.h"

namespace localization {

namespace {

StringTable build() {
  StringTable t;
  t.texts = {
      {"solution_statusbar_text", "XYZ iz doin teh moovz!!"},
      {"light", "lite"},
  };
  return t;
}

} // namespace

const StringTable& engrishUs() {
  static const StringTable table = build();
  return table;
}

} // namespace localization

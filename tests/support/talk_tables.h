// Conversations for the tests of the cursor and the stage HUD's box, in a
// small English table of their own (Portuguese has none of them).
#pragma once

#include "localization/stringtable.h"

#include <string>

namespace talk {

// "three": a line, "facenpc", a line. "hero14": fourteen lines, "Line 1." to
// "Line 14.". "hopnpc" and "hophero": a line, "jumpnpc" or "jump", a line.
// "lastjumpnpc", "lastfacenpc", "lastjump": a line, then that action.
// "bossfight": one list a level, two levels. "empty": no lines.
// "four": one line of exactly four wrapped lines at the narrowest box.
// "hello": the characters' short talk, two lines.
localization::StringTable english();
localization::StringTable portuguese();

inline const std::string FOUR_LINES = "Four short rows of words fill the box right to its last line here.";

} // namespace talk

// The EnGRiSh, English with wording of its own string table.
#pragma once

#include "localization/stringtable.h"

namespace localization {

// Built on first use and never changed, so references into it hold for the
// whole run.
const StringTable& engrishUs();

} // namespace localization

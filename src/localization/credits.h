// The English credit pages, shown by the English and the EnGRiSh tables
// alike.
#pragma once

#include <string>
#include <vector>

namespace localization {

const std::vector<std::string>& englishCredits();

} // namespace localization

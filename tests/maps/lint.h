// The map lint: the rules every shipped stage map keeps, checked through the
// game's own map reader. Each finding reads "file: what is wrong".
#pragma once

#include "lib/tmx/map.h"
#include "locale.h"

#include <string>
#include <vector>

// `plain` is the plain map of a "_complete" variant, or null. Conversation
// ids must exist in every table of `tables` (the shipped ones when null).
std::vector<std::string> lintMap(const tmx::Map& map, const tmx::Map* plain = nullptr,
                                 const LocaleTables* tables = nullptr);

// Faults a player must know of (progress not saved, a broken install, no
// display): one line on stderr, "quorvath: <file or folder>: <reason>".
// The game keeps no log; this is the only thing it prints.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Prints the line unless this run already printed the same line. True when
// it printed.
bool reportFault(std::string_view subject, std::string_view reason);

// The system's words for an error number ("Permission denied").
std::string errorText(int code);

} // namespace platform

// Faults a player must know of (progress not saved, a broken install, no
// display): one line on stderr, "quorvath: <file or folder>: <reason>".
// The game keeps no log; this is the only thing it prints.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

// A file without which no screen can be drawn (the font, the start-up and
// default palettes, the shaders) is missing or malformed: start-up stops.
// The text reads "<path in the asset tree>: <what is wrong>".
class EssentialFileError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Prints the line unless this run already printed the same line. True when
// it printed.
bool reportFault(std::string_view subject, std::string_view reason);
// The same for a message that already reads "<file>: <reason>".
bool reportFault(std::string_view message);

// The system's words for an error number ("Permission denied").
std::string errorText(int code);

} // namespace platform

/*
 * Prints fault lines on stderr, each distinct line once per run, and turns error numbers into
 * words.
 */
#include "platform/fault.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

namespace platform {

bool reportFault(std::string_view subject, std::string_view reason) {
  std::string message(subject);
  message += ": ";
  message += reason;
  return reportFault(message);
}

bool reportFault(std::string_view message) {
  static std::mutex lock;
  static std::set<std::string, std::less<>> printed;
  std::string line = "quorvath: ";
  line += message;
  std::lock_guard hold(lock);
  // The insert is false for a line already printed; the lock is held until the flush, so threads
  // take turns.
  if (!printed.insert(line).second) return false;
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
  return true;
}

std::string errorText(int code) { return std::strerror(code); }

} // namespace platform

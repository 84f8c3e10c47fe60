#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {
Platform* current = nullptr;
}

Platform& get() {
  if (!current) {
    std::fputs("platform used before it was set\n", stderr);
    std::abort();
  }
  return *current;
}

void set(Platform* p) { current = p; }

bool isSet() { return current != nullptr; }

} // namespace platform

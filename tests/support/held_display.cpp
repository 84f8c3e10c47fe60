#include "gl_window.h"

#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace support {

bool holdDisplay() {
  // Never closed: the connection goes with the program.
  static Display* const held = [] {
    Display* d = nullptr;
    if (!std::getenv("DISPLAY")) return d;
    for (int tries = 0; tries < 100 && !(d = XOpenDisplay(nullptr)); ++tries)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return d;
  }();
  return held != nullptr;
}

} // namespace support

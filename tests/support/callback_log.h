// An app that writes every input callback it gets as one line: the name of
// the event, then its values, space-separated.
#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace support {

class CallbackLog : public platform::App {
public:
  std::vector<std::string> log;

  void onKeyPressed(const std::string& n, bool r) override { add("key", n, r); }
  void onKeyReleased(const std::string& n) override { add("keyup", n); }
  void onTextInput(const std::string& t) override { add("text", t); }
  void onMousePressed(double x, double y, int b) override { add("mouse", x, y, b); }
  void onMouseMoved(double x, double y, double dx, double dy, unsigned b) override {
    add("mousemove", x, y, dx, dy, b);
  }
  void onMouseReleased(double x, double y, int b) override { add("mouseup", x, y, b); }
  void onTouchPressed(int64_t id, double x, double y) override { add("touch", id, x, y); }
  void onTouchMoved(int64_t id, double x, double y) override { add("touchmove", id, x, y); }
  void onTouchReleased(int64_t id, double x, double y) override { add("touchup", id, x, y); }
  void onJoystickPressed(int j, int b) override { add("joy", j, b); }
  void onJoystickReleased(int j, int b) override { add("joyup", j, b); }
  void onGamepadPressed(int j, const std::string& b) override { add("pad", j, b); }
  void onGamepadReleased(int j, const std::string& b) override { add("padup", j, b); }

protected:
  template <typename... T> void add(const char* what, const T&... v) {
    std::ostringstream s;
    s << what;
    ((s << ' ' << v), ...);
    log.push_back(s.str());
  }
};

} // namespace support

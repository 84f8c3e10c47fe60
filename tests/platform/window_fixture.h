// Helpers for the window tests: a real SDL platform under the X server, a
// recording app, frame pumping, X screenshots and child programs.
#pragma once

#include "platform/gl/sdl_platform.h"
#include "temp_dir.h"

#include <SDL.h>

#include <array>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace wintest {

// Writes every callback as one line.
class Recorder : public platform::App {
public:
  std::vector<std::string> log;
  platform::WindowConfig config;
  std::function<void()> whileUpdating;

  void onStart() override { platform::get().openWindow(config); }
  void onUpdate(double dt) override {
    dts.push_back(dt);
    if (whileUpdating) whileUpdating();
  }
  void onResize(int w, int h) override { add("resize", w, h); }
  void onQuit() override { add("quit"); }
  void onKeyPressed(const std::string& n, bool r) override { add("key", n, r); }
  void onKeyReleased(const std::string& n) override { add("keyup", n); }
  void onTextInput(const std::string& t) override { add("text", t); }
  void onMousePressed(double x, double y, int b) override { add("mouse", x, y, b); }
  void onMouseReleased(double x, double y, int b) override { add("mouseup", x, y, b); }
  void onJoystickAdded(int j, bool g) override { add("joyadd", j, g); }
  void onJoystickRemoved(int j) override { add("joyremove", j); }
  void onJoystickPressed(int j, int b) override { add("joy", j, b); }
  void onJoystickReleased(int j, int b) override { add("joyup", j, b); }
  void onGamepadPressed(int j, const std::string& b) override { add("pad", j, b); }
  void onGamepadReleased(int j, const std::string& b) override { add("padup", j, b); }

  bool has(const std::string& line) const;
  std::vector<double> dts;

private:
  template <typename... T> void add(const char* what, const T&... v) {
    std::ostringstream s;
    s << what;
    ((s << ' ' << v), ...);
    log.push_back(s.str());
  }
};

// RGB pixels, top row first.
struct Shot {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  std::array<uint8_t, 3> at(int x, int y) const;
  size_t colours() const;
};

bool haveDisplay();
unsigned long x11Window(SDL_Window* w);
std::optional<Shot> grabWindow(unsigned long xid);
// Saved as <build>/screenshots/<name>.png.
void saveShot(const Shot& shot, const std::string& name);
void writePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba);
// Gives a keysym that the keyboard map lacks a spare keycode of its own
// while it lives, so xdotool types it without remapping on the fly (which
// races with the reader).
class SpareKey {
public:
  explicit SpareKey(unsigned long keysym);
  ~SpareKey();
  bool ok() const { return keycode_ != 0; }

private:
  int keycode_ = 0;
};

// Asks the window to close, as a window manager's close button does.
void sendCloseRequest(unsigned long xid);

// A shell command's standard output.
std::string capture(const std::string& command);
// A shell command run in the background; waitChild reaps it.
pid_t spawnShell(const std::string& command);
int waitChild(pid_t pid);

// A started platform with its own asset tree and save folder.
class Window {
public:
  Window();
  ~Window();
  // Starts the platform with the recorder, or with another app.
  bool start(platform::App* other = nullptr);
  // Frames until pred holds or seconds pass; whether it held.
  bool pumpUntil(const std::function<bool()>& pred, double seconds = 5);
  void pump(int frames);

  TempDir assets, save;
  Recorder app;
  std::optional<platform::gl::SdlPlatform> sdl;
};

} // namespace wintest

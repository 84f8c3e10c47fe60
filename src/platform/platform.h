// The platform layer: the only way game code reaches the window, input,
// files, system services and threads. Two back ends implement it: the SDL2 +
// OpenGL one (platform/gl) and a headless one (platform/headless) for tests.
//
// Every size and position the game receives is in drawable pixels. On a HiDPI
// screen the window's point size differs; the platform converts.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

namespace gfx {
class Graphics;
}
namespace audio {
class Audio;
}
class AssetTree;
class SaveFolder;

// What the game answers to. Every callback has a no-op default.
class App {
public:
  virtual ~App() = default;
  virtual void onStart() {}
  virtual void onUpdate(double /*dt*/) {}
  virtual void onDraw() {}
  virtual void onResize(int /*w*/, int /*h*/) {}
  virtual void onQuit() {}

  // Key names come from one table (platform/keys.h).
  virtual void onKeyPressed(const std::string& /*name*/, bool /*isRepeat*/) {}
  virtual void onKeyReleased(const std::string& /*name*/) {}
  virtual void onTextInput(const std::string& /*utf8*/) {}

  // Button 1 is the left mouse button. `buttons` is a bit set of the buttons
  // held, bit (n - 1) for button n.
  virtual void onMousePressed(double /*x*/, double /*y*/, int /*button*/) {}
  virtual void onMouseMoved(double /*x*/, double /*y*/, double /*dx*/, double /*dy*/, unsigned /*buttons*/) {}
  virtual void onMouseReleased(double /*x*/, double /*y*/, int /*button*/) {}

  // Finger ids never take 1 (the mouse is touch 1 in the game) nor the id of
  // another finger still down.
  virtual void onTouchPressed(int64_t /*id*/, double /*x*/, double /*y*/) {}
  virtual void onTouchMoved(int64_t /*id*/, double /*x*/, double /*y*/) {}
  virtual void onTouchReleased(int64_t /*id*/, double /*x*/, double /*y*/) {}

  // Joystick buttons count from 1. A gamepad also sends its buttons by name.
  virtual void onJoystickAdded(int /*joystick*/, bool /*isGamepad*/) {}
  virtual void onJoystickRemoved(int /*joystick*/) {}
  virtual void onJoystickPressed(int /*joystick*/, int /*button*/) {}
  virtual void onJoystickReleased(int /*joystick*/, int /*button*/) {}
  virtual void onGamepadPressed(int /*joystick*/, const std::string& /*button*/) {}
  virtual void onGamepadReleased(int /*joystick*/, const std::string& /*button*/) {}
};

struct WindowConfig {
  std::string title = "Quorvath";
  int width = 1280;
  int height = 720;
  bool resizable = true;
  bool fullscreen = false;
  std::string icon; // asset path of a PNG; empty or missing means no icon
};

// The first joystick as polled once a frame. Axes run -1..1, y down.
struct JoystickSnapshot {
  bool connected = false;
  bool isGamepad = false;
  bool dpadUp = false, dpadDown = false, dpadLeft = false, dpadRight = false;
  double leftX = 0, leftY = 0, rightX = 0, rightY = 0;
};

class Platform {
public:
  virtual ~Platform() = default;

  // Window and loop.
  virtual bool openWindow(const WindowConfig& config) = 0;
  virtual int drawableWidth() const = 0;
  virtual int drawableHeight() const = 0;
  virtual void requestQuit() = 0;

  // Input state.
  virtual bool isKeyDown(const std::string& name) const = 0;
  virtual JoystickSnapshot firstJoystick() const = 0;
  virtual void setCursorVisible(bool visible) = 0;
  virtual bool isCursorVisible() const = 0;

  // System services.
  virtual std::string osName() const = 0;
  virtual void setFullscreen(bool on) = 0;
  virtual bool isFullscreen() const = 0;
  virtual bool hasFocus() const = 0;
  virtual std::string clipboardText() const = 0;
  virtual void openURL(const std::string& url) = 0;

  // Services owned by the back end.
  virtual gfx::Graphics& graphics() = 0;
  virtual audio::Audio& audio() = 0;
  virtual AssetTree& assets() = 0;
  virtual SaveFolder& saveFolder() = 0;
};

// The process-wide platform, set once at start (tests set the headless one).
Platform& get();
void set(Platform* p);
bool isSet();

} // namespace platform

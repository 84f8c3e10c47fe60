// The platform layer: the only way game code reaches the window, input,
// files, system services and threads. Two back ends implement it: the SDL2 +
// OpenGL one (platform/gl) and a headless one (platform/headless) for tests.
//
// Every size and position the game receives is in drawable pixels. On a HiDPI
// screen the window's point size differs; the platform converts.
#pragma once

#include <cstdint>
#include <functional>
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

  // Key names come from one table (platform/gl/sdl_keys.cpp): lower-case
  // words such as "a", "7", "return", "left shift", "keypad 1", "f5". A key
  // outside the table sends nothing.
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
  virtual ~Platform();

  // Window and loop. openWindow is called from onStart; onResize fires for
  // each new drawable size after that, not for the opening one. Drawing
  // and audio back ends (below) are installed before the first frame.
  virtual bool openWindow(const WindowConfig& config) = 0;
  virtual int drawableWidth() const = 0;
  virtual int drawableHeight() const = 0;
  // Ends the run after this frame: onQuit is called once, then the loop stops.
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

  // Files; both are the real ones in every back end.
  virtual AssetTree& assets() = 0;
  virtual SaveFolder& saveFolder() = 0;

  // Drawing and audio come from their own modules and are installed here:
  // directly (installGraphics), or through a factory that openWindow calls
  // once the window and its GL context exist and are current. graphics() and
  // audio() abort when nothing is installed: that is a start-up bug.
  using GraphicsFactory = std::function<std::shared_ptr<gfx::Graphics>()>;
  void setGraphicsFactory(GraphicsFactory factory) { graphicsFactory_ = std::move(factory); }
  void installGraphics(std::shared_ptr<gfx::Graphics> g) { graphics_ = std::move(g); }
  void installAudio(std::shared_ptr<audio::Audio> a) { audio_ = std::move(a); }
  bool hasGraphics() const { return graphics_ != nullptr; }
  bool hasAudio() const { return audio_ != nullptr; }
  gfx::Graphics& graphics();
  audio::Audio& audio();
  // Runs after onDraw and before the frame is presented (the drawing layer
  // flushes what it has batched).
  void setBeforePresent(std::function<void()> hook) { beforePresent_ = std::move(hook); }

protected:
  // For back ends: build the graphics from the factory, if any and none yet.
  void makeGraphics();
  void runBeforePresent();
  // Drops drawing and audio first: they may hold GL or audio objects that
  // must go before the context and device close.
  void releaseBackEnds();

private:
  GraphicsFactory graphicsFactory_;
  std::function<void()> beforePresent_;
  std::shared_ptr<gfx::Graphics> graphics_;
  std::shared_ptr<audio::Audio> audio_;
};

// The process-wide platform, set once at start (tests set the headless one).
Platform& get();
void set(Platform* p);
bool isSet();

} // namespace platform

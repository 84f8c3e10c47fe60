// The platform with no window, for tests. A test drives it frame by frame:
// it injects events in the game's words, steps frames with a dt of its
// choice, and reads back what the game asked of the system. Files and workers
// are the real ones; drawing and audio back ends are installed by their own
// modules (Platform::installGraphics, installAudio).
#pragma once

#include "platform/files.h"
#include "platform/platform.h"

#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace platform::headless {

class HeadlessPlatform : public Platform {
public:
  // Assets from AssetTree's default base; the save folder at saveRoot (empty
  // means a folder that refuses every operation).
  explicit HeadlessPlatform(std::string saveRoot = "");
  HeadlessPlatform(AssetTree assets, SaveFolder save);
  ~HeadlessPlatform() override;

  // ---- The driver ----
  // Calls onStart (which opens the window, as the game's start does).
  void start(App& app);
  // One frame: every injected event to its callback, onUpdate(dt), onDraw,
  // then the present hook. False once the run has ended (quit delivered).
  bool step(double dt);
  // step(dt) n times or until the run ends; the frames stepped.
  int stepFrames(int n, double dt);
  bool running() const { return app_ != nullptr && !ended_; }

  // Injected events, delivered in order at the next step.
  void pressKey(const std::string& name, bool isRepeat = false);
  void releaseKey(const std::string& name);
  void typeText(const std::string& utf8);
  void pressMouse(double x, double y, int button = 1);
  void moveMouse(double x, double y, double dx, double dy, unsigned buttons = 0);
  void releaseMouse(double x, double y, int button = 1);
  void pressTouch(int64_t id, double x, double y);
  void moveTouch(int64_t id, double x, double y);
  void releaseTouch(int64_t id, double x, double y);
  void addJoystick(int joystick, bool isGamepad);
  void removeJoystick(int joystick);
  void pressJoystick(int joystick, int button);
  void releaseJoystick(int joystick, int button);
  void pressGamepad(int joystick, const std::string& button);
  void releaseGamepad(int joystick, const std::string& button);
  // The window's drawable size; onResize runs at delivery when it changed.
  void setDrawableSize(int w, int h);
  // Like closing the window or SIGTERM: onQuit at the next step.
  void sendQuit();

  // System state the test sets.
  void setJoystick(const JoystickSnapshot& s) { joystick_ = s; }
  void setOsName(std::string name) { osName_ = std::move(name); }
  void setFocus(bool focused) { focus_ = focused; }
  void setClipboard(std::string text) { clipboard_ = std::move(text); }

  // What the game did.
  bool windowOpened() const { return windowOpened_; }
  const WindowConfig& windowConfig() const { return config_; }
  const std::vector<std::string>& openedURLs() const { return urls_; }
  int quitRequests() const { return quitRequests_; }
  int framesStepped() const { return frames_; }

  // ---- Platform ----
  bool openWindow(const WindowConfig& config) override;
  int drawableWidth() const override { return width_; }
  int drawableHeight() const override { return height_; }
  void requestQuit() override;
  bool isKeyDown(const std::string& name) const override { return keysDown_.count(name) > 0; }
  JoystickSnapshot firstJoystick() const override { return joystick_; }
  void setCursorVisible(bool visible) override { cursorVisible_ = visible; }
  bool isCursorVisible() const override { return cursorVisible_; }
  std::string osName() const override { return osName_; }
  void setFullscreen(bool on) override { fullscreen_ = on; }
  bool isFullscreen() const override { return fullscreen_; }
  bool hasFocus() const override { return focus_; }
  std::string clipboardText() const override { return clipboard_; }
  void openURL(const std::string& url) override { urls_.push_back(url); }
  AssetTree& assets() override { return assets_; }
  SaveFolder& saveFolder() override { return save_; }

private:
  void post(std::function<void(App&)> event) { queue_.push_back(std::move(event)); }

  AssetTree assets_;
  SaveFolder save_;
  App* app_ = nullptr;
  std::deque<std::function<void(App&)>> queue_;
  std::set<std::string> keysDown_;
  JoystickSnapshot joystick_;
  WindowConfig config_;
  std::string osName_ = "Linux";
  std::string clipboard_;
  std::vector<std::string> urls_;
  int width_ = 0, height_ = 0;
  int quitRequests_ = 0;
  int frames_ = 0;
  bool windowOpened_ = false;
  bool cursorVisible_ = true;
  bool fullscreen_ = false;
  bool focus_ = true;
  bool quitPending_ = false;
  bool ended_ = false;
};

} // namespace platform::headless

// The real platform: SDL2 window with an OpenGL 3.3 core context (through
// libepoxy), its frame loop, input, system services and the real files.
#pragma once

#include "platform/files.h"
#include "platform/platform.h"

#include <memory>

struct SDL_Window;

namespace platform::gl {

class SdlPlatform : public Platform {
public:
  SdlPlatform();
  SdlPlatform(AssetTree assets, SaveFolder save);
  ~SdlPlatform() override;

  // start, then frames until the run ends. 0 after a quit; 1 when SDL, the
  // window or its GL context cannot be had (the message is on stderr).
  int run(App& app);
  // Starts SDL and calls onStart, which opens the window. False on failure.
  bool start(App& app);
  // One frame: pending events to their callbacks, onUpdate(dt), onDraw,
  // present. False once the quit has been delivered.
  bool frame();
  // Closes the drawing layer's frame and swaps, without events or pacing:
  // what a frame ends with, for the benchmarks' loops.
  void present();

  SDL_Window* window() const;
  bool hasVsync() const;

  // ---- Platform ----
  bool openWindow(const WindowConfig& config) override;
  int drawableWidth() const override;
  int drawableHeight() const override;
  void requestQuit() override;
  bool isKeyDown(const std::string& name) const override;
  JoystickSnapshot firstJoystick() const override;
  void setCursorVisible(bool visible) override;
  bool isCursorVisible() const override;
  std::string osName() const override;
  void setFullscreen(bool on) override;
  bool isFullscreen() const override;
  bool hasFocus() const override;
  std::string clipboardText() const override;
  void openURL(const std::string& url) override;
  AssetTree& assets() override { return assets_; }
  SaveFolder& saveFolder() override { return save_; }

private:
  struct Impl;
  void close();
  AssetTree assets_;
  SaveFolder save_;
  std::unique_ptr<Impl> impl_;
};

} // namespace platform::gl

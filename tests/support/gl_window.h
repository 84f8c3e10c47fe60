// Real SDL windows with the GL back end, shared by the window tests and the
// GL benchmarks.
#pragma once

#include "platform/gfx.h"
#include "platform/gl/sdl_platform.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class GraphicsPipeline;

namespace support {

// Xvfb starts over when its last client leaves, and a window opened while it
// does finds no display. Holding one connection for the rest of the program
// keeps the server up between one window's close and the next one's open;
// the first call waits out a start-over already under way (the last
// program's). False without a display.
bool holdDisplay();

// Opens a fixed-size window when the platform starts; `opened` says whether
// it did.
class WindowOpener : public platform::App {
public:
  WindowOpener(platform::Platform& p, int width, int height) : p_(p), width_(width), height_(height) {}
  void onStart() override;
  bool opened = false;

private:
  platform::Platform& p_;
  int width_, height_;
};

// A window of its own over an asset tree, drawn by the GL back end and set
// as the platform until it closes.
class OwnGLWindow {
public:
  OwnGLWindow(const std::string& assets, int width, int height);
  ~OwnGLWindow();
  OwnGLWindow(const OwnGLWindow&) = delete;
  OwnGLWindow& operator=(const OwnGLWindow&) = delete;

  bool opened() const { return opener_ && opener_->opened; }
  platform::gl::SdlPlatform& host() { return *host_; }

private:
  std::unique_ptr<platform::gl::SdlPlatform> host_;
  std::unique_ptr<WindowOpener> opener_;
};

// A window of its own over an asset tree with the game ready to draw a
// stage in it: a fresh shell sized to the window, the fonts, the render
// pipeline and every world's palette, save data bound to no folder, and the
// screenshots folder made. Closing drops the screen, pipeline, fonts and
// save data before the window goes.
class StageWindow {
public:
  StageWindow(const std::string& assets, int width, int height);
  ~StageWindow();
  StageWindow(const StageWindow&) = delete;
  StageWindow& operator=(const StageWindow&) = delete;

  // Why the window or the game is not ready; empty when both are.
  const std::string& error() const { return error_; }
  // A fresh game in the same window, so nothing of the last stage (a timer,
  // a screen) reaches the next; why it is not ready, or empty.
  const std::string& restart();

  platform::gl::SdlPlatform& host() { return window_.host(); }
  platform::gfx::Graphics& graphics() { return window_.host().graphics(); }
  GraphicsPipeline& pipeline() { return *pipeline_; }

private:
  void release();

  OwnGLWindow window_;
  int width_, height_;
  GraphicsPipeline* pipeline_ = nullptr;
  std::string error_;
};

// One window for the whole program, set as the platform, made on first use
// and closed at exit; the size and save folder of the first call hold. Null
// without a display or when the platform does not start.
platform::gl::SdlPlatform* sharedGLWindow(int width, int height, const std::string& saveFolder);

// The colour sprite tests clear the window to: no sheet uses it, so a clear
// pixel of a sprite reads back as exactly this.
inline constexpr platform::gfx::Rgba8 GROUND{40, 80, 120, 255};
void clearToGround(platform::gfx::Graphics& g);
// A sheet pixel as it reads back when drawn over the ground.
platform::gfx::Rgba8 overGround(const platform::gfx::Image& sheet, int x, int y);

// What a grey of the art reads back as through a palette image: column 0
// at the row the grey picks.
platform::gfx::Rgba8 paletteColour(const platform::gfx::Image& palette, double grey);
// Whether a read-back colour is the one wanted, each channel within
// `tolerance`; a failure names both.
testing::AssertionResult near(platform::gfx::Rgba8 got, platform::gfx::Rgba8 want, int tolerance = 2);

} // namespace support

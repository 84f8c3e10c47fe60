#include "gl_window.h"

#include "data.h"
#include "fonts.h"
#include "game.h"
#include "graphics.h"
#include "platform/files.h"
#include "platform/gl/gl_graphics.h"
#include "shell_fixture.h"
#include "startup.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace support {

void WindowOpener::onStart() {
  platform::WindowConfig config;
  config.width = width_;
  config.height = height_;
  config.resizable = false;
  opened = p_.openWindow(config);
}

OwnGLWindow::OwnGLWindow(const std::string& assets, int width, int height)
    : host_(std::make_unique<platform::gl::SdlPlatform>(platform::AssetTree(assets),
                                                        platform::SaveFolder(""))) {
  platform::gl::installGLGraphics(*host_);
  platform::set(host_.get());
  holdDisplay();
  opener_ = std::make_unique<WindowOpener>(*host_, width, height);
  if (!host_->start(*opener_)) opener_->opened = false;
}

OwnGLWindow::~OwnGLWindow() {
  host_.reset();
  platform::set(nullptr);
}

StageWindow::StageWindow(const std::string& assets, int width, int height)
    : window_(assets, width, height), width_(width), height_(height) {
  if (!window_.opened()) {
    error_ = "no window with GL 3.3 core";
    return;
  }
  restart();
}

StageWindow::~StageWindow() {
  if (window_.opened()) release();
}

const std::string& StageWindow::restart() {
  release();
  auto& p = window_.host();
  game.resize(width_, height_);
  error_ = makeFonts(p.assets());
  if (!error_.empty()) return error_;
  auto made = std::make_unique<GraphicsPipeline>(p.graphics(), p.assets(), width_, height_, game.s);
  pipeline_ = made.get();
  game.graphics = std::move(made);
  game.graphics->resize(width_, height_, game.s);
  loadStageWorlds();
  std::filesystem::create_directories(QUORVATH_BINARY_DIR "/screenshots");
  return error_;
}

void StageWindow::release() {
  game.screen.reset();
  game.graphics.reset();
  pipeline_ = nullptr;
  Fonts = {};
  resetShell();
  // Unbound, so a won stage writes nowhere and no progress reaches the next.
  Data = SaveData();
}

namespace {
platform::gl::SdlPlatform* shared = nullptr;
}

platform::gl::SdlPlatform* sharedGLWindow(int width, int height, const std::string& saveFolder) {
  static const bool started = [&] {
    if (!holdDisplay()) return false;
    auto* made = new platform::gl::SdlPlatform(platform::AssetTree(QUORVATH_SOURCE_DIR),
                                               platform::SaveFolder(saveFolder));
    platform::set(made);
    platform::gl::installGLGraphics(*made);
    static WindowOpener app(*made, width, height);
    if (!made->start(app)) return false;
    shared = made;
    std::atexit([] { delete shared; });
    return true;
  }();
  return started ? shared : nullptr;
}

void clearToGround(platform::gfx::Graphics& g) {
  g.clear({float(GROUND.r), float(GROUND.g), float(GROUND.b), 255});
}

platform::gfx::Rgba8 overGround(const platform::gfx::Image& sheet, int x, int y) {
  const platform::gfx::Rgba8 p = sheet.pixel(x, y);
  return p.a == 0 ? GROUND : platform::gfx::Rgba8{p.r, p.g, p.b, 255};
}

platform::gfx::Rgba8 paletteColour(const platform::gfx::Image& palette, double grey) {
  return palette.pixel(0, int(std::lround(grey / 255 * 127)));
}

testing::AssertionResult near(platform::gfx::Rgba8 got, platform::gfx::Rgba8 want, int tolerance) {
  if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
      std::abs(got.b - want.b) <= tolerance)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b)
                                     << "), want (" << int(want.r) << ", " << int(want.g) << ", "
                                     << int(want.b) << ")";
}

} // namespace support

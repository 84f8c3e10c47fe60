// The game's own start-up on the real window: about a second of frames of
// the first screen, read back from the window.
#include "fonts.h"
#include "platform/audio.h"
#include "platform/files.h"
#include "platform/gfx.h"
#include "platform/gl/gl_graphics.h"
#include "platform/gl/sdl_platform.h"
#include "startup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

// Forwards to the game and reads the picture back after a second of frames.
class Probe : public QuorvathApp {
public:
  using QuorvathApp::QuorvathApp;
  void onDraw() override {
    QuorvathApp::onDraw();
    if (++frames < 60) return;
    auto& g = platform::get().graphics();
    g.setTarget(nullptr);
    w = g.width();
    h = g.height();
    pixels = g.readPixels({0, 0, w, h});
    g.saveScreenshot(std::string(QUORVATH_BINARY_DIR) + "/shell_startscreen.png");
    platform::get().requestQuit();
  }
  int frames = 0;
  int w = 0, h = 0;
  platform::gfx::Pixels pixels;
};

TEST(ShellWindow, ShowsTheFirstScreen) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (run under xvfb-run)";
  setenv("QUORVATH_BASE", QUORVATH_SOURCE_DIR, 1);
  platform::gl::SdlPlatform sdl;
  platform::set(&sdl);
  platform::gl::installGLGraphics(sdl);
  int code = 0;
  Probe probe(defaultServices());
  code = sdl.run(probe);
  EXPECT_EQ(code, 0);
  ASSERT_TRUE(probe.started());
  EXPECT_EQ(probe.w, 1280);
  EXPECT_EQ(probe.h, 720);
  ASSERT_EQ(probe.pixels.width, 1280);

  auto at = [&](int x, int y) { return probe.pixels.at(x, y); };
  // Greys come out through the start-up palette: grey g takes row
  // round(g * 127) of its column 0. (3, 3) lies off the pixel grid's lines.
  auto palette =
      platform::gfx::Image::load(platform::AssetTree(QUORVATH_SOURCE_DIR), "assets/shaders/palette.png");
  ASSERT_TRUE(palette.ok());
  const auto row = [&](int grey) { return palette.value->pixel(0, int(std::lround(grey * 127.0 / 255))); };
  // The backdrop's dark grey in a corner.
  auto corner = at(3, 3);
  EXPECT_NEAR(corner.r, row(30).r, 1);
  EXPECT_NEAR(corner.g, row(30).g, 1);
  EXPECT_NEAR(corner.b, row(30).b, 1);
  // White letters, the palette's lightest row, inside the title's box at the centre.
  const auto lightest = row(255);
  int white = 0;
  for (int y = 300; y < 420; ++y)
    for (int x = 500; x < 780; ++x)
      if (at(x, y).r == lightest.r && at(x, y).g == lightest.g && at(x, y).b == lightest.b) ++white;
  EXPECT_GT(white, 200);
  releaseGameObjects();
  platform::set(nullptr);
}

} // namespace

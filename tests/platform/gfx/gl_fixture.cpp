#include "gl_fixture.h"

#include "platform/files.h"
#include "support/gl_window.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace gltest {

using namespace platform::gfx;

namespace {

platform::gl::SdlPlatform* thePlatform() {
  return support::sharedGLWindow(WINDOW_W, WINDOW_H, QUORVATH_BINARY_DIR "/gl-test-save");
}

} // namespace

void GLScene::SetUp() {
  ASSERT_NE(thePlatform(), nullptr) << "no window with GL 3.3 core";
  ASSERT_TRUE(thePlatform()->hasGraphics());
  Graphics& gr = g();
  while (gr.target())
    gr.popTarget();
  gr.setTarget(nullptr);
  gr.origin();
  gr.setColor(255, 255, 255);
  gr.setBlendMode(BlendMode::Alpha);
  gr.setShader();
  gr.clearScissor();
  gr.clearStencilTest();
  gr.setLineWidth(1);
  gr.clear({0, 0, 0, 255});
}

Graphics& GLScene::g() { return thePlatform()->graphics(); }

Rgba8 GLScene::at(int x, int y) {
  const Pixels p = g().readPixels({x, y, 1, 1});
  return p.data.empty() ? Rgba8{} : p.data[0];
}

void GLScene::save(const std::string& name) {
  std::filesystem::create_directories(QUORVATH_BINARY_DIR "/screenshots");
  const std::string err = g().saveScreenshot(QUORVATH_BINARY_DIR "/screenshots/" + name + ".png");
  EXPECT_EQ(err, "");
}

testing::AssertionResult near(Rgba8 got, Rgba8 want, int tolerance, bool alpha) {
  const auto off = [&](uint8_t a, uint8_t b) { return std::abs(int(a) - int(b)) > tolerance; };
  if (off(got.r, want.r) || off(got.g, want.g) || off(got.b, want.b) || (alpha && off(got.a, want.a))) {
    return testing::AssertionFailure()
           << "got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b) << ", " << int(got.a)
           << "), want (" << int(want.r) << ", " << int(want.g) << ", " << int(want.b) << ", " << int(want.a)
           << ") within " << tolerance;
  }
  return testing::AssertionSuccess();
}

} // namespace gltest

// Window-test fixture: one real SDL window with the GL back end installed
// through the platform, reset before each scene.
#pragma once

#include "platform/gfx.h"

#include <gtest/gtest.h>

#include <string>

namespace gltest {

constexpr int WINDOW_W = 320, WINDOW_H = 240;

class GLScene : public testing::Test {
protected:
  void SetUp() override;
  platform::gfx::Graphics& g();
  // One pixel of the current target.
  platform::gfx::Rgba8 at(int x, int y);
  // The current target as build/screenshots/<name>.png.
  void save(const std::string& name);
};

// Channels within tolerance (alpha not compared unless asked).
testing::AssertionResult near(platform::gfx::Rgba8 got, platform::gfx::Rgba8 want, int tolerance = 0,
                              bool alpha = false);

} // namespace gltest

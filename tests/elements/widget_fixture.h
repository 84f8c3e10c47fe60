// The headless platform with the recording drawing back end over the widget
// fixture tree, at game scale 4, with the one-pixel font as every font.
#pragma once

#include "fonts.h"
#include "game.h"
#include "platform/files.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/recording_graphics.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class WidgetTest : public testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // Draws of the given kind since the last forget().
  std::vector<const platform::headless::DrawRecord*> drawsOf(platform::gfx::DrawKind kind) const {
    return gfx->drawsOf(kind);
  }

  std::unique_ptr<platform::headless::HeadlessPlatform> host;
  std::shared_ptr<platform::headless::RecordingGraphics> gfx;

private:
  int savedScale_ = 1;
};

// The drawing colour for an element colour.
platform::gfx::Color drawn(double r, double g, double b, double a);

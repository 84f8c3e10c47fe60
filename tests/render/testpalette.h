// A palette made at run time whose rows are told apart: every row of column
// 0 is its own colour, and so is every row of column 32 (row 120, the ground,
// black; the rest with a channel of at least 96).
#pragma once

#include "platform/gfx.h"

#include <memory>
#include <vector>

inline platform::gfx::Rgba8 testRamp(int row) {
  return {uint8_t(row * 2), uint8_t(255 - row), uint8_t((row * 37) % 256), 255};
}

inline platform::gfx::Rgba8 testGlitchColour(int row) {
  if (row == 120) return {0, 0, 0, 255};
  return {uint8_t(96 + row), uint8_t((row * 53) % 256), uint8_t(255 - row), 255};
}

inline std::shared_ptr<const platform::gfx::Image> testPalette() {
  std::vector<platform::gfx::Rgba8> pixels(33 * 128);
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 32; ++x)
      pixels[size_t(y * 33 + x)] = testRamp(y);
    pixels[size_t(y * 33 + 32)] = testGlitchColour(y);
  }
  return platform::gfx::Image::fromPixels(33, 128, std::move(pixels), platform::gfx::Wrap::Clamp,
                                          "test palette");
}

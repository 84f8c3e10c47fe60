// Shared fixtures of the drawing-layer tests: the hand-written BDF font and
// images made in code.
#pragma once

#include "platform/gfx.h"

#include <memory>
#include <string>

namespace gfxtest {

std::string readFile(const std::string& path);
std::string fixtureBDF();
// The fixture font at a magnification and line factor.
std::shared_ptr<const platform::gfx::Font> fixtureFont(int magnification = 1, float lineFactor = 1);

// 2 by 2: black and white on the diagonals (top-left white).
std::shared_ptr<const platform::gfx::Image> checker();
// Two 4 by 4 frames side by side: red, then blue.
std::shared_ptr<const platform::gfx::Image> twoFrameSheet();
// A size by size disc of radius r about the centre (opaque white inside).
std::shared_ptr<const platform::gfx::Image> disc(int size, float radius);

} // namespace gfxtest

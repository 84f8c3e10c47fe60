// What the widgets share when they draw.
#pragma once

#include "element.h"
#include "platform/gfx.h"
#include "platform/platform.h"

#include <memory>
#include <string>

namespace elements {

inline platform::gfx::Graphics& gfx() { return platform::get().graphics(); }

// Element colours are 0 to 1, drawing colours 0 to 255; never clamped.
inline platform::gfx::Color toDrawing(const Color& c) {
  return {float(c.r * 255), float(c.g * 255), float(c.b * 255), float(c.a * 255)};
}
inline platform::gfx::Color opaque(const Color& c) {
  return {float(c.r * 255), float(c.g * 255), float(c.b * 255), 255};
}
inline constexpr platform::gfx::Color WHITE{255, 255, 255, 255};

// An image of the asset tree; a missing one gives the drawing layer's
// placeholder, never a crash.
std::shared_ptr<const platform::gfx::Image> loadImage(const std::string& path,
                                                      platform::gfx::Wrap wrap = platform::gfx::Wrap::Clamp);

} // namespace elements

// What the program shows until the game's own screens draw: the window of
// the game with a frame of two colours, so a reader sees it draw.
#pragma once

#include "platform/platform.h"

#include <array>
#include <cstdint>

namespace platform::gl {

class PlaceholderApp : public App {
public:
  // The whole frame, then a scissored rectangle over its middle half.
  static constexpr std::array<uint8_t, 3> BACKGROUND{32, 40, 64};
  static constexpr std::array<uint8_t, 3> MIDDLE{224, 160, 48};

  void onStart() override;
  void onDraw() override;
};

} // namespace platform::gl

// Platform configuration: the asset folders. Both end with a slash; callers
// append a file name.
#pragma once

struct Conf {
  const char* SPRITES_PATH = "assets/sprites/";
  const char* SFX_PATH = "assets/sounds/";
};

inline constexpr Conf CONF{};

// PNG decoding, shared by the window icon and the drawing layer, so there is
// one stb_image in the program.
#pragma once

#include "platform/files.h"

#include <optional>

namespace platform {

// 8-bit RGBA rows, top row first.
struct DecodedImage {
  int width = 0;
  int height = 0;
  Bytes rgba;
};

// Nothing when the bytes are not an image stb_image can read.
std::optional<DecodedImage> decodeImage(const Bytes& encoded);

} // namespace platform

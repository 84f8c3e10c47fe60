#include "platform/image.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#include <stb_image.h>

#include <climits>

namespace platform {

std::optional<DecodedImage> decodeImage(const Bytes& encoded) {
  if (encoded.empty() || encoded.size() > static_cast<size_t>(INT_MAX)) return std::nullopt;
  int w = 0, h = 0, channels = 0;
  stbi_uc* pixels =
      stbi_load_from_memory(encoded.data(), static_cast<int>(encoded.size()), &w, &h, &channels, 4);
  if (!pixels) return std::nullopt;
  DecodedImage img;
  img.width = w;
  img.height = h;
  img.rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
  stbi_image_free(pixels);
  return img;
}

} // namespace platform

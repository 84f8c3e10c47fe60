#include "generators.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace assetgen {

namespace {
void append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  auto* bytes = static_cast<uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}
} // namespace

std::vector<uint8_t> encodePng(const Image& image) {
  // Set once (thread-safe static start-up); stb only reads them afterwards.
  static const bool settled = [] {
    stbi_write_png_compression_level = 9;
    stbi_write_force_png_filter = -1;
    return true;
  }();
  (void)settled;
  std::vector<uint8_t> out;
  stbi_write_png_to_func(append, &out, image.w, image.h, 4, image.rgba.data(), image.w * 4);
  return out;
}

bool parseColour(const std::string& word, uint8_t rgba[4]) {
  if (word.size() != 7 && word.size() != 9) return false;
  if (word[0] != '#') return false;
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  uint8_t v[4] = {0, 0, 0, 255};
  for (size_t i = 0; i + 1 < word.size(); i += 2) {
    int hi = hex(word[i + 1]), lo = hex(word[i + 2]);
    if (hi < 0 || lo < 0) return false;
    v[i / 2] = uint8_t(hi * 16 + lo);
  }
  for (int i = 0; i < 4; ++i)
    rgba[i] = v[i];
  return true;
}

} // namespace assetgen

#include "platform/gfx.h"
#include "platform/image.h"

#include <cstring>

namespace platform::gfx {

std::shared_ptr<const Image> Image::placeholder(std::string name) {
  std::vector<Rgba8> px(PLACEHOLDER_SIZE * PLACEHOLDER_SIZE);
  for (int y = 0; y < PLACEHOLDER_SIZE; ++y) {
    for (int x = 0; x < PLACEHOLDER_SIZE; ++x) {
      const uint8_t g = ((x / 2 + y / 2) % 2) ? 170 : 85;
      px[size_t(y * PLACEHOLDER_SIZE + x)] = {g, g, g, 255};
    }
  }
  return std::make_shared<const Image>(PLACEHOLDER_SIZE, PLACEHOLDER_SIZE, std::move(px), Wrap::Clamp,
                                       std::move(name));
}

std::shared_ptr<const Image> Image::fromPixels(int w, int h, std::vector<Rgba8> pixels, Wrap wrap,
                                               std::string name) {
  if (w < 1 || h < 1 || pixels.size() != size_t(w) * size_t(h)) return placeholder(std::move(name));
  return std::make_shared<const Image>(w, h, std::move(pixels), wrap, std::move(name));
}

Result<const Image> Image::fromFileBytes(const std::vector<uint8_t>& bytes, const std::string& name,
                                         Wrap wrap) {
  const auto decoded = decodeImage(bytes);
  if (!decoded) {
    return {placeholder(name),
            name + (bytes.empty() ? ": empty file" : ": not an image that can be decoded")};
  }
  std::vector<Rgba8> px(size_t(decoded->width) * size_t(decoded->height));
  std::memcpy(px.data(), decoded->rgba.data(), px.size() * 4);
  return {std::make_shared<const Image>(decoded->width, decoded->height, std::move(px), wrap, name), ""};
}

Rgba8 Image::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  return pixels_[size_t(y) * size_t(width_) + size_t(x)];
}

} // namespace platform::gfx

#include "elements/drawing.h"

namespace elements {

std::shared_ptr<const platform::gfx::Image> loadImage(const std::string& path, platform::gfx::Wrap wrap) {
  auto& p = platform::get();
  auto result = p.graphics().newImage(p.assets(), path, wrap);
  return result.value ? result.value : platform::gfx::Image::placeholder(path);
}

} // namespace elements

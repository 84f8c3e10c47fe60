// Loading from the asset tree: kept apart from the rest of the layer.
#include "platform/fault.h"
#include "platform/files.h"
#include "platform/gfx.h"
#include "platform/image_cache.h"

namespace platform::gfx {

Result<const Image> Image::load(const AssetTree& assets, const std::string& path, Wrap wrap) {
  const auto bytes = assets.readBytes(path);
  Result<const Image> made = bytes ? fromFileBytes(*bytes, path, wrap)
                                   : Result<const Image>{placeholder(path), path + ": image not found"};
  // The game draws a placeholder and goes on; the player learns which file is broken.
  if (!made.ok()) reportFault(made.error);
  return made;
}

Result<const Font> Font::load(const AssetTree& assets, const std::string& path, int magnification,
                              float lineFactor) {
  const auto text = assets.readText(path);
  if (!text) return {nullptr, path + ": font not found"};
  return fromBDF(*text, path, magnification, lineFactor);
}

Result<const Image> Graphics::newImage(const AssetTree& assets, const std::string& path, Wrap wrap) {
  return cachedImage(assets, path, wrap);
}

Result<Shader> Graphics::newShader(const AssetTree& assets, const std::string& path) {
  const auto text = assets.readText(path);
  if (!text) return {nullptr, path + ": shader not found"};
  return makeShader(path, *text);
}

} // namespace platform::gfx

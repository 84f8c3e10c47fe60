#include "platform/image_cache.h"

#include "platform/atlas.h"
#include "platform/files.h"
#include "platform/platform.h"

#include <map>
#include <mutex>
#include <tuple>

namespace platform::gfx {

namespace {

struct Cache {
  std::mutex lock;
  std::map<std::tuple<std::string, std::string, Wrap>, Result<const Image>> images;
  size_t decodes = 0;
};

Cache& cache() {
  static Cache c;
  return c;
}

} // namespace

Result<const Image> cachedImage(const AssetTree& assets, const std::string& path, Wrap wrap) {
  Cache& c = cache();
  auto key = std::make_tuple(assets.base(), path, wrap);
  {
    std::lock_guard<std::mutex> hold(c.lock);
    auto it = c.images.find(key);
    if (it != c.images.end()) return it->second;
  }
  // Decoded outside the lock; two threads racing for one file keep the first.
  Result<const Image> loaded = Image::load(assets, path, wrap);
  if (loaded.ok() && loaded.value) packIntoAtlas(*loaded.value);
  std::lock_guard<std::mutex> hold(c.lock);
  auto [it, added] = c.images.emplace(std::move(key), std::move(loaded));
  if (added) ++c.decodes;
  return it->second;
}

Result<const Image> cachedImage(const std::string& path, Wrap wrap) {
  return cachedImage(platform::get().assets(), path, wrap);
}

size_t imageDecodes() {
  std::lock_guard<std::mutex> hold(cache().lock);
  return cache().decodes;
}

void clearImageCache() {
  std::lock_guard<std::mutex> hold(cache().lock);
  cache().images.clear();
}

} // namespace platform::gfx

// The one image loader: every picture the game draws from an asset tree
// (widgets, sprite sheets, pieces, tile sets, the wall atlas) comes through
// here. A file is decoded once per run for each tree, path and wrap and the
// image shared, so its texture is uploaded once and every board and its
// copies draw the same one. A file that cannot be read is remembered too,
// with its placeholder and error.
#pragma once

#include "platform/gfx.h"

#include <cstddef>
#include <string>

namespace platform {
class AssetTree;
}

namespace platform::gfx {

Result<const Image> cachedImage(const AssetTree& assets, const std::string& path, Wrap wrap = Wrap::Clamp);
// From the platform's asset tree.
Result<const Image> cachedImage(const std::string& path, Wrap wrap = Wrap::Clamp);

// Files decoded so far (misses), for tests and benchmarks.
size_t imageDecodes();
// Forgets every image (a test that rewrites a file it has loaded).
void clearImageCache();

} // namespace platform::gfx

// The whole art tree: every art/**/*.txt is one source.
#pragma once

#include "generators.h"

#include <filesystem>

namespace assetgen {

// Generates every source under artDir with up to `threads` workers. Throws
// AssetError for the first bad source (in path order), for two sources
// naming one output, and for unreadable files. The result is sorted by path
// and does not depend on the thread count.
Outputs generateTree(const std::filesystem::path& artDir, int threads);

// Writes each output under outDir: a temporary file, then a rename. Files
// whose bytes are already right are left alone. Returns how many it wrote.
int writeTree(const std::filesystem::path& outDir, const Outputs& outputs);

// Each grey image recoloured through each palette, and a contact sheet of the
// palettes, written under previewDir.
void writePreview(const std::filesystem::path& previewDir, const Outputs& outputs);

} // namespace assetgen

// Reads Tiled TMX maps and TSX tilesets into the map model.
//
// What we read: orthogonal, finite maps; tile layers with XML, CSV or base64
// data (raw, gzip or zlib); embedded and external tilesets of one image each.
// Anything else is refused with an error naming the file, the layer and the
// fault, because a half-read stage is worse than none.
#pragma once

#include "lib/tmx/map.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace tmx {

// Bounds on what a file may ask for, far above any stage or ordinary Tiled
// map. They cap each layer's allocation and keep every pixel position inside
// int.
constexpr int MAX_MAP_SIDE = 1024;    // cells
constexpr int MAX_TILE_SIDE = 256;    // pixels; margins and spacing too
constexpr int MAX_IMAGE_SIDE = 65536; // pixels
constexpr int MAX_TILESET_TILES = 1 << 20;
constexpr int MAX_LAYERS = 64; // tile layers
constexpr int MAX_TILESETS = 64;

// Where files come from. Paths are tree paths: relative, "/"-separated,
// already normalised.
class Source {
public:
  virtual ~Source() = default;
  virtual std::optional<std::string> read(const std::string& path) const = 0;
};

// Files below a folder of the file system.
class FolderSource : public Source {
public:
  explicit FolderSource(std::string root) : root_(std::move(root)) {}
  std::optional<std::string> read(const std::string& path) const override;

private:
  std::string root_;
};

// Files held in memory (tests, and the stage compiler reading back its output).
class MemorySource : public Source {
public:
  std::map<std::string, std::string> files;
  std::optional<std::string> read(const std::string& path) const override;
};

struct LoadResult {
  std::shared_ptr<Map> map; // set on success
  std::string error;        // set on failure
  bool ok() const { return map != nullptr; }
};

LoadResult load(const Source& source, const std::string& path);

// A path named inside file `from`, made a tree path. Nothing when it is
// absolute or climbs out of the tree.
std::optional<std::string> resolvePath(const std::string& from, const std::string& ref);

} // namespace tmx

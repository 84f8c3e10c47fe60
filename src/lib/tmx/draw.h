// Drawing a stage map's tile layers through the 2D drawing layer.
//
// Visible, switched-on tile layers in file order; within a layer, one batch
// per tileset image (its tiles right-down). A tile larger than the cell
// keeps its bottom-left corner on the cell's, so tall art rises into the
// cell above. Flips as Tiled applies them: diagonal first, then horizontal,
// then vertical. Layer opacity, offsets, tint and parallax are not drawn.
#pragma once

#include "lib/tmx/map.h"
#include "lib/tmx/reader.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class AssetTree;
namespace gfx {
class Graphics;
class Image;
} // namespace gfx
} // namespace platform

namespace tmx {

// Files from the game's asset tree.
class AssetSource : public Source {
public:
  explicit AssetSource(const platform::AssetTree& tree) : tree_(tree) {}
  std::optional<std::string> read(const std::string& path) const override;

private:
  const platform::AssetTree& tree_;
};

// The pictures of a map's tilesets, loaded once with the map.
class MapPictures {
public:
  MapPictures() = default;
  // A missing or broken image draws as the placeholder; `error` gets the
  // first such fault.
  static MapPictures load(const Map& map, const platform::AssetTree& assets, std::string* error = nullptr);
  // Pictures given directly, one per tileset of the map (tests).
  explicit MapPictures(std::vector<std::shared_ptr<const platform::gfx::Image>> images)
      : images_(std::move(images)) {}

  // The map's top-left corner at the origin of the current transform, in the
  // current colour; a layer named `skip` is left out.
  void draw(platform::gfx::Graphics& g, const Map& map, std::string_view skip = {}) const;

private:
  // Each layer's tiles grouped by tileset, made once per map: the map does
  // not change after loading, only which layers are drawn.
  struct Placed {
    float left, bottom;
    Tile tile;
  };
  void prepare(const Map& map) const;

  std::vector<std::shared_ptr<const platform::gfx::Image>> images_; // by tileset, as in map.tilesets
  mutable const Map* prepared_ = nullptr;
  mutable std::vector<std::vector<std::vector<Placed>>> placed_; // layer, tileset, tiles right-down
};

// One tile with its flips; (left, bottom) is the cell's bottom-left corner.
void drawTile(platform::gfx::Graphics& g, const platform::gfx::Image& image, const Tile& tile, float left,
              float bottom);

} // namespace tmx

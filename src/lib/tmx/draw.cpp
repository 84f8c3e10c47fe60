#include "lib/tmx/draw.h"

#include "platform/files.h"
#include "platform/gfx.h"
#include "platform/image_cache.h"

#include <numbers>

namespace gfx = platform::gfx;

namespace tmx {

std::optional<std::string> AssetSource::read(const std::string& path) const { return tree_.readText(path); }

MapPictures MapPictures::load(const Map& map, const platform::AssetTree& assets, std::string* error) {
  MapPictures pics;
  for (const auto& ts : map.tilesets) {
    gfx::Result<const gfx::Image> img = gfx::cachedImage(assets, ts->image);
    if (!img.ok() && error && error->empty()) *error = map.path + ": " + img.error;
    pics.images_.push_back(img.value);
  }
  return pics;
}

void drawTile(gfx::Graphics& g, const gfx::Image& image, const Tile& tile, float left, float bottom) {
  const Tileset& ts = *tile.tileset;
  const float w = float(ts.tileWidth), h = float(ts.tileHeight);
  gfx::Quad quad{float(ts.tileX(tile.localId)), float(ts.tileY(tile.localId)), w, h};
  if (!tile.flipD) {
    // Mirror about the tile's own box, which stays where it is.
    g.draw(image, quad, left, bottom - h, 0, tile.flipH ? -1.f : 1.f, tile.flipV ? -1.f : 1.f,
           tile.flipH ? w : 0, tile.flipV ? h : 0);
    return;
  }
  // Diagonal first: the picture is transposed (a quarter turn and a mirror),
  // so its box is h wide and w high; then the horizontal and vertical flips
  // mirror that box.
  const float top = bottom - w;
  g.draw(image, quad, left, top, float(std::numbers::pi / 2), tile.flipV ? -1.f : 1.f,
         tile.flipH ? 1.f : -1.f, tile.flipV ? w : 0, tile.flipH ? h : 0);
}

void MapPictures::prepare(const Map& map) const {
  placed_.assign(map.layers.size(), std::vector<std::vector<Placed>>(map.tilesets.size()));
  for (size_t l = 0; l < map.layers.size(); ++l) {
    const Layer& layer = map.layers[l];
    for (int y = 0; y < layer.height(); ++y)
      for (int x = 0; x < layer.width(); ++x) {
        std::optional<Tile> tile = layer.tile(x, y);
        if (!tile) continue;
        for (size_t t = 0; t < map.tilesets.size(); ++t)
          if (map.tilesets[t].get() == tile->tileset)
            placed_[l][t].push_back(
                {float(x) * float(map.tileWidth), float(y + 1) * float(map.tileHeight), *tile});
      }
  }
  prepared_ = &map;
}

void MapPictures::draw(gfx::Graphics& g, const Map& map, std::string_view skip) const {
  if (prepared_ != &map || placed_.size() != map.layers.size()) prepare(map);
  for (size_t l = 0; l < map.layers.size(); ++l) {
    if (!map.layers[l].drawn() || (!skip.empty() && map.layers[l].name() == skip)) continue;
    for (size_t t = 0; t < placed_[l].size() && t < images_.size(); ++t) {
      const gfx::Image* image = images_[t].get();
      if (!image) continue;
      for (const Placed& p : placed_[l][t])
        drawTile(g, *image, p.tile, p.left, p.bottom);
    }
  }
}

} // namespace tmx

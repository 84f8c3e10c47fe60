// The stage map model: what a Tiled TMX file holds that the game uses.
// Reading is in lib/tmx/reader, drawing in lib/tmx/draw; this part knows
// neither files nor pictures.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tmx {

// A property reads as a flag ("true", "false"), a number (a decimal numeral)
// or text (anything else).
using PropertyValue = std::variant<bool, double, std::string>;

PropertyValue readValue(std::string_view text);
// Present means anything but the flag false.
bool isPresent(const PropertyValue& value);

class Properties {
public:
  using Entry = std::pair<std::string, PropertyValue>;

  void add(std::string name, PropertyValue value);
  // The first entry of that name, or nothing.
  const PropertyValue* get(std::string_view name) const;
  bool present(std::string_view name) const;
  std::optional<double> number(std::string_view name) const;
  std::optional<std::string> text(std::string_view name) const;
  // In file order.
  const std::vector<Entry>& entries() const { return entries_; }
  bool empty() const { return entries_.empty(); }

private:
  std::vector<Entry> entries_;
};

// One image cut into equal tiles.
struct Tileset {
  uint32_t firstGid = 1;
  std::string source; // the .tsx it came from (tree path); empty when embedded
  std::string name;
  int tileWidth = 0;
  int tileHeight = 0;
  int margin = 0;
  int spacing = 0;
  int columns = 0;
  int tileCount = 0;
  std::string image; // tree path of the image
  int imageWidth = 0;
  int imageHeight = 0;
  std::vector<std::pair<int, Properties>> tileProperties; // by local id, ascending

  const Properties& propertiesOf(int localId) const;
  // Top-left pixel of a tile in the image.
  int64_t tileX(int localId) const { return margin + int64_t(localId % columns) * (tileWidth + spacing); }
  int64_t tileY(int localId) const { return margin + int64_t(localId / columns) * (tileHeight + spacing); }
};

constexpr uint32_t FLIP_H = 0x80000000u;
constexpr uint32_t FLIP_V = 0x40000000u;
constexpr uint32_t FLIP_D = 0x20000000u;
// Tiled may keep the hexagonal rotation bit on any map; it means nothing here.
constexpr uint32_t FLIP_HEX = 0x10000000u;
constexpr uint32_t FLAG_BITS = FLIP_H | FLIP_V | FLIP_D | FLIP_HEX;

struct Tile {
  uint32_t id = 0; // global, without flip bits
  const Tileset* tileset = nullptr;
  int localId = 0;
  bool flipH = false;
  bool flipV = false;
  bool flipD = false;

  const Properties& properties() const { return tileset->propertiesOf(localId); }
};

using TilesetList = std::vector<std::shared_ptr<const Tileset>>;

class Layer {
public:
  Layer(std::string name, int width, int height, std::vector<uint32_t> cells, TilesetList tilesets);

  const std::string& name() const { return name_; }
  int width() const { return width_; }
  int height() const { return height_; }
  const Properties& properties() const { return properties_; }
  bool visible() const { return visible_; }

  // The game switches a layer's drawing off (the Events layer) without
  // touching its visibility in the file.
  bool drawn() const { return visible_ && switchedOn_; }
  void setDrawn(bool on) { switchedOn_ = on; }

  // The tile of a cell, or nothing (empty cell or outside the layer).
  std::optional<Tile> tile(int x, int y) const;
  // Raw cell value with flip bits; 0 when empty or outside.
  uint32_t raw(int x, int y) const;

  // Every cell holding a tile: columns ascending, rows ascending within each.
  template <typename F> void forEachTile(F&& f) const {
    for (int x = 0; x < width_; ++x)
      for (int y = 0; y < height_; ++y)
        if (auto t = tile(x, y)) f(x, y, *t);
  }

  // Drawing adjustments Tiled offers; the game ignores them and the lint
  // refuses them, so they are only kept to be checked.
  double opacity = 1;
  double offsetX = 0, offsetY = 0;
  double parallaxX = 1, parallaxY = 1;
  std::string tintColor;

private:
  friend class Reader;
  std::string name_;
  int width_;
  int height_;
  std::vector<uint32_t> cells_; // row by row
  TilesetList tilesets_;        // ascending by firstGid
  Properties properties_;
  bool visible_ = true;
  bool switchedOn_ = true;
};

class Map {
public:
  std::string path; // tree path of the file
  int width = 0;    // cells
  int height = 0;
  int tileWidth = 0; // pixels
  int tileHeight = 0;
  std::string renderOrder;
  Properties properties;
  TilesetList tilesets;      // ascending by firstGid
  std::vector<Layer> layers; // tile layers in file order

  // The first tile layer of that name.
  Layer* layer(std::string_view name);
  const Layer* layer(std::string_view name) const;
};

} // namespace tmx

#include "lib/tmx/map.h"

#include <algorithm>
#include <cstdlib>

namespace tmx {

namespace {

// Optional minus, digits, optional fraction of digits. Nothing else: no
// plus sign, no exponent, no hex, so "0x10" stays text.
bool isDecimalNumeral(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && s[i] == '-') ++i;
  size_t digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9')
    ++i, ++digits;
  if (digits == 0) return false;
  if (i < s.size() && s[i] == '.') {
    ++i;
    size_t fraction = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
      ++i, ++fraction;
    if (fraction == 0) return false;
  }
  return i == s.size();
}

const Properties& noProperties() {
  static const Properties none;
  return none;
}

} // namespace

PropertyValue readValue(std::string_view text) {
  if (text == "true") return true;
  if (text == "false") return false;
  if (isDecimalNumeral(text)) return std::strtod(std::string(text).c_str(), nullptr);
  return std::string(text);
}

bool isPresent(const PropertyValue& value) {
  const bool* flag = std::get_if<bool>(&value);
  return !flag || *flag;
}

void Properties::add(std::string name, PropertyValue value) {
  entries_.emplace_back(std::move(name), std::move(value));
}

const PropertyValue* Properties::get(std::string_view name) const {
  for (const auto& e : entries_)
    if (e.first == name) return &e.second;
  return nullptr;
}

bool Properties::present(std::string_view name) const {
  const PropertyValue* v = get(name);
  return v && isPresent(*v);
}

std::optional<double> Properties::number(std::string_view name) const {
  const PropertyValue* v = get(name);
  if (!v) return std::nullopt;
  if (const double* d = std::get_if<double>(v)) return *d;
  return std::nullopt;
}

std::optional<std::string> Properties::text(std::string_view name) const {
  const PropertyValue* v = get(name);
  if (!v) return std::nullopt;
  if (const std::string* s = std::get_if<std::string>(v)) return *s;
  return std::nullopt;
}

const Properties& Tileset::propertiesOf(int localId) const {
  auto it = std::lower_bound(tileProperties.begin(), tileProperties.end(), localId,
                             [](const auto& entry, int id) { return entry.first < id; });
  if (it != tileProperties.end() && it->first == localId) return it->second;
  return noProperties();
}

Layer::Layer(std::string name, int width, int height, std::vector<uint32_t> cells, TilesetList tilesets)
    : name_(std::move(name)), width_(width), height_(height), cells_(std::move(cells)),
      tilesets_(std::move(tilesets)) {}

uint32_t Layer::raw(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  size_t i = static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
  return i < cells_.size() ? cells_[i] : 0;
}

std::optional<Tile> Layer::tile(int x, int y) const {
  uint32_t raw = this->raw(x, y);
  uint32_t id = raw & ~FLAG_BITS;
  if (id == 0) return std::nullopt;
  // The tileset with the greatest first id not above the tile's.
  const Tileset* owner = nullptr;
  for (const auto& ts : tilesets_) {
    if (ts->firstGid > id) break;
    owner = ts.get();
  }
  if (!owner) return std::nullopt;
  int local = static_cast<int>(id - owner->firstGid);
  if (local >= owner->tileCount) return std::nullopt; // the reader refuses these
  Tile t;
  t.id = id;
  t.tileset = owner;
  t.localId = local;
  t.flipH = raw & FLIP_H;
  t.flipV = raw & FLIP_V;
  t.flipD = raw & FLIP_D;
  return t;
}

Layer* Map::layer(std::string_view name) {
  for (auto& l : layers)
    if (l.name() == name) return &l;
  return nullptr;
}

const Layer* Map::layer(std::string_view name) const {
  for (const auto& l : layers)
    if (l.name() == name) return &l;
  return nullptr;
}

} // namespace tmx

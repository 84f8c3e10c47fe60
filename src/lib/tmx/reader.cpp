#include "lib/tmx/reader.h"

#include <pugixml.hpp>
#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

namespace tmx {

std::optional<std::string> FolderSource::read(const std::string& path) const {
  std::ifstream in(root_ + "/" + path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return text.str();
}

std::optional<std::string> MemorySource::read(const std::string& path) const {
  auto it = files.find(path);
  if (it == files.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> resolvePath(const std::string& from, const std::string& ref) {
  if (ref.empty() || ref[0] == '/' || ref[0] == '\\' || ref.find(':') != std::string::npos)
    return std::nullopt;
  std::vector<std::string> parts;
  auto push = [&](std::string_view p) {
    size_t start = 0;
    while (start <= p.size()) {
      size_t end = p.find('/', start);
      if (end == std::string_view::npos) end = p.size();
      std::string_view part = p.substr(start, end - start);
      if (part == "..") {
        if (parts.empty()) return false;
        parts.pop_back();
      } else if (!part.empty() && part != ".") {
        parts.emplace_back(part);
      }
      start = end + 1;
    }
    return true;
  };
  size_t slash = from.rfind('/');
  if (slash != std::string::npos && !push(std::string_view(from).substr(0, slash))) return std::nullopt;
  if (!push(ref)) return std::nullopt;
  if (parts.empty()) return std::nullopt;
  std::string out;
  for (const auto& p : parts) {
    if (!out.empty()) out += '/';
    out += p;
  }
  return out;
}

namespace {

struct Failure {
  std::string message;
};

// Number attributes are read strictly: the whole text a decimal number in
// range, else the file is refused with the attribute's name. `where` starts
// the message ("layer \"Ground\": ").
std::optional<long long> wholeAttr(const std::string& file, const std::string& where, const pugi::xml_node& n,
                                   const char* name, long long lo, long long hi) {
  pugi::xml_attribute a = n.attribute(name);
  if (!a) return std::nullopt;
  std::string_view text = a.value();
  long long v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi) {
    std::ostringstream m;
    m << file << ": " << where << name << " \"" << text << "\" is not a whole number from " << lo << " to "
      << hi;
    throw Failure{m.str()};
  }
  return v;
}

int intAttr(const std::string& file, const std::string& where, const pugi::xml_node& n, const char* name,
            int fallback, int lo, int hi) {
  return static_cast<int>(wholeAttr(file, where, n, name, lo, hi).value_or(fallback));
}

double realAttr(const std::string& file, const std::string& where, const pugi::xml_node& n, const char* name,
                double fallback) {
  pugi::xml_attribute a = n.attribute(name);
  if (!a) return fallback;
  std::string_view text = a.value();
  double v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v))
    throw Failure{file + ": " + where + name + " \"" + std::string(text) + "\" is not a number"};
  return v;
}

Properties readProperties(const pugi::xml_node& owner) {
  Properties props;
  for (pugi::xml_node p : owner.child("properties").children("property")) {
    pugi::xml_attribute value = p.attribute("value");
    // Multi-line text is stored as the element's content instead.
    std::string text = value ? value.value() : p.child_value();
    props.add(p.attribute("name").value(), readValue(text));
  }
  return props;
}

bool decodeBase64(std::string_view in, std::vector<uint8_t>& out) {
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  uint32_t acc = 0;
  int bits = 0;
  size_t padding = 0;
  size_t symbols = 0;
  for (char c : in) {
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
    if (c == '=') {
      ++padding;
      continue;
    }
    if (padding) return false; // data after padding
    int v = value(c);
    if (v < 0) return false;
    ++symbols;
    acc = (acc << 6) | static_cast<uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<uint8_t>((acc >> bits) & 0xFF));
    }
  }
  if (padding > 2) return false;
  if ((symbols + padding) % 4 != 0 && padding) return false;
  if (symbols % 4 == 1) return false; // a lone symbol cannot end a group
  return true;
}

// Inflates a zlib or gzip stream (zlib tells them apart by the header) that
// must hold exactly `expected` bytes.
std::string inflateExact(const std::vector<uint8_t>& in, size_t expected, std::vector<uint8_t>& out) {
  z_stream zs;
  std::memset(&zs, 0, sizeof zs);
  if (inflateInit2(&zs, 15 + 32) != Z_OK) return "cannot start inflating";
  out.assign(expected + 1, 0); // one spare byte shows data that is too long
  zs.next_in = const_cast<Bytef*>(in.data());
  zs.avail_in = static_cast<uInt>(in.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  int rc = inflate(&zs, Z_FINISH);
  size_t produced = out.size() - zs.avail_out;
  inflateEnd(&zs);
  if (rc == Z_DATA_ERROR || rc == Z_NEED_DICT || rc == Z_MEM_ERROR) return "corrupt compressed data";
  if (rc != Z_STREAM_END) {
    if (produced > expected) return "compressed data holds more than width x height tiles";
    return "compressed data ends early";
  }
  if (produced != expected) {
    std::ostringstream m;
    m << "data holds " << produced / 4 << " tiles, expected " << expected / 4;
    if (produced % 4) m.str("data is not a whole number of tiles");
    return m.str();
  }
  out.resize(expected);
  return "";
}

} // namespace

class Reader {
public:
  explicit Reader(const Source& source) : source_(source) {}

  LoadResult load(const std::string& path) {
    LoadResult result;
    try {
      result.map = readMap(path);
    } catch (const Failure& f) {
      result.error = f.message;
    }
    return result;
  }

private:
  const Source& source_;

  [[noreturn]] static void fail(const std::string& file, const std::string& what) {
    throw Failure{file + ": " + what};
  }
  [[noreturn]] static void failLayer(const std::string& file, const std::string& layer,
                                     const std::string& what) {
    throw Failure{file + ": layer \"" + layer + "\": " + what};
  }

  pugi::xml_document parse(const std::string& path, const char* what) {
    std::optional<std::string> text = source_.read(path);
    if (!text) fail(path, std::string("cannot read the ") + what);
    pugi::xml_document doc;
    pugi::xml_parse_result r = doc.load_buffer(text->data(), text->size());
    if (!r) {
      std::ostringstream m;
      m << "not well-formed XML (" << r.description() << " at byte " << r.offset << ")";
      fail(path, m.str());
    }
    return doc;
  }

  std::shared_ptr<Map> readMap(const std::string& path) {
    pugi::xml_document doc = parse(path, "map");
    pugi::xml_node root = doc.child("map");
    if (!root) fail(path, "no <map> element");

    auto map = std::make_shared<Map>();
    map->path = path;
    std::string orientation = root.attribute("orientation").value();
    if (orientation != "orthogonal") fail(path, "orientation \"" + orientation + "\" is not orthogonal");
    if (intAttr(path, "", root, "infinite", 0, 0, 1) != 0) fail(path, "infinite maps are not supported");
    map->width = intAttr(path, "", root, "width", 0, 1, MAX_MAP_SIDE);
    map->height = intAttr(path, "", root, "height", 0, 1, MAX_MAP_SIDE);
    map->tileWidth = intAttr(path, "", root, "tilewidth", 0, 1, MAX_TILE_SIDE);
    map->tileHeight = intAttr(path, "", root, "tileheight", 0, 1, MAX_TILE_SIDE);
    if (map->width == 0 || map->height == 0) fail(path, "map size is missing");
    if (map->tileWidth == 0 || map->tileHeight == 0) fail(path, "tile size is missing");
    map->renderOrder = root.attribute("renderorder").as_string("right-down");
    map->properties = readProperties(root);

    for (pugi::xml_node ts : root.children("tileset")) {
      if (map->tilesets.size() == MAX_TILESETS)
        fail(path, "more than " + std::to_string(MAX_TILESETS) + " tilesets");
      map->tilesets.push_back(readTileset(path, ts));
    }
    std::stable_sort(map->tilesets.begin(), map->tilesets.end(),
                     [](const auto& a, const auto& b) { return a->firstGid < b->firstGid; });

    for (pugi::xml_node node : root.children()) {
      std::string kind = node.name();
      if (kind == "layer") {
        if (map->layers.size() == MAX_LAYERS)
          fail(path, "more than " + std::to_string(MAX_LAYERS) + " tile layers");
        map->layers.push_back(readLayer(path, *map, node));
      } else if (kind == "group") {
        fail(path, std::string("group layer \"") + node.attribute("name").value() + "\" is not supported");
      }
      // Object and image layers carry nothing the game reads.
    }
    return map;
  }

  std::shared_ptr<const Tileset> readTileset(const std::string& mapPath, const pugi::xml_node& ref) {
    auto ts = std::make_shared<Tileset>();
    std::optional<long long> firstGid = wholeAttr(mapPath, "tileset ", ref, "firstgid", 1, ~FLAG_BITS);
    if (!firstGid) fail(mapPath, "a tileset has no firstgid");
    ts->firstGid = static_cast<uint32_t>(*firstGid);

    pugi::xml_document external;
    pugi::xml_node node = ref;
    std::string file = mapPath;
    if (pugi::xml_attribute source = ref.attribute("source")) {
      std::optional<std::string> tsx = resolvePath(mapPath, source.value());
      if (!tsx) fail(mapPath, std::string("tileset path \"") + source.value() + "\" leaves the asset tree");
      if (!source_.read(*tsx)) fail(mapPath, std::string("tileset \"") + source.value() + "\" not found");
      external = parse(*tsx, "tileset");
      node = external.child("tileset");
      if (!node) fail(*tsx, "no <tileset> element");
      file = *tsx;
      ts->source = *tsx;
    }

    ts->name = node.attribute("name").value();
    std::string label = "tileset \"" + ts->name + "\": ";
    ts->tileWidth = intAttr(file, label, node, "tilewidth", 0, 1, MAX_TILE_SIDE);
    ts->tileHeight = intAttr(file, label, node, "tileheight", 0, 1, MAX_TILE_SIDE);
    ts->margin = intAttr(file, label, node, "margin", 0, 0, MAX_TILE_SIDE);
    ts->spacing = intAttr(file, label, node, "spacing", 0, 0, MAX_TILE_SIDE);
    pugi::xml_node image = node.child("image");
    if (!image) fail(file, label + "image collections are not supported");
    if (ts->tileWidth == 0 || ts->tileHeight == 0) fail(file, label + "tile size is missing");
    std::optional<std::string> imagePath = resolvePath(file, image.attribute("source").value());
    if (!imagePath)
      fail(file, label + "image path \"" + image.attribute("source").value() + "\" leaves the asset tree");
    ts->image = *imagePath;
    ts->imageWidth = intAttr(file, label + "image ", image, "width", 0, 0, MAX_IMAGE_SIDE);
    ts->imageHeight = intAttr(file, label + "image ", image, "height", 0, 0, MAX_IMAGE_SIDE);
    // What the image holds, when the tileset does not say.
    auto fit = [&](int image, int tile) {
      int64_t room = int64_t(image) - 2 * int64_t(ts->margin) + ts->spacing;
      return std::max<int64_t>(0, room / (int64_t(tile) + ts->spacing));
    };
    int64_t fitColumns = fit(ts->imageWidth, ts->tileWidth);
    int64_t fitRows = fit(ts->imageHeight, ts->tileHeight);
    ts->columns = intAttr(file, label, node, "columns", int(fitColumns), 0, MAX_IMAGE_SIDE);
    int64_t fitCount = int64_t(ts->columns) * fitRows;
    if (!node.attribute("tilecount") && fitCount > MAX_TILESET_TILES)
      fail(file, label + "holds more than " + std::to_string(MAX_TILESET_TILES) + " tiles");
    ts->tileCount = intAttr(file, label, node, "tilecount", int(fitCount), 0, MAX_TILESET_TILES);
    if (ts->columns == 0 || ts->tileCount == 0) fail(file, label + "holds no tiles");

    for (pugi::xml_node tile : node.children("tile")) {
      if (tile.child("image")) fail(file, label + "image collections are not supported");
      int id = intAttr(file, label + "tile ", tile, "id", -1, 0, MAX_TILESET_TILES);
      if (id < 0 || id >= ts->tileCount)
        fail(file, label + "tile id " + tile.attribute("id").value() + " out of range");
      Properties props = readProperties(tile);
      if (!props.empty()) ts->tileProperties.emplace_back(id, std::move(props));
    }
    std::stable_sort(ts->tileProperties.begin(), ts->tileProperties.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return ts;
  }

  Layer readLayer(const std::string& path, const Map& map, const pugi::xml_node& node) {
    std::string name = node.attribute("name").value();
    const std::string where = "layer \"" + name + "\": ";
    int width = intAttr(path, where, node, "width", 0, 0, MAX_MAP_SIDE);
    int height = intAttr(path, where, node, "height", 0, 0, MAX_MAP_SIDE);
    if (width != map.width || height != map.height) {
      std::ostringstream m;
      m << "size " << width << " x " << height << " differs from the map's " << map.width << " x "
        << map.height;
      failLayer(path, name, m.str());
    }
    pugi::xml_node data = node.child("data");
    if (!data) failLayer(path, name, "no data");
    if (data.child("chunk")) failLayer(path, name, "chunked data is not supported");
    size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::vector<uint32_t> cells = readData(path, name, data, count);

    // Every id must fall inside a tileset: the last one (in first-id order)
    // whose first id is not above it.
    for (size_t i = 0; i < cells.size(); ++i) {
      uint32_t id = cells[i] & ~FLAG_BITS;
      if (id == 0) continue;
      auto after = std::upper_bound(map.tilesets.begin(), map.tilesets.end(), id,
                                    [](uint32_t gid, const auto& ts) { return gid < ts->firstGid; });
      const Tileset* owner = after == map.tilesets.begin() ? nullptr : std::prev(after)->get();
      if (!owner || id - owner->firstGid >= static_cast<uint32_t>(owner->tileCount)) {
        std::ostringstream m;
        m << "tile id " << id << " at (" << i % width << ", " << i / width << ") is in no tileset";
        failLayer(path, name, m.str());
      }
    }

    Layer layer(name, width, height, std::move(cells), map.tilesets);
    layer.properties_ = readProperties(node);
    layer.visible_ = intAttr(path, where, node, "visible", 1, 0, 1) != 0;
    layer.opacity = realAttr(path, where, node, "opacity", 1);
    layer.offsetX = realAttr(path, where, node, "offsetx", 0);
    layer.offsetY = realAttr(path, where, node, "offsety", 0);
    layer.parallaxX = realAttr(path, where, node, "parallaxx", 1);
    layer.parallaxY = realAttr(path, where, node, "parallaxy", 1);
    layer.tintColor = node.attribute("tintcolor").value();
    return layer;
  }

  std::vector<uint32_t> readData(const std::string& path, const std::string& layer,
                                 const pugi::xml_node& data, size_t count) {
    std::string encoding = data.attribute("encoding").value();
    std::string compression = data.attribute("compression").value();
    std::vector<uint32_t> cells;
    auto wrongCount = [&](size_t got) {
      std::ostringstream m;
      m << "data holds " << got << " tiles, expected " << count;
      failLayer(path, layer, m.str());
    };

    if (encoding.empty()) {
      if (!compression.empty()) failLayer(path, layer, "compression without an encoding");
      const std::string where = "layer \"" + layer + "\": tile ";
      for (pugi::xml_node t : data.children("tile")) {
        if (cells.size() == count) wrongCount(count + 1);
        cells.push_back(static_cast<uint32_t>(
            wholeAttr(path, where, t, "gid", 0, std::numeric_limits<uint32_t>::max()).value_or(0)));
      }
      if (cells.size() != count) wrongCount(cells.size());
      return cells;
    }

    if (encoding == "csv") {
      if (!compression.empty()) failLayer(path, layer, "compressed CSV is not supported");
      std::string_view text = data.child_value();
      size_t i = 0;
      auto skipSpace = [&] {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\n' || text[i] == '\r' || text[i] == '\t'))
          ++i;
      };
      skipSpace();
      while (i < text.size()) {
        uint64_t v = 0;
        auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), v);
        if (ec != std::errc() || v > std::numeric_limits<uint32_t>::max())
          failLayer(path, layer, "CSV holds a value that is not a tile id");
        i = static_cast<size_t>(end - text.data());
        if (cells.size() == count) wrongCount(count + 1);
        cells.push_back(static_cast<uint32_t>(v));
        skipSpace();
        if (i < text.size()) {
          if (text[i] != ',') failLayer(path, layer, "CSV holds a value that is not a tile id");
          ++i;
          skipSpace();
        }
      }
      if (cells.size() != count) wrongCount(cells.size());
      return cells;
    }

    if (encoding != "base64") failLayer(path, layer, "unknown encoding \"" + encoding + "\"");
    if (!compression.empty() && compression != "zlib" && compression != "gzip")
      failLayer(path, layer, "compression \"" + compression + "\" is not supported");
    std::vector<uint8_t> bytes;
    if (!decodeBase64(data.child_value(), bytes)) failLayer(path, layer, "bad base64 data");
    if (!compression.empty()) {
      std::vector<uint8_t> inflated;
      std::string err = inflateExact(bytes, count * 4, inflated);
      if (!err.empty()) failLayer(path, layer, err);
      bytes.swap(inflated);
    }
    if (bytes.size() % 4) failLayer(path, layer, "data is not a whole number of tiles");
    if (bytes.size() / 4 != count) wrongCount(bytes.size() / 4);
    cells.resize(count);
    for (size_t k = 0; k < count; ++k)
      cells[k] = static_cast<uint32_t>(bytes[4 * k]) | static_cast<uint32_t>(bytes[4 * k + 1]) << 8 |
                 static_cast<uint32_t>(bytes[4 * k + 2]) << 16 |
                 static_cast<uint32_t>(bytes[4 * k + 3]) << 24;
    return cells;
  }
};

LoadResult load(const Source& source, const std::string& path) {
  std::optional<std::string> tree = resolvePath("", path);
  if (!tree) return LoadResult{nullptr, path + ": path leaves the asset tree"};
  return Reader(source).load(*tree);
}

} // namespace tmx

#include "stages.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace stages {

namespace {

// Stage sources are read as every other art source is; a control character
// other than a tab would reach the map's XML, which cannot hold it.
assetgen::Source readSource(const std::string& file, const std::string& text) {
  assetgen::Source src(file, text);
  for (const assetgen::Line& l : src.lines())
    for (char c : l.text)
      if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f)
        src.fail(l.number, "a control character");
  return src;
}

int lastLine(const assetgen::Source& src) { return src.lines().empty() ? 1 : src.lines().back().number; }

std::string escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
    case '&':
      out += "&amp;";
      break;
    case '<':
      out += "&lt;";
      break;
    case '>':
      out += "&gt;";
      break;
    case '"':
      out += "&quot;";
      break;
    default:
      out += c;
    }
  }
  return out;
}

bool isWhole(const std::string& s) {
  size_t i = s[0] == '-' ? 1 : 0;
  if (i == s.size()) return false;
  return std::all_of(s.begin() + long(i), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isDecimal(const std::string& s) {
  size_t dot = s.find('.');
  if (dot == std::string::npos) return isWhole(s);
  std::string whole = s.substr(0, dot), fraction = s.substr(dot + 1);
  return isWhole(whole) && !fraction.empty() &&
         std::all_of(fraction.begin(), fraction.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Tiled's type for a value, so the editor shows flags as check boxes.
std::string typeAttr(const std::string& v) {
  if (v == "true" || v == "false") return " type=\"bool\"";
  if (isWhole(v)) return " type=\"int\"";
  if (isDecimal(v)) return " type=\"float\"";
  return "";
}

std::string property(const std::string& indent, const std::string& name, const std::string& value) {
  return indent + "<property name=\"" + escape(name) + "\"" + typeAttr(value) + " value=\"" + escape(value) +
         "\"/>\n";
}

std::pair<std::string, std::string> splitProperty(const assetgen::Reader& in, const std::string& word) {
  size_t eq = word.find('=');
  if (eq == std::string::npos || eq == 0 || eq + 1 == word.size())
    in.fail("'" + word + "' is not NAME=VALUE");
  return {word.substr(0, eq), word.substr(eq + 1)};
}

const char* TILED_HEADER = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

} // namespace

const EventTile* Registry::find(std::vector<std::pair<std::string, std::string>> properties) const {
  std::sort(properties.begin(), properties.end());
  for (const EventTile& t : tiles) {
    auto own = t.properties;
    std::sort(own.begin(), own.end());
    if (own == properties) return &t;
  }
  return nullptr;
}

const TilesetInfo* Tables::tileset(const std::string& name) const {
  for (const auto& t : tilesets)
    if (t.name == name) return &t;
  return nullptr;
}

Tables readTilesets(const std::string& file, const std::string& text) {
  Tables tables;
  bool kindSeen = false;
  const assetgen::Source src = readSource(file, text);
  assetgen::Reader in(src);
  while (auto words = in.next()) {
    const auto& w = *words;
    if (!kindSeen) {
      if (w[0] != "tilesets") in.fail("expected 'tilesets'");
      kindSeen = true;
      continue;
    }
    // tileset NAME FIRSTGID WxH COLUMNS [COUNT]
    if (w[0] != "tileset" || w.size() < 5 || w.size() > 6)
      in.fail("expected 'tileset NAME FIRSTGID WxH COLUMNS [COUNT]'");
    TilesetInfo t;
    t.name = w[1];
    t.firstGid = uint32_t(in.integer(w[2], 1, 0x0FFFFFFF));
    size_t x = w[3].find('x');
    if (x == std::string::npos) in.fail("tile size must read WxH");
    t.tileWidth = in.integer(w[3].substr(0, x), 1, 256);
    t.tileHeight = in.integer(w[3].substr(x + 1), 1, 256);
    t.columns = in.integer(w[4], 1, 256);
    t.tileCount = w.size() == 6 ? in.integer(w[5], 1, 65536) : 0;
    if (t.tileCount == 0 && t.name != "events") in.fail("tile count missing");
    if (tables.tileset(t.name)) in.fail("tileset '" + t.name + "' given twice");
    if (!tables.tilesets.empty() && tables.tilesets.back().firstGid >= t.firstGid)
      in.fail("first ids must ascend");
    tables.tilesets.push_back(t);
  }
  if (!tables.tileset("terrain") || tables.tileset("terrain")->firstGid != 1)
    in.fail(1, "the terrain tileset must start at id 1");
  if (!tables.tileset("events")) in.fail(1, "no events tileset");
  for (size_t i = 0; i + 1 < tables.tilesets.size(); ++i) {
    const TilesetInfo& t = tables.tilesets[i];
    if (t.tileCount && t.firstGid + uint32_t(t.tileCount) > tables.tilesets[i + 1].firstGid)
      in.fail(1, "tileset '" + t.name + "' runs into the next one's ids");
  }
  return tables;
}

Registry readRegistry(const std::string& file, const std::string& text) {
  Registry reg;
  bool kindSeen = false;
  const assetgen::Source src = readSource(file, text);
  assetgen::Reader in(src);
  while (auto words = in.next()) {
    const auto& w = *words;
    if (!kindSeen) {
      if (w[0] != "events") in.fail("expected 'events'");
      kindSeen = true;
      continue;
    }
    EventTile t;
    t.index = in.integer(w[0], 0, 65535);
    t.line = in.line();
    if (t.index != int(reg.tiles.size()))
      in.fail("tile index " + w[0] + " out of order (next is " + std::to_string(reg.tiles.size()) + ")");
    if (w.size() < 3) in.fail("expected 'INDEX LABEL NAME=VALUE...'");
    if (w[1].find('=') != std::string::npos) in.fail("a tile needs a label");
    t.label = w[1];
    for (size_t i = 2; i < w.size(); ++i) {
      auto p = splitProperty(in, w[i]);
      for (const auto& q : t.properties)
        if (q.first == p.first) in.fail("property '" + p.first + "' given twice");
      t.properties.push_back(p);
    }
    if (reg.find(t.properties)) in.fail("this property set is already in the registry");
    reg.tiles.push_back(std::move(t));
  }
  if (!kindSeen) in.fail(1, "expected 'events'");
  return reg;
}

namespace {

struct LegendEntry {
  uint32_t gid = 0; // with flip bits
};

struct LayerSource {
  std::string name;
  int line = 0;
  std::vector<std::pair<std::string, std::string>> properties;
  std::map<char, LegendEntry> legend;
  std::vector<uint32_t> cells;
  bool hasGrid = false;
};

uint32_t flipBits(const assetgen::Reader& in, const std::string& word) {
  uint32_t bits = 0;
  for (char c : word) {
    if (c == 'h')
      bits |= 0x80000000u;
    else if (c == 'v')
      bits |= 0x40000000u;
    else if (c == 'd')
      bits |= 0x20000000u;
    else
      in.fail("flips are h, v and d, not '" + word + "'");
  }
  return bits;
}

// "art/stages/1/1/map1.stage" -> "assets/worlds/1/1/map1.tmx"
std::string outputPath(const std::string& file) {
  std::string rest = file;
  const std::string prefix = "art/stages/";
  if (rest.rfind(prefix, 0) == 0) rest = rest.substr(prefix.size());
  size_t dot = rest.rfind(".stage");
  if (dot != std::string::npos) rest = rest.substr(0, dot);
  return "assets/worlds/" + rest + ".tmx";
}

// From the folder of `from` to `to`, both tree paths.
std::string relativePath(const std::string& from, const std::string& to) {
  fs::path base = fs::path(from).parent_path();
  return fs::path(to).lexically_relative(base).generic_string();
}

std::string tsxPath(const std::string& name) { return "assets/worlds/tiles/" + name + ".tsx"; }

int eventCount(const Tables& t) { return int(t.events.tiles.size()); }

int tileCount(const Tables& tables, const TilesetInfo& t) {
  return t.name == "events" ? std::max(1, eventCount(tables)) : t.tileCount;
}

} // namespace

StageOutput compileStage(const Tables& tables, const std::string& file, const std::string& text) {
  int width = 0, height = 0;
  std::vector<LayerSource> layers;
  std::vector<std::string> solution;
  const assetgen::Source src = readSource(file, text);
  assetgen::Reader in(src);
  while (auto words = in.next()) {
    const auto& w = *words;
    const std::string& what = w[0];
    if (what == "size") {
      if (w.size() != 3) in.fail("expected 'size W H'");
      if (width) in.fail("size given twice");
      width = in.integer(w[1], 1, 256);
      height = in.integer(w[2], 1, 256);
    } else if (what == "layer") {
      if (w.size() != 2) in.fail("expected 'layer NAME'");
      if (!width) in.fail("size must come before the layers");
      for (const auto& other : layers)
        if (other.name == w[1]) in.fail("layer '" + w[1] + "' given twice");
      // The game reads at most 64 tile layers.
      if (layers.size() == 64) in.fail("more than 64 layers");
      layers.push_back(LayerSource{w[1], in.line(), {}, {}, {}, false});
    } else if (what == "property" || what == "tile" || what == "grid") {
      if (layers.empty()) in.fail("'" + what + "' before any layer");
      LayerSource& layer = layers.back();
      if (what == "property") {
        if (w.size() != 3) in.fail("expected 'property NAME VALUE'");
        layer.properties.emplace_back(w[1], w[2]);
      } else if (what == "tile") {
        if (w.size() < 3 || w[1].size() != 1) in.fail("expected 'tile C KIND ...'");
        char c = w[1][0];
        if (layer.legend.count(c)) in.fail(std::string("'") + c + "' given twice");
        LegendEntry e;
        if (w[2] == "none") {
          if (w.size() != 3) in.fail("'none' takes nothing more");
        } else if (w[2] == "event") {
          std::vector<std::pair<std::string, std::string>> props;
          for (size_t k = 3; k < w.size(); ++k)
            props.push_back(splitProperty(in, w[k]));
          if (props.empty()) in.fail("an event tile needs its properties");
          const EventTile* t = tables.events.find(props);
          if (!t) in.fail("this property combination is not in the events registry");
          e.gid = tables.tileset("events")->firstGid + uint32_t(t->index);
        } else {
          const TilesetInfo* ts = tables.tileset(w[2]);
          if (!ts || ts->name == "events") in.fail("unknown tileset '" + w[2] + "'");
          if (w.size() < 4 || w.size() > 5) in.fail("expected 'tile C TILESET N [hvd]'");
          if (ts->name == "terrain") {
            int id = in.integer(w[3], 1, ts->tileCount);
            e.gid = uint32_t(id);
          } else {
            int index = in.integer(w[3], 0, ts->tileCount - 1);
            e.gid = ts->firstGid + uint32_t(index);
          }
          if (w.size() == 5) e.gid |= flipBits(in, w[4]);
        }
        layer.legend[c] = e;
      } else {
        if (w.size() != 1) in.fail("'grid' takes nothing more");
        if (layer.hasGrid) in.fail("a second grid for layer '" + layer.name + "'");
        layer.hasGrid = true;
        const std::vector<assetgen::Line> rows = in.rows(size_t(height));
        if (rows.size() < size_t(height)) in.fail("the grid needs " + std::to_string(height) + " rows");
        for (const assetgen::Line& r : rows) {
          if (int(r.text.size()) != width)
            in.fail(r.number,
                    "row has " + std::to_string(r.text.size()) + " cells, expected " + std::to_string(width));
          for (char c : r.text) {
            auto it = layer.legend.find(c);
            if (it == layer.legend.end())
              in.fail(r.number, std::string("unknown character '") + c + "' in layer '" + layer.name + "'");
            layer.cells.push_back(it->second.gid);
          }
        }
      }
    } else if (what == "solution") {
      for (size_t k = 1; k < w.size(); ++k) {
        const std::string& m = w[k];
        if (m != "up" && m != "down" && m != "left" && m != "right" && m != "change")
          in.fail("'" + m + "' is not a move");
        solution.push_back(m);
      }
    } else {
      in.fail("unknown line '" + what + "'");
    }
  }
  if (!width) in.fail(1, "no size");
  for (const auto& layer : layers)
    if (!layer.hasGrid) in.fail(layer.line, "layer '" + layer.name + "' has no grid");
  for (const char* needed : {"Map", "Events"}) {
    bool found = std::any_of(layers.begin(), layers.end(), [&](const auto& l) { return l.name == needed; });
    if (!found) in.fail(lastLine(src), std::string("no '") + needed + "' layer");
  }

  StageOutput out;
  out.path = outputPath(file);
  std::ostringstream x;
  x << TILED_HEADER;
  x << "<map version=\"1.8\" tiledversion=\"1.8.2\" orientation=\"orthogonal\" renderorder=\"right-down\" "
       "width=\""
    << width << "\" height=\"" << height
    << "\" tilewidth=\"16\" tileheight=\"16\" infinite=\"0\" nextlayerid=\"" << layers.size() + 1
    << "\" nextobjectid=\"1\">\n";
  if (!solution.empty()) {
    std::string joined;
    for (const auto& m : solution)
      joined += (joined.empty() ? "" : ",") + m;
    x << " <properties>\n" << property("  ", "solution", joined) << " </properties>\n";
  }
  for (const TilesetInfo& t : tables.tilesets)
    x << " <tileset firstgid=\"" << t.firstGid << "\" source=\"" << relativePath(out.path, tsxPath(t.name))
      << "\"/>\n";
  int id = 1;
  for (const LayerSource& layer : layers) {
    x << " <layer id=\"" << id++ << "\" name=\"" << escape(layer.name) << "\" width=\"" << width
      << "\" height=\"" << height << "\">\n";
    if (!layer.properties.empty()) {
      x << "  <properties>\n";
      for (const auto& [name, value] : layer.properties)
        x << property("   ", name, value);
      x << "  </properties>\n";
    }
    x << "  <data encoding=\"csv\">\n";
    for (int row = 0; row < height; ++row) {
      for (int col = 0; col < width; ++col) {
        x << layer.cells[size_t(row) * size_t(width) + size_t(col)];
        if (col + 1 < width || row + 1 < height) x << ',';
      }
      x << '\n';
    }
    x << "</data>\n </layer>\n";
  }
  x << "</map>\n";
  out.bytes = x.str();
  return out;
}

std::vector<StageOutput> writeTilesets(const Tables& tables) {
  std::vector<StageOutput> outs;
  for (const TilesetInfo& t : tables.tilesets) {
    int count = tileCount(tables, t);
    int rows = (count + t.columns - 1) / t.columns;
    std::ostringstream x;
    x << TILED_HEADER;
    x << "<tileset version=\"1.8\" tiledversion=\"1.8.2\" name=\"" << t.name << "\" tilewidth=\""
      << t.tileWidth << "\" tileheight=\"" << t.tileHeight << "\" tilecount=\"" << count << "\" columns=\""
      << t.columns << "\">\n";
    x << " <image source=\"" << t.name << ".png\" width=\"" << t.columns * t.tileWidth << "\" height=\""
      << rows * t.tileHeight << "\"/>\n";
    if (t.name == "events") {
      for (const EventTile& e : tables.events.tiles) {
        x << " <tile id=\"" << e.index << "\">\n  <properties>\n";
        for (const auto& [name, value] : e.properties)
          x << property("   ", name, value);
        x << "  </properties>\n </tile>\n";
      }
    }
    x << "</tileset>\n";
    outs.push_back({tsxPath(t.name), x.str()});
  }
  return outs;
}

namespace {

struct BdfGlyph {
  int advance = 0, w = 0, h = 0, xoff = 0, yoff = 0;
  std::vector<std::string> rows; // hex
  bool ink(int x, int y) const {
    int digit = x / 4;
    if (y >= int(rows.size()) || digit >= int(rows[size_t(y)].size())) return false;
    int v = std::stoi(rows[size_t(y)].substr(size_t(digit), 1), nullptr, 16);
    return (v >> (3 - x % 4)) & 1;
  }
};

std::map<uint32_t, BdfGlyph> readBdf(const std::string& bdf) {
  std::map<uint32_t, BdfGlyph> glyphs;
  std::istringstream in(bdf);
  std::string line;
  BdfGlyph g;
  uint32_t code = 0;
  bool bitmap = false;
  while (std::getline(in, line)) {
    auto w = assetgen::splitWords(line);
    if (w.empty()) continue;
    if (w[0] == "STARTCHAR")
      g = BdfGlyph{}, bitmap = false;
    else if (w[0] == "ENCODING" && w.size() > 1)
      code = uint32_t(std::stoul(w[1]));
    else if (w[0] == "DWIDTH" && w.size() > 1)
      g.advance = std::stoi(w[1]);
    else if (w[0] == "BBX" && w.size() > 4) {
      g.w = std::stoi(w[1]), g.h = std::stoi(w[2]), g.xoff = std::stoi(w[3]), g.yoff = std::stoi(w[4]);
    } else if (w[0] == "BITMAP")
      bitmap = true;
    else if (w[0] == "ENDCHAR")
      glyphs[code] = g, bitmap = false;
    else if (bitmap)
      g.rows.push_back(w[0]);
  }
  return glyphs;
}

} // namespace

Picture drawEventsImage(const Tables& tables, const std::string& bdf) {
  const TilesetInfo& ts = *tables.tileset("events");
  int count = tileCount(tables, ts);
  Picture pic;
  pic.w = ts.columns * ts.tileWidth;
  pic.h = (count + ts.columns - 1) / ts.columns * ts.tileHeight;
  pic.rgba.assign(size_t(pic.w) * size_t(pic.h) * 4, 0);
  auto put = [&](int x, int y, uint8_t grey) {
    if (x < 0 || y < 0 || x >= pic.w || y >= pic.h) return;
    uint8_t* p = &pic.rgba[(size_t(y) * size_t(pic.w) + size_t(x)) * 4];
    p[0] = p[1] = p[2] = grey;
    p[3] = 255;
  };
  std::map<uint32_t, BdfGlyph> glyphs = readBdf(bdf);
  for (const EventTile& e : tables.events.tiles) {
    int x0 = e.index % ts.columns * ts.tileWidth, y0 = e.index / ts.columns * ts.tileHeight;
    // A dark tile with a light frame, so it reads over any terrain.
    for (int y = 0; y < ts.tileHeight; ++y)
      for (int x = 0; x < ts.tileWidth; ++x) {
        bool edge = x == 0 || y == 0 || x == ts.tileWidth - 1 || y == ts.tileHeight - 1;
        put(x0 + x, y0 + y, edge ? 170 : 0);
      }
    int width = 0;
    for (char c : e.label) {
      auto it = glyphs.find(uint8_t(c));
      if (it == glyphs.end())
        throw assetgen::AssetError("art/stages/events.txt", e.line,
                                   std::string("the font has no '") + c + "'");
      width += it->second.advance;
    }
    if (!e.label.empty()) width -= 1; // no gap after the last letter
    if (width > ts.tileWidth - 2)
      throw assetgen::AssetError("art/stages/events.txt", e.line,
                                 "label '" + e.label + "' is too wide for its tile");
    int pen = x0 + (ts.tileWidth - width) / 2;
    int baseline = y0 + (ts.tileHeight + 7) / 2; // capitals are 7 high
    for (char c : e.label) {
      const BdfGlyph& g = glyphs[uint8_t(c)];
      for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x)
          if (g.ink(x, y)) put(pen + g.xoff + x, baseline - g.yoff - g.h + y, 255);
      pen += g.advance;
    }
  }
  return pic;
}

std::vector<StageOutput> compileAll(const fs::path& artDir, Tables* tablesOut) {
  auto readFile = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw assetgen::AssetError(p.generic_string(), 0, "cannot read");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  };
  fs::path dir = artDir / "stages";
  Tables tables = readTilesets("art/stages/tilesets.txt", readFile(dir / "tilesets.txt"));
  tables.events = readRegistry("art/stages/events.txt", readFile(dir / "events.txt"));
  std::vector<StageOutput> outs = writeTilesets(tables);
  std::vector<fs::path> sources;
  for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it)
    if (it->is_regular_file() && it->path().extension() == ".stage") sources.push_back(it->path());
  std::sort(sources.begin(), sources.end());
  for (const fs::path& p : sources) {
    std::string name = "art/" + p.lexically_relative(artDir).generic_string();
    outs.push_back(compileStage(tables, name, readFile(p)));
  }
  std::sort(outs.begin(), outs.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
  if (tablesOut) *tablesOut = tables;
  return outs;
}

} // namespace stages

#include "lib/tmx/reader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>

namespace {

const std::string FIXTURES = QUORVATH_SOURCE_DIR "/tests/lib/tmx/fixtures";

std::string fixtureText(const std::string& name) { return *tmx::FolderSource(FIXTURES).read(name); }

// The grid every encoding of the fixture map holds (raw ids with flip bits).
const std::vector<uint32_t> GROUND = {
    1,
    2,
    3,
    4,
    5, //
    6,
    0,
    8 | tmx::FLIP_H,
    7 | tmx::FLIP_V,
    0, //
    9,
    2 | tmx::FLIP_H | tmx::FLIP_V | tmx::FLIP_D,
    10,
    1 | tmx::FLIP_D,
    2, //
    0,
    3,
    3 | tmx::FLIP_HEX,
    4,
    1,
};

void replaceOnce(std::string& text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
}

std::vector<uint32_t> rawGrid(const tmx::Layer& layer) {
  std::vector<uint32_t> out;
  for (int y = 0; y < layer.height(); ++y)
    for (int x = 0; x < layer.width(); ++x)
      out.push_back(layer.raw(x, y));
  return out;
}

class EveryEncoding : public testing::TestWithParam<const char*> {};

TEST_P(EveryEncoding, GivesTheSameMap) {
  tmx::LoadResult r = tmx::load(tmx::FolderSource(FIXTURES), GetParam());
  ASSERT_TRUE(r.ok()) << r.error;
  const tmx::Map& map = *r.map;
  EXPECT_EQ(map.width, 5);
  EXPECT_EQ(map.height, 4);
  EXPECT_EQ(map.tileWidth, 16);
  EXPECT_EQ(map.tileHeight, 16);
  ASSERT_EQ(map.layers.size(), 3u);
  EXPECT_EQ(map.layers[0].name(), "Ground");
  EXPECT_EQ(map.layers[1].name(), "Hidden");
  EXPECT_EQ(map.layers[2].name(), "Events");
  EXPECT_FALSE(map.layers[1].visible());
  EXPECT_TRUE(map.layers[2].visible());
  EXPECT_EQ(rawGrid(map.layers[0]), GROUND);

  // Tilesets agree whether embedded or external.
  ASSERT_EQ(map.tilesets.size(), 2u);
  const tmx::Tileset& tiles = *map.tilesets[0];
  EXPECT_EQ(tiles.firstGid, 1u);
  EXPECT_EQ(tiles.tileCount, 8);
  EXPECT_EQ(tiles.columns, 4);
  EXPECT_EQ(tiles.image, "tiles.png");
  EXPECT_EQ(tiles.imageWidth, 64);
  EXPECT_EQ(tiles.imageHeight, 32);
  const tmx::Tileset& tall = *map.tilesets[1];
  EXPECT_EQ(tall.firstGid, 9u);
  EXPECT_EQ(tall.tileWidth, 16);
  EXPECT_EQ(tall.tileHeight, 32);
  EXPECT_EQ(tall.image, "tall.png");

  // Flips are masked off the id and reported.
  std::optional<tmx::Tile> t = map.layers[0].tile(1, 2);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->id, 2u);
  EXPECT_TRUE(t->flipH && t->flipV && t->flipD);
  t = map.layers[0].tile(2, 3);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->id, 3u);
  EXPECT_FALSE(t->flipH || t->flipV || t->flipD);
  EXPECT_EQ(map.layers[0].tile(2, 1)->id, 8u);
  EXPECT_TRUE(map.layers[0].tile(2, 1)->flipH);
  EXPECT_TRUE(map.layers[0].tile(3, 1)->flipV);

  // The tile belongs to the tileset with the greatest first id not above it.
  t = map.layers[0].tile(2, 2);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->tileset, &tall);
  EXPECT_EQ(t->localId, 1);
  EXPECT_TRUE(t->properties().present("base"));

  // Per-tile properties, including the text-content form.
  const tmx::Tile start = *map.layers[2].tile(1, 1);
  EXPECT_EQ(start.properties().text("core"), "start");
  const tmx::Tile gemJar = *map.layers[2].tile(3, 2);
  EXPECT_EQ(gemJar.properties().number("gem"), 3.0);
  EXPECT_TRUE(gemJar.properties().present("jar"));
  ASSERT_EQ(gemJar.properties().entries().size(), 2u);
  EXPECT_EQ(gemJar.properties().entries()[0].first, "gem");
  EXPECT_EQ(tiles.propertiesOf(5).text("note"), "two\nlines");

  // Layer and map properties.
  EXPECT_TRUE(map.layers[2].properties().present("dark"));
  EXPECT_FALSE(map.layers[2].properties().present("nocurse"));
  EXPECT_FALSE(map.layers[2].properties().present("bossfight"));
  EXPECT_EQ(map.properties.text("solution"), "up,left");
}

INSTANTIATE_TEST_SUITE_P(Fixtures, EveryEncoding,
                         testing::Values("csv.tmx", "xml.tmx", "base64.tmx", "zlib.tmx", "gzip.tmx",
                                         "embedded.tmx"));

TEST(LayerWalk, IsColumnMajorOverCellsWithTiles) {
  tmx::LoadResult r = tmx::load(tmx::FolderSource(FIXTURES), "csv.tmx");
  ASSERT_TRUE(r.ok()) << r.error;
  std::vector<std::pair<int, int>> visited;
  r.map->layers[0].forEachTile([&](int x, int y, const tmx::Tile& t) {
    visited.emplace_back(x, y);
    EXPECT_NE(t.id, 0u);
  });
  std::vector<std::pair<int, int>> expected = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 2}, {1, 3},
                                               {2, 0}, {2, 1}, {2, 2}, {2, 3}, {3, 0}, {3, 1},
                                               {3, 2}, {3, 3}, {4, 0}, {4, 2}, {4, 3}};
  EXPECT_EQ(visited, expected);
  EXPECT_FALSE(r.map->layers[0].tile(1, 1));
  EXPECT_FALSE(r.map->layers[0].tile(-1, 0));
  EXPECT_FALSE(r.map->layers[0].tile(5, 0));
  EXPECT_FALSE(r.map->layers[0].tile(0, 4));
}

TEST(LayerLookup, TakesTheFirstOfANameAndKnowsItsDrawingSwitch) {
  tmx::LoadResult r = tmx::load(tmx::FolderSource(FIXTURES), "csv.tmx");
  ASSERT_TRUE(r.ok()) << r.error;
  tmx::Layer* events = r.map->layer("Events");
  ASSERT_TRUE(events);
  EXPECT_TRUE(events->drawn());
  events->setDrawn(false);
  EXPECT_FALSE(events->drawn());
  EXPECT_TRUE(events->visible());
  EXPECT_FALSE(r.map->layer("Hidden")->drawn());
  EXPECT_EQ(r.map->layer("Nope"), nullptr);

  // Two layers of one name: the first in file order answers.
  tmx::MemorySource src;
  src.files["tiles.tsx"] = fixtureText("tiles.tsx");
  std::string text = fixtureText("csv.tmx");
  const size_t at = text.find("name=\"Hidden\"");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 13, "name=\"Ground\"");
  src.files["m.tmx"] = text;
  r = tmx::load(src, "m.tmx");
  ASSERT_TRUE(r.ok()) << r.error;
  ASSERT_EQ(r.map->layers[1].name(), "Ground");
  EXPECT_EQ(r.map->layer("Ground"), &r.map->layers[0]);
  EXPECT_TRUE(r.map->layer("Ground")->visible());
}

TEST(PropertyValues, FollowTheValueRule) {
  struct Case {
    const char* text;
    tmx::PropertyValue value;
    bool present;
  };
  const Case cases[] = {
      {"true", true, true},
      {"false", false, false},
      {"3", 3.0, true},
      {"-2", -2.0, true},
      {"3.5", 3.5, true},
      {"left", std::string("left"), true},
      {"", std::string(""), true},
      {"0x10", std::string("0x10"), true},
      {"True", std::string("True"), true},
      {"0", 0.0, true},
      {"+3", std::string("+3"), true},
      {"3.", std::string("3."), true},
      {"1e3", std::string("1e3"), true},
      {"-", std::string("-"), true},
  };
  for (const Case& c : cases) {
    tmx::PropertyValue v = tmx::readValue(c.text);
    EXPECT_EQ(v, c.value) << c.text;
    EXPECT_EQ(tmx::isPresent(v), c.present) << c.text;
  }
}

TEST(PropertyValues, TypeAttributeDoesNotChangeTheReading) {
  tmx::MemorySource src;
  src.files["m.tmx"] = fixtureText("csv.tmx");
  std::string& text = src.files["m.tmx"];
  replaceOnce(text, R"(name="dark" type="bool")", R"(name="dark" type="string")");
  replaceOnce(text, R"(name="nocurse" value="false")", R"(name="nocurse" type="int" value="left")");
  src.files["tiles.tsx"] = fixtureText("tiles.tsx");
  tmx::LoadResult r = tmx::load(src, "m.tmx");
  ASSERT_TRUE(r.ok()) << r.error;
  const tmx::Properties& p = r.map->layer("Events")->properties();
  EXPECT_EQ(*p.get("dark"), tmx::PropertyValue(true));
  EXPECT_EQ(*p.get("nocurse"), tmx::PropertyValue(std::string("left")));
}

TEST(ResolvePath, StaysInsideTheTree) {
  EXPECT_EQ(tmx::resolvePath("assets/worlds/1/1/map1.tmx", "../../tiles/terrain.tsx"),
            "assets/worlds/tiles/terrain.tsx");
  EXPECT_EQ(tmx::resolvePath("assets/worlds/tiles/terrain.tsx", "terrain.png"),
            "assets/worlds/tiles/terrain.png");
  EXPECT_EQ(tmx::resolvePath("a/b.tmx", "./c/../d.tsx"), "a/d.tsx");
  EXPECT_EQ(tmx::resolvePath("a/b.tmx", "../../x.tsx"), std::nullopt);
  EXPECT_EQ(tmx::resolvePath("a/b.tmx", "/etc/x.tsx"), std::nullopt);
  EXPECT_EQ(tmx::resolvePath("a/b.tmx", "C:/x.tsx"), std::nullopt);
  EXPECT_EQ(tmx::resolvePath("a/b.tmx", ""), std::nullopt);
}

// A fixture with one text replaced, and the error it must give.
struct Edit {
  const char* fault;
  const char* file;
  const char* from;
  const char* to;
  const char* error;
};

// Each edited copy must be refused with an error that names the file, the
// layer where there is one, and the fault.
void expectRefused(const std::vector<Edit>& edits) {
  for (const Edit& c : edits) {
    SCOPED_TRACE(c.fault);
    tmx::MemorySource src;
    src.files["sub/dir/tiles.tsx"] = fixtureText("tiles.tsx");
    std::string text = fixtureText(c.file);
    size_t at = text.find(c.from);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, std::strlen(c.from), c.to);
    src.files["sub/dir/m.tmx"] = text;
    tmx::LoadResult r = tmx::load(src, "sub/dir/m.tmx");
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.error.find(std::string("sub/dir/") + c.error), 0u) << r.error;
  }
}

TEST(MalformedMaps, GiveNamedErrors) {
  expectRefused({
      {"short data", "csv.tmx", "0,3,268435459,4,1", "0,3,268435459,4",
       "m.tmx: layer \"Ground\": data holds 19 tiles, expected 20"},
      {"long data", "csv.tmx", "0,3,268435459,4,1", "0,3,268435459,4,1,1",
       "m.tmx: layer \"Ground\": data holds 21 tiles, expected 20"},
      {"id past the tilesets", "csv.tmx", "0,3,268435459,4,1", "0,3,268435459,4,11",
       "m.tmx: layer \"Ground\": tile id 11 at (4, 3) is in no tileset"},
      {"not a number in CSV", "csv.tmx", "0,3,268435459,4,1", "0,3,268435459,4,x",
       "m.tmx: layer \"Ground\": CSV holds a value that is not a tile id"},
      {"bad base64", "base64.tmx", "AQAAAAIAAAAD", "AQAAAAIA*AAD",
       "m.tmx: layer \"Ground\": bad base64 data"},
      {"short base64", "base64.tmx",
       "BAAAAAEAAAA=", "BAAAAA==", "m.tmx: layer \"Ground\": data holds 19 tiles, expected 20"},
      {"corrupt zlib", "zlib.tmx", "eJxjZGBgYAJiZiBm", "eJxjZGBgYBJiZiBm",
       "m.tmx: layer \"Ground\": corrupt compressed data"},
      {"truncated gzip", "gzip.tmx",
       "H4sIAAAAAAAAA2NkYGBgAmJmIGYBYlYgZmOAAA4GhgZ2BgYHEJsTou4BF5BmZGBQYIKqYYZgARaIOAMAu2sbF1AAAAA=",
       "H4sIAAAAAAAAA2NkYGBgAmJmIGYBYlYgZmOAAA4G", "m.tmx: layer \"Ground\": compressed data ends early"},
      {"zstd", "zlib.tmx", "compression=\"zlib\"", "compression=\"zstd\"",
       "m.tmx: layer \"Ground\": compression \"zstd\" is not supported"},
      {"unknown encoding", "csv.tmx", "encoding=\"csv\"", "encoding=\"hex\"",
       "m.tmx: layer \"Ground\": unknown encoding \"hex\""},
      {"infinite", "csv.tmx", "infinite=\"0\"", "infinite=\"1\"", "m.tmx: infinite maps are not supported"},
      {"non-orthogonal", "csv.tmx", "orientation=\"orthogonal\"", "orientation=\"isometric\"",
       "m.tmx: orientation \"isometric\" is not orthogonal"},
      {"layer size", "csv.tmx", "name=\"Hidden\" width=\"5\"", "name=\"Hidden\" width=\"6\"",
       "m.tmx: layer \"Hidden\": size 6 x 4 differs from the map's 5 x 4"},
      {"missing tsx", "csv.tmx", "source=\"tiles.tsx\"", "source=\"other.tsx\"",
       "m.tmx: tileset \"other.tsx\" not found"},
      {"tsx leaving the tree", "csv.tmx", "source=\"tiles.tsx\"", "source=\"../../../tiles.tsx\"",
       "m.tmx: tileset path \"../../../tiles.tsx\" leaves the asset tree"},
      {"absolute tsx", "csv.tmx", "source=\"tiles.tsx\"", "source=\"/usr/share/tiles.tsx\"",
       "m.tmx: tileset path \"/usr/share/tiles.tsx\" leaves the asset tree"},
      {"image leaving the tree", "csv.tmx", "source=\"tall.png\"", "source=\"../../../tall.png\"",
       "m.tmx: tileset \"tall\": image path \"../../../tall.png\" leaves the asset tree"},
      {"image collection", "csv.tmx", "<image source=\"tall.png\" width=\"32\" height=\"32\"/>", "",
       "m.tmx: tileset \"tall\": image collections are not supported"},
      {"chunks", "csv.tmx", "<data encoding=\"csv\">", "<data encoding=\"csv\"><chunk x=\"0\" y=\"0\"/>",
       "m.tmx: layer \"Ground\": chunked data is not supported"},
      {"not XML", "csv.tmx", "</map>", "", "m.tmx: not well-formed XML"},
      {"group layer", "csv.tmx", "<layer id=\"2\"", "<group name=\"g\"/><layer id=\"2\"",
       "m.tmx: group layer \"g\" is not supported"},
  });
}

// A number attribute is the whole text a decimal number in range; sizes are
// bounded so that no size product or pixel position overflows.
TEST(MalformedMaps, NumberAttributesAreStrictAndBounded) {
  const char* tall = "tilewidth=\"16\" tileheight=\"32\" tilecount=\"2\" columns=\"2\">";
  expectRefused({
      {"unit after a size", "csv.tmx", "width=\"5\" height=\"4\" tilewidth",
       "width=\"5px\" height=\"4\" tilewidth", "m.tmx: width \"5px\" is not a whole number from 1 to 1024"},
      {"map too wide", "csv.tmx", "width=\"5\" height=\"4\" tilewidth",
       "width=\"4096\" height=\"4\" tilewidth", "m.tmx: width \"4096\" is not a whole number from 1 to 1024"},
      {"map tile too tall", "csv.tmx", "tileheight=\"16\" infinite", "tileheight=\"257\" infinite",
       "m.tmx: tileheight \"257\" is not a whole number from 1 to 256"},
      {"empty map size", "csv.tmx", "height=\"4\" tilewidth", "height=\"\" tilewidth",
       "m.tmx: height \"\" is not a whole number from 1 to 1024"},
      {"gid past 32 bits", "xml.tmx", "<tile gid=\"1\"/>", "<tile gid=\"4294967297\"/>",
       "m.tmx: layer \"Ground\": tile gid \"4294967297\" is not a whole number from 0 to 4294967295"},
      {"negative gid", "xml.tmx", "<tile gid=\"1\"/>", "<tile gid=\"-1\"/>",
       "m.tmx: layer \"Ground\": tile gid \"-1\" is not a whole number"},
      {"tile width near the int limit", "csv.tmx", tall,
       "tilewidth=\"2147483647\" spacing=\"1\" tileheight=\"32\" tilecount=\"2\" columns=\"2\">",
       "m.tmx: tileset \"tall\": tilewidth \"2147483647\" is not a whole number from 1 to 256"},
      {"huge margin", "csv.tmx", tall, "margin=\"1073741824\" tilewidth=\"16\" tileheight=\"32\">",
       "m.tmx: tileset \"tall\": margin \"1073741824\" is not a whole number from 0 to 256"},
      {"negative spacing", "csv.tmx", tall, "spacing=\"-1\" tilewidth=\"16\" tileheight=\"32\">",
       "m.tmx: tileset \"tall\": spacing \"-1\" is not a whole number from 0 to 256"},
      {"image too wide", "csv.tmx", "width=\"32\" height=\"32\"/>", "width=\"65537\" height=\"32\"/>",
       "m.tmx: tileset \"tall\": image width \"65537\" is not a whole number from 0 to 65536"},
      {"more tiles than a tileset holds", "csv.tmx",
       "tilecount=\"2\" columns=\"2\">\n  <image source=\"tall.png\" width=\"32\" height=\"32\"/>",
       ">\n  <image source=\"tall.png\" width=\"65536\" height=\"65536\"/>",
       "m.tmx: tileset \"tall\": holds more than 1048576 tiles"},
      {"tile count past the bound", "csv.tmx", "tilecount=\"2\"", "tilecount=\"2147483647\"",
       "m.tmx: tileset \"tall\": tilecount \"2147483647\" is not a whole number from 0 to 1048576"},
      {"firstgid with a unit", "csv.tmx", "firstgid=\"9\"", "firstgid=\"9th\"",
       "m.tmx: tileset firstgid \"9th\" is not a whole number from 1 to 268435455"},
      {"firstgid into the flag bits", "csv.tmx", "firstgid=\"9\"", "firstgid=\"268435456\"",
       "m.tmx: tileset firstgid \"268435456\" is not a whole number"},
      {"fractional tile id", "csv.tmx", "<tile id=\"1\">", "<tile id=\"1.0\">",
       "m.tmx: tileset \"tall\": tile id \"1.0\" is not a whole number"},
      {"layer size with a space", "csv.tmx", "name=\"Hidden\" width=\"5\"", "name=\"Hidden\" width=\" 5\"",
       "m.tmx: layer \"Hidden\": width \" 5\" is not a whole number from 0 to 1024"},
      {"visible as a word", "csv.tmx", "visible=\"0\"", "visible=\"false\"",
       "m.tmx: layer \"Hidden\": visible \"false\" is not a whole number from 0 to 1"},
      {"infinite as a word", "csv.tmx", "infinite=\"0\"", "infinite=\"no\"",
       "m.tmx: infinite \"no\" is not a whole number from 0 to 1"},
      {"opacity with a unit", "csv.tmx", "visible=\"0\"", "visible=\"0\" opacity=\"50%\"",
       "m.tmx: layer \"Hidden\": opacity \"50%\" is not a number"},
      {"offset not finite", "csv.tmx", "visible=\"0\"", "visible=\"0\" offsetx=\"inf\"",
       "m.tmx: layer \"Hidden\": offsetx \"inf\" is not a number"},
  });
}

// Bounds at and just past the limits: the largest map side, tile layers and
// tilesets load; one more is refused.
TEST(MalformedMaps, LayerAndTilesetCountsAndSidesAreBounded) {
  auto mapWith = [](int side, int layers, int tilesets) {
    std::string m = "<map orientation=\"orthogonal\" width=\"" + std::to_string(side) + "\" height=\"1\"" +
                    " tilewidth=\"256\" tileheight=\"256\">\n";
    for (int t = 0; t < tilesets; ++t)
      m += " <tileset firstgid=\"" + std::to_string(1 + t) +
           "\" name=\"t\" tilewidth=\"256\" tileheight=\"256\" tilecount=\"1\" columns=\"1\">"
           "<image source=\"t.png\" width=\"256\" height=\"256\"/></tileset>\n";
    std::string csv = std::to_string(tilesets); // in the last tileset
    for (int x = 1; x < side; ++x)
      csv += ",0";
    for (int l = 0; l < layers; ++l)
      m += " <layer name=\"L\" width=\"" + std::to_string(side) + "\" height=\"1\"><data encoding=\"csv\">" +
           csv + "</data></layer>\n";
    return m + "</map>\n";
  };
  struct Case {
    int side, layers, tilesets;
    const char* error; // empty when it loads
  };
  const Case cases[] = {
      {tmx::MAX_MAP_SIDE, tmx::MAX_LAYERS, tmx::MAX_TILESETS, ""},
      {tmx::MAX_MAP_SIDE + 1, 1, 1, "m.tmx: width \"1025\" is not a whole number from 1 to 1024"},
      {4, tmx::MAX_LAYERS + 1, 1, "m.tmx: more than 64 tile layers"},
      {4, 1, tmx::MAX_TILESETS + 1, "m.tmx: more than 64 tilesets"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.side << " " << c.layers << " " << c.tilesets);
    tmx::MemorySource src;
    src.files["m.tmx"] = mapWith(c.side, c.layers, c.tilesets);
    tmx::LoadResult r = tmx::load(src, "m.tmx");
    if (!*c.error) {
      ASSERT_TRUE(r.ok()) << r.error;
      EXPECT_EQ(r.map->layers.size(), size_t(c.layers));
      EXPECT_EQ(r.map->layers.back().tile(0, 0)->tileset, r.map->tilesets.back().get());
      continue;
    }
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.error, c.error);
  }
}

// A compressed layer that inflates far past its size is refused as soon as
// it passes the layer's size, without inflating the rest.
TEST(MalformedMaps, InflatingStopsAtTheLayersSize) {
  std::vector<uint8_t> zeros(64u << 20, 0); // 64 MB of empty cells for a 5 x 4 layer
  uLongf packedSize = compressBound(uLong(zeros.size()));
  std::vector<uint8_t> packed(packedSize);
  ASSERT_EQ(compress2(packed.data(), &packedSize, zeros.data(), uLong(zeros.size()), 9), Z_OK);
  packed.resize(packedSize);
  zeros = {};
  static const char* symbols = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string b64;
  for (size_t i = 0; i < packed.size(); i += 3) {
    uint32_t group = uint32_t(packed[i]) << 16;
    if (i + 1 < packed.size()) group |= uint32_t(packed[i + 1]) << 8;
    if (i + 2 < packed.size()) group |= packed[i + 2];
    b64 += symbols[group >> 18 & 63];
    b64 += symbols[group >> 12 & 63];
    b64 += i + 1 < packed.size() ? symbols[group >> 6 & 63] : '=';
    b64 += i + 2 < packed.size() ? symbols[group & 63] : '=';
  }
  tmx::MemorySource src;
  src.files["tiles.tsx"] = fixtureText("tiles.tsx");
  std::string text = fixtureText("zlib.tmx");
  replaceOnce(text, "eJxjZGBgYAJiZiBmAWJWIGZjgAAOBoYGdgYGBxCbE6LuAReQZmRgUGCCqmGGYAEWiDgDAFC8Ahg=", b64);
  src.files["m.tmx"] = text;
  tmx::LoadResult r = tmx::load(src, "m.tmx");
  EXPECT_EQ(r.error, "m.tmx: layer \"Ground\": compressed data holds more than width x height tiles");
}

TEST(MalformedMaps, AMapPathLeavingTheTreeIsRefused) {
  tmx::LoadResult r = tmx::load(tmx::FolderSource(FIXTURES), "../fixtures/csv.tmx");
  EXPECT_FALSE(r.ok());
  EXPECT_NE(r.error.find("leaves the asset tree"), std::string::npos);
  r = tmx::load(tmx::FolderSource(FIXTURES), "absent.tmx");
  EXPECT_EQ(r.error, "absent.tmx: cannot read the map");
}

// Truncated and mutated copies must be refused or read, never crash or read
// out of range (the sanitizer build runs this).
// `path` is the map loaded; `changed` the file cut and mutated (the map or
// one of its tilesets).
void truncateAndMutate(tmx::MemorySource src, const std::string& path, const std::string& changed,
                       std::mt19937& rng) {
  const std::string original = src.files.at(changed);
  for (size_t cut = 0; cut < original.size(); cut += 7) {
    src.files[changed] = original.substr(0, cut);
    tmx::LoadResult r = tmx::load(src, path);
    EXPECT_TRUE(r.ok() || !r.error.empty());
  }
  const std::string alphabet = "0123456789,=<>/\"aAzZ+ -\n";
  for (int round = 0; round < 300; ++round) {
    std::string text = original;
    for (int k = 0; k < 3; ++k)
      text[rng() % text.size()] = alphabet[rng() % alphabet.size()];
    src.files[changed] = text;
    tmx::LoadResult r = tmx::load(src, path);
    if (!r.ok()) {
      EXPECT_FALSE(r.error.empty());
      continue;
    }
    // Whatever was read answers every query inside and outside the grid.
    for (const tmx::Layer& l : r.map->layers) {
      for (int y = -1; y <= l.height(); ++y)
        for (int x = -1; x <= l.width(); ++x)
          if (auto t = l.tile(x, y)) (void)t->properties().entries().size();
    }
  }
}

TEST(MalformedMaps, TruncatedAndMutatedCopiesNeverCrash) {
  const char* files[] = {"csv.tmx", "xml.tmx", "base64.tmx", "zlib.tmx", "gzip.tmx", "embedded.tmx"};
  std::mt19937 rng(7);
  for (const char* f : files) {
    SCOPED_TRACE(f);
    tmx::MemorySource src;
    src.files["tiles.tsx"] = fixtureText("tiles.tsx");
    src.files["m.tmx"] = fixtureText(f);
    truncateAndMutate(src, "m.tmx", "m.tmx", rng);
  }
  // A shipped stage with its four external tilesets.
  const tmx::FolderSource tree(QUORVATH_SOURCE_DIR);
  tmx::MemorySource src;
  for (const char* t : {"terrain", "decor", "decor_tall", "events"}) {
    const std::string tsx = std::string("assets/worlds/tiles/") + t + ".tsx";
    src.files[tsx] = tree.read(tsx).value_or("");
  }
  const std::string map = "assets/worlds/1/1/map3.tmx";
  src.files[map] = tree.read(map).value_or("");
  ASSERT_TRUE(tmx::load(src, map).ok());
  SCOPED_TRACE(map);
  truncateAndMutate(src, map, map, rng);
  for (const char* t : {"terrain", "events"})
    truncateAndMutate(src, map, std::string("assets/worlds/tiles/") + t + ".tsx", rng);
}

} // namespace

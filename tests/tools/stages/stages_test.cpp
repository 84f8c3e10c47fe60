#include "stages.h"

#include "lib/tmx/reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace {

const char* TILESETS = R"(tilesets
tileset terrain 1 16x16 8 24
tileset decor 1001 16x16 4 8
tileset decor_tall 2001 16x32 4 4
tileset events 3001 16x16 8
)";

const char* REGISTRY = R"(events
0 S core=start
1 S2 core=start2
2 gJ gem=1 jar=true
)";

const char* STAGE = R"(# a small stage
size 4 3
layer Under
tile . none
tile r decor 2 hv
grid
r...
....
...r
layer Map
tile . none
tile # terrain 20
tile f terrain 1
tile F terrain 7 d
grid
####
#fF.
####
layer Over
tile . none
tile T decor_tall 1 h
grid
....
....
.T..
layer Events
property dark true
property nocurse false
tile . none
tile S event core=start
tile g event jar=true gem=1
grid
....
.Sg.
....
solution up left change
)";

stages::Tables tables() {
  stages::Tables t = stages::readTilesets("art/stages/tilesets.txt", TILESETS);
  t.events = stages::readRegistry("art/stages/events.txt", REGISTRY);
  return t;
}

tmx::LoadResult readBack(const stages::Tables& t, const stages::StageOutput& map) {
  tmx::MemorySource src;
  for (const auto& o : stages::writeTilesets(t))
    src.files[o.path] = o.bytes;
  src.files[map.path] = map.bytes;
  return tmx::load(src, map.path);
}

TEST(StageCompiler, ASourceReadsBackWithItsGridsAndProperties) {
  stages::Tables t = tables();
  stages::StageOutput out = stages::compileStage(t, "art/stages/1/1/map1.stage", STAGE);
  EXPECT_EQ(out.path, "assets/worlds/1/1/map1.tmx");
  EXPECT_NE(out.bytes.find("source=\"../../tiles/terrain.tsx\""), std::string::npos);
  EXPECT_NE(out.bytes.find("infinite=\"0\""), std::string::npos);
  EXPECT_NE(out.bytes.find("encoding=\"csv\""), std::string::npos);

  tmx::LoadResult r = readBack(t, out);
  ASSERT_TRUE(r.ok()) << r.error;
  const tmx::Map& map = *r.map;
  EXPECT_EQ(map.width, 4);
  EXPECT_EQ(map.height, 3);
  ASSERT_EQ(map.layers.size(), 4u);
  EXPECT_EQ(map.layers[0].name(), "Under");
  EXPECT_EQ(map.layers[1].name(), "Map");
  EXPECT_EQ(map.layers[2].name(), "Over");
  EXPECT_EQ(map.layers[3].name(), "Events");

  const tmx::Layer& ground = map.layers[1];
  const uint32_t expected[3][4] = {{20, 20, 20, 20}, {20, 1, 7 | tmx::FLIP_D, 0}, {20, 20, 20, 20}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(ground.raw(x, y), expected[y][x]) << x << "," << y;

  std::optional<tmx::Tile> rug = map.layers[0].tile(0, 0);
  ASSERT_TRUE(rug);
  EXPECT_EQ(rug->id, 1003u);
  EXPECT_EQ(rug->tileset->name, "decor");
  EXPECT_EQ(rug->localId, 2);
  EXPECT_TRUE(rug->flipH && rug->flipV && !rug->flipD);
  std::optional<tmx::Tile> tall = map.layers[2].tile(1, 2);
  ASSERT_TRUE(tall);
  EXPECT_EQ(tall->tileset->tileHeight, 32);
  EXPECT_TRUE(tall->flipH);

  const tmx::Layer& events = map.layers[3];
  EXPECT_TRUE(events.properties().present("dark"));
  EXPECT_FALSE(events.properties().present("nocurse"));
  EXPECT_EQ(events.tile(1, 1)->properties().text("core"), "start");
  const tmx::Properties& both = events.tile(2, 1)->properties();
  EXPECT_EQ(both.number("gem"), 1.0);
  EXPECT_EQ(*both.get("jar"), tmx::PropertyValue(true));
  EXPECT_EQ(map.properties.text("solution"), "up,left,change");

  // The events tileset carries typed properties, so Tiled shows check boxes.
  std::string tsx;
  for (const auto& o : stages::writeTilesets(t))
    if (o.path == "assets/worlds/tiles/events.tsx") tsx = o.bytes;
  EXPECT_NE(tsx.find(R"(<property name="jar" type="bool" value="true"/>)"), std::string::npos);
  EXPECT_NE(tsx.find(R"(<property name="gem" type="int" value="1"/>)"), std::string::npos);
  EXPECT_NE(tsx.find("tilecount=\"3\""), std::string::npos);
}

TEST(StageCompiler, OutputIsDeterministic) {
  stages::Tables t = tables();
  EXPECT_EQ(stages::compileStage(t, "art/stages/1/1/map1.stage", STAGE).bytes,
            stages::compileStage(tables(), "art/stages/1/1/map1.stage", STAGE).bytes);
}

TEST(StageCompiler, BadSourcesNameFileAndLine) {
  struct Case {
    const char* fault;
    const char* from;
    const char* to;
    const char* error;
  };
  const Case cases[] = {
      {"ragged row", "#fF.\n", "#fF\n", "art/stages/x.stage:17: row has 3 cells, expected 4"},
      {"unknown character", "#fF.\n", "#fZ.\n",
       "art/stages/x.stage:17: unknown character 'Z' in layer 'Map'"},
      {"missing layer", "layer Events", "layer Things", "art/stages/x.stage:36: no 'Events' layer"},
      {"not in the registry", "tile g event jar=true gem=1", "tile g event jar=true gem=2",
       "art/stages/x.stage:31: this property combination is not in the events registry"},
      {"unknown tileset", "tile r decor 2 hv", "tile r rugs 2 hv",
       "art/stages/x.stage:5: unknown tileset 'rugs'"},
      {"bad flip", "tile r decor 2 hv", "tile r decor 2 x",
       "art/stages/x.stage:5: flips are h, v and d, not 'x'"},
      {"terrain id out of range", "tile # terrain 20", "tile # terrain 25",
       "art/stages/x.stage:12: 25 is out of range (1 to 24)"},
      {"short grid", "....\n.Sg.\n....\nsolution up left change\n", "....\n.Sg.\n",
       "art/stages/x.stage:32: the grid needs 3 rows"},
      {"not a move", "solution up left change", "solution up jump",
       "art/stages/x.stage:36: 'jump' is not a move"},
      // The map's XML could not hold it.
      {"control character in a layer name", "layer Events",
       "layer Ev\x01"
       "ents",
       "art/stages/x.stage:26: a control character"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    std::string text = STAGE;
    size_t at = text.find(c.from);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, std::strlen(c.from), c.to);
    try {
      stages::compileStage(tables(), "art/stages/x.stage", text);
      ADD_FAILURE() << "accepted";
    } catch (const stages::StageError& e) {
      EXPECT_EQ(std::string(e.what()), c.error);
    }
  }
}

// The game reads at most 64 tile layers, so the compiler writes no more.
TEST(StageCompiler, ASixtyFifthLayerIsRefused) {
  std::string text = STAGE;
  size_t layers = 0;
  for (size_t at = text.find("\nlayer "); at != std::string::npos; at = text.find("\nlayer ", at + 1))
    ++layers;
  std::string extra;
  for (size_t k = layers; k < 65; ++k)
    extra += "layer Extra" + std::to_string(k) + "\n";
  const size_t end = text.find('\n', text.find("\nlayer ") + 1);
  text.insert(end + 1, extra);
  try {
    stages::compileStage(tables(), "art/stages/x.stage", text);
    ADD_FAILURE() << "accepted";
  } catch (const stages::StageError& e) {
    EXPECT_EQ(e.message(), "more than 64 layers");
  }
}

TEST(StageCompiler, BadRegistriesAreRefused) {
  const std::pair<const char*, const char*> cases[] = {
      {"events\n1 S core=start\n", "art/stages/events.txt:2: tile index 1 out of order (next is 0)"},
      {"events\n0 S core=start\n1 T core=start\n",
       "art/stages/events.txt:3: this property set is already in the registry"},
      {"events\n0 S core\n", "art/stages/events.txt:2: 'core' is not NAME=VALUE"},
      {"events\n0 core=start\n", "art/stages/events.txt:2: expected 'INDEX LABEL NAME=VALUE...'"},
  };
  for (const auto& [text, error] : cases) {
    try {
      stages::readRegistry("art/stages/events.txt", text);
      ADD_FAILURE() << text;
    } catch (const stages::StageError& e) {
      EXPECT_EQ(std::string(e.what()), error);
    }
  }
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Sources the fuzz target once found the compiler writing unreadable maps
// from, kept as files under regressions/.
TEST(StageCompiler, RefusesTheSourcesThatOnceBrokeItsMaps) {
  const std::pair<const char*, const char*> cases[] = {
      {"control-character.stage", "art/stages/x.stage:2: a control character"},
  };
  for (const auto& [file, error] : cases) {
    SCOPED_TRACE(file);
    std::ifstream in(std::string(QUORVATH_SOURCE_DIR "/tests/tools/stages/regressions/") + file,
                     std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    ASSERT_FALSE(text.str().empty());
    try {
      stages::compileStage(tables(), "art/stages/x.stage", text.str());
      ADD_FAILURE() << "accepted";
    } catch (const stages::StageError& e) {
      EXPECT_EQ(std::string(e.what()), error);
    }
  }
}

TEST(EventsImage, FramesEachTileAndInksItsLabel) {
  const std::string bdf = readFile(QUORVATH_SOURCE_DIR "/assets/fonts/quorvath.bdf");
  ASSERT_FALSE(bdf.empty());
  stages::Tables t = tables();
  stages::Picture pic = stages::drawEventsImage(t, bdf);
  ASSERT_EQ(pic.w, 128);
  ASSERT_EQ(pic.h, 16);
  auto grey = [&](int x, int y) { return pic.rgba[(size_t(y) * size_t(pic.w) + size_t(x)) * 4]; };
  auto alpha = [&](int x, int y) { return pic.rgba[(size_t(y) * size_t(pic.w) + size_t(x)) * 4 + 3]; };
  for (int tile = 0; tile < 3; ++tile) {
    EXPECT_EQ(grey(tile * 16, 0), 170);
    EXPECT_EQ(grey(tile * 16 + 15, 15), 170);
    int ink = 0;
    for (int y = 1; y < 15; ++y)
      for (int x = 1; x < 15; ++x)
        ink += grey(tile * 16 + x, y) == 255;
    EXPECT_GT(ink, 4) << "tile " << tile;
  }
  EXPECT_EQ(alpha(3 * 16 + 5, 5), 0); // past the registry: empty

  t.events.tiles[1].label = "WWWW";
  try {
    stages::drawEventsImage(t, bdf);
    ADD_FAILURE() << "a label wider than its tile was drawn";
  } catch (const stages::StageError& e) {
    EXPECT_EQ(std::string(e.what()), "art/stages/events.txt:3: label 'WWWW' is too wide for its tile");
  }
}

} // namespace

#include "lib/tmx/draw.h"

#include "platform/gfx.h"
#include "platform/headless/recording_graphics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace gfx = platform::gfx;
using platform::headless::RecordingGraphics;

namespace {

const std::string FIXTURES = QUORVATH_SOURCE_DIR "/tests/lib/tmx/fixtures";

std::shared_ptr<const gfx::Image> solid(int w, int h, const std::string& name) {
  return gfx::Image::fromPixels(
      w, h, std::vector<gfx::Rgba8>(size_t(w) * size_t(h), gfx::Rgba8{255, 255, 255, 255}), gfx::Wrap::Clamp,
      name);
}

struct Loaded {
  std::shared_ptr<tmx::Map> map;
  tmx::MapPictures pictures;
};

Loaded loadFixture() {
  tmx::LoadResult r = tmx::load(tmx::FolderSource(FIXTURES), "csv.tmx");
  EXPECT_TRUE(r.ok()) << r.error;
  // One picture per tileset, as the tilesets declare them.
  return {r.map, tmx::MapPictures({solid(64, 32, "tiles.png"), solid(32, 32, "tall.png")})};
}

TEST(MapDrawing, DrawsVisibleSwitchedOnLayersInFileOrderOneBatchPerTileset) {
  Loaded m = loadFixture();
  RecordingGraphics g;
  m.pictures.draw(g, *m.map);
  // Ground's 17 tiles, then Events' 2; Hidden is invisible.
  ASSERT_EQ(g.draws().size(), 19u);
  std::vector<std::string> order;
  for (const auto& d : g.draws())
    if (order.empty() || order.back() != d.textureName) order.push_back(d.textureName);
  EXPECT_EQ(order, (std::vector<std::string>{"tiles.png", "tall.png", "tiles.png"}));

  g.endFrame();
  g.forget();
  m.map->layer("Events")->setDrawn(false);
  m.pictures.draw(g, *m.map);
  EXPECT_EQ(g.draws().size(), 17u);
  g.endFrame();
  EXPECT_EQ(g.lastFrameStats().drawCalls, 2); // one per tileset image of the layer

  // Left out by name, the layer stays switched on in the map.
  g.forget();
  m.map->layer("Events")->setDrawn(true);
  m.pictures.draw(g, *m.map, "Events");
  EXPECT_EQ(g.draws().size(), 17u);
  EXPECT_TRUE(m.map->layer("Events")->drawn());
}

TEST(MapDrawing, ATallTileIsBottomAlignedInItsCell) {
  Loaded m = loadFixture();
  m.map->layer("Events")->setDrawn(false);
  RecordingGraphics g;
  m.pictures.draw(g, *m.map);
  // Cell (0, 2) holds the first 16 by 32 tile: it rises into row 1.
  const platform::headless::DrawRecord* tall = nullptr;
  for (const auto& d : g.draws())
    if (d.textureName == "tall.png" && d.quad->x == 0) tall = &d;
  ASSERT_TRUE(tall);
  EXPECT_EQ(tall->bounds(), (platform::headless::Bounds{0, 16, 16, 48}));
  EXPECT_EQ(*tall->quad, (gfx::Quad{0, 0, 16, 32}));
}

TEST(MapDrawing, TilesAreCutFromTheImageWithItsMarginAndSpacing) {
  tmx::MemorySource src;
  src.files["m.tmx"] = R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" orientation="orthogonal" renderorder="right-down" width="3" height="1" tilewidth="16" tileheight="16" infinite="0">
 <tileset firstgid="1" name="spaced" tilewidth="16" tileheight="16" spacing="2" margin="1" tilecount="6" columns="3">
  <image source="spaced.png" width="54" height="36"/>
 </tileset>
 <layer id="1" name="Map" width="3" height="1">
  <data encoding="csv">1,3,5</data>
 </layer>
</map>
)";
  tmx::LoadResult r = tmx::load(src, "m.tmx");
  ASSERT_TRUE(r.ok()) << r.error;
  const tmx::Tileset& ts = *r.map->tilesets[0];
  EXPECT_EQ(ts.margin, 1);
  EXPECT_EQ(ts.spacing, 2);
  tmx::MapPictures pics({solid(54, 36, "spaced.png")});
  RecordingGraphics g;
  pics.draw(g, *r.map);
  ASSERT_EQ(g.draws().size(), 3u);
  // Local ids 0, 2 and 4 of three columns: 1 pixel in, 18 pixels apart.
  EXPECT_EQ(*g.draws()[0].quad, (gfx::Quad{1, 1, 16, 16}));
  EXPECT_EQ(*g.draws()[1].quad, (gfx::Quad{37, 1, 16, 16}));
  EXPECT_EQ(*g.draws()[2].quad, (gfx::Quad{19, 19, 16, 16}));
}

// Where the texel point (u, v) of a w by h tile must land, with the box's
// top-left at the origin: diagonal first, then horizontal, then vertical.
std::pair<float, float> flipped(float u, float v, float w, float h, bool fh, bool fv, bool fd) {
  float x = u, y = v, bw = w, bh = h;
  if (fd) std::swap(x, y), std::swap(bw, bh);
  if (fh) x = bw - x;
  if (fv) y = bh - y;
  return {x, y};
}

TEST(MapDrawing, EveryFlipCombinationMapsTexelsAsTiledDoes) {
  tmx::Tileset ts;
  ts.tileWidth = 16;
  ts.tileHeight = 32; // not square, so a wrong swap shows
  ts.columns = 2;
  ts.tileCount = 2;
  auto image = solid(32, 32, "t.png");
  for (int bits = 0; bits < 8; ++bits) {
    const bool fh = bits & 1, fv = bits & 2, fd = bits & 4;
    SCOPED_TRACE(testing::Message() << "h" << fh << " v" << fv << " d" << fd);
    tmx::Tile tile;
    tile.tileset = &ts;
    tile.localId = 1;
    tile.flipH = fh, tile.flipV = fv, tile.flipD = fd;
    RecordingGraphics g;
    tmx::drawTile(g, *image, tile, 32, 48);
    ASSERT_EQ(g.draws().size(), 1u);
    const auto& rec = g.draws()[0];
    EXPECT_EQ(*rec.quad, (gfx::Quad{16, 0, 16, 32}));
    const float boxH = fd ? 16 : 32;
    for (const auto& c : rec.quads[0].corner) {
      // Texel corner inside the tile, from the corner's texture coordinate
      // (the drawing layer insets it by a fraction of a texel).
      const float u = std::round(c.u * 32) - 16, v = std::round(c.v * 32);
      auto [x, y] = flipped(u, v, 16, 32, fh, fv, fd);
      EXPECT_NEAR(c.x, 32 + x, 1e-3);
      EXPECT_NEAR(c.y, 48 - boxH + y, 1e-3);
    }
  }
}

} // namespace

// The shipped stage maps drawn by the GL back end: the same picture as the
// map editor's own renderer, and the map pass of a whole stage.
#include "boards/gameboard.h"
#include "boards/stagecontext.h"
#include "boards/stagemap.h"
#include "lib/tmx/draw.h"
#include "lib/tmx/reader.h"
#include "platform/files.h"
#include "platform/gfx.h"
#include "support/gl_window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
namespace gfx = platform::gfx;

namespace {

class MapWindow : public testing::Test {
protected:
  void SetUp() override {
    window = std::make_unique<support::OwnGLWindow>(QUORVATH_SOURCE_DIR, 640, 480);
    ASSERT_TRUE(window->opened());
  }
  gfx::Graphics& g() { return window->host().graphics(); }
  // The board's layers on black at scale 2, as the game draws a stage.
  void drawAtScaleTwo(Board& board, std::optional<DrawLayer> layer = std::nullopt) {
    gfx::Graphics& gr = g();
    gr.clear({0, 0, 0, 255});
    gr.push();
    gr.scale(2, 2);
    gr.setColor(255, 255, 255, 255);
    board.draw(layer);
    gr.pop();
  }

  std::unique_ptr<support::OwnGLWindow> window;
};

std::vector<std::string> shippedMaps() {
  std::vector<std::string> out;
  const fs::path root = QUORVATH_SOURCE_DIR;
  for (auto it = fs::recursive_directory_iterator(root / "assets/worlds");
       it != fs::recursive_directory_iterator(); ++it)
    if (it->path().extension() == ".tmx") out.push_back(it->path().lexically_relative(root).generic_string());
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<uint8_t> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The tile layers of a map drawn into a canvas of its size and read back.
gfx::Pixels drawMap(gfx::Graphics& g, const tmx::Map& map, const tmx::MapPictures& pics) {
  auto canvas = g.newCanvas(map.width * map.tileWidth, map.height * map.tileHeight).value;
  g.pushTarget(canvas);
  g.clear({0, 0, 0, 0});
  g.push();
  g.origin();
  g.setColor(255, 255, 255, 255);
  pics.draw(g, map);
  g.pop();
  gfx::Pixels px = g.readPixels({0, 0, canvas->width(), canvas->height()});
  g.popTarget();
  return px;
}

TEST_F(MapWindow, TheEditorsRendererDrawsEachShippedMapAsWeDo) {
  const fs::path out = fs::path(QUORVATH_BINARY_DIR) / "maps-tiled";
  fs::create_directories(out);
  platform::AssetTree tree(QUORVATH_SOURCE_DIR);
  for (const std::string& path : shippedMaps()) {
    SCOPED_TRACE(path);
    const fs::path png = out / (fs::path(path).stem().string() + "_" +
                                fs::path(path).parent_path().filename().string() + ".png");
    const std::string cmd = "QT_QPA_PLATFORM=offscreen tmxrasterizer --no-smoothing --hide-layer Events '" +
                            std::string(QUORVATH_SOURCE_DIR) + "/" + path + "' '" + png.string() +
                            "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    gfx::Result<const gfx::Image> tiled = gfx::Image::fromFileBytes(readBytes(png.string()), png.string());
    ASSERT_TRUE(tiled.ok()) << tiled.error;

    tmx::LoadResult r = tmx::load(tmx::AssetSource(tree), path);
    ASSERT_TRUE(r.ok()) << r.error;
    r.map->layer("Events")->setDrawn(false);
    std::string error;
    tmx::MapPictures pics = tmx::MapPictures::load(*r.map, tree, &error);
    ASSERT_EQ(error, "");
    gfx::Pixels ours = drawMap(g(), *r.map, pics);

    // The editor's picture may carry a margin above for tiles taller than a
    // cell; the map itself sits at its bottom.
    ASSERT_EQ(tiled.value->width(), ours.width);
    ASSERT_GE(tiled.value->height(), ours.height);
    const int margin = tiled.value->height() - ours.height;
    int differing = 0;
    for (int y = 0; y < ours.height; ++y)
      for (int x = 0; x < ours.width; ++x) {
        const gfx::Rgba8 a = ours.at(x, y), b = tiled.value->pixel(x, y + margin);
        const bool same = (a.a == 0 && b.a == 0) || (a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a);
        if (!same && ++differing <= 3)
          ADD_FAILURE() << "at (" << x << ", " << y << ") ours " << int(a.r) << "/" << int(a.a)
                        << ", editor's " << int(b.r) << "/" << int(b.a);
      }
    EXPECT_EQ(differing, 0);
  }
}

TEST_F(MapWindow, TheCryptsMapPassAtScaleTwo) {
  // The fixture crypt, loaded as the game loads a stage.
  platform::AssetTree tree(STAGE_FIXTURE_TREE);
  StageResult r = newStage(tree, 1, "9", 1, {});
  ASSERT_TRUE(r.board) << r.error->text();
  drawAtScaleTwo(*r.board, DrawLayer::map);
  gfx::Pixels px = g().readPixels({0, 0, 384, 288});
  auto grey = [&](int bx, int by) { return int(px.at(bx * 2, by * 2).r); };
  // Inner corner: wall (6, 2) is open only to its upper left, so its corner
  // piece lights the cell's top-left pixel over the dark wall.
  EXPECT_EQ(grey(6 * 16, 2 * 16), 255);
  EXPECT_EQ(grey(6 * 16 + 4, 2 * 16 + 4), 85); // the wall itself
  // The banner at (9, 3) is 32 high: its rim shows in the cell above.
  EXPECT_EQ(grey(9 * 16 + 3, 2 * 16 + 5), 255);
  // The cracks at (6, 7) are flipped both ways: a crack pixel of the
  // picture's bottom right lands at the cell's top left.
  EXPECT_EQ(grey(6 * 16 + 3, 7 * 16 + 6), 0);
  EXPECT_EQ(grey(6 * 16 + 12, 7 * 16 + 9), 170);
}

} // namespace

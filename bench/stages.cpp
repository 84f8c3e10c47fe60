// Stage maps: building a stage board from its file, and the map pass drawn
// through the GL batcher.
#include "boards/gameboard.h"
#include "lib/tmx/draw.h"
#include "lib/tmx/reader.h"
#include "platform/files.h"
#include "platform/gfx.h"
#include "platform/headless/headless_platform.h"
#include "platform/image_cache.h"
#include "support/gl_window.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Heroes load their sheets through the platform's asset tree.
void ensurePlatform() {
  if (platform::isSet()) return;
  static platform::headless::HeadlessPlatform headless(platform::AssetTree(QUORVATH_SOURCE_DIR),
                                                       platform::SaveFolder(""));
  platform::set(&headless);
}

// The fixture crypt: 12 by 9 with decorations over and under the map.
const int CRYPT_WORLD = 1, CRYPT_STAGE = 1;
const char* const CRYPT_FLOOR = "9";
const char* const CRYPT = "assets/worlds/1/9/map1.tmx";

// A 12 by 9 stage from its file: the map, its tilesets and their pictures,
// the wall atlas and every pass of the construction.
void BM_BuildStageFromFile(benchmark::State& state) {
  ensurePlatform();
  platform::AssetTree tree(STAGE_FIXTURE_TREE);
  for (auto _ : state) {
    StageResult r = newStage(tree, CRYPT_WORLD, CRYPT_FLOOR, CRYPT_STAGE, {});
    if (!r.board) {
      state.SkipWithError(r.error->text().c_str());
      return;
    }
    benchmark::DoNotOptimize(r.board.get());
  }
  state.SetLabel("budget 20 ms");
}
BENCHMARK(BM_BuildStageFromFile)->Unit(benchmark::kMicrosecond);

// A hero that loads nothing, to weigh what the real heroes add.
class StandIn : public Piece {
public:
  StandIn(int cx, int cy) {
    type = PieceType::character;
    x = cx;
    y = cy;
    layer = 4;
    block = true;
  }
  void update(double) override {}
  void draw(int, int, double) override {}

protected:
  std::unique_ptr<Piece> cloneImpl() const override { return std::make_unique<StandIn>(*this); }
};

Made makeStandIn(const MakeArgs& a) { return a.board.addObject(std::make_unique<StandIn>(a.x, a.y)); }

// The same stage with both heroes standing in: the cost of everything else.
void BM_BuildStageWithoutHeroes(benchmark::State& state) {
  ensurePlatform();
  platform::AssetTree tree(STAGE_FIXTURE_TREE);
  Makers makers = gameMakers();
  makers[Slot::hero] = makeStandIn;
  for (auto _ : state) {
    StageResult r = newStage(tree, CRYPT_WORLD, CRYPT_FLOOR, CRYPT_STAGE, {}, makers);
    if (!r.board) {
      state.SkipWithError(r.error->text().c_str());
      return;
    }
    benchmark::DoNotOptimize(r.board.get());
  }
}
BENCHMARK(BM_BuildStageWithoutHeroes)->Unit(benchmark::kMicrosecond);

platform::gl::SdlPlatform* glPlatform() {
  auto* p = support::sharedGLWindow(800, 600, QUORVATH_BINARY_DIR "/gl-bench-save");
  return p && p->hasGraphics() ? p : nullptr;
}

// A 24 by 18 stage: four copies of the crypt's ground and its decorations.
class DoubledSource : public tmx::Source {
public:
  explicit DoubledSource(const platform::AssetTree& tree) : files_(tree) {}
  std::optional<std::string> read(const std::string& path) const override {
    if (path == "assets/worlds/1/9/big.tmx") return big_;
    return files_.read(path);
  }
  std::string big_;

private:
  tmx::AssetSource files_;
};

std::string doubledMap(const tmx::Map& small) {
  std::ostringstream x;
  const int w = small.width * 2, h = small.height * 2;
  x << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.8\" orientation=\"orthogonal\" "
       "renderorder=\"right-down\" width=\""
    << w << "\" height=\"" << h << "\" tilewidth=\"16\" tileheight=\"16\" infinite=\"0\">\n";
  for (const auto& ts : small.tilesets)
    x << " <tileset firstgid=\"" << ts->firstGid << "\" source=\"../../tiles/" << ts->name << ".tsx\"/>\n";
  for (const tmx::Layer& l : small.layers) {
    x << " <layer name=\"" << l.name() << "\" width=\"" << w << "\" height=\"" << h
      << "\">\n  <data encoding=\"csv\">\n";
    for (int y = 0; y < h; ++y)
      for (int c = 0; c < w; ++c)
        x << l.raw(c % small.width, y % small.height) << (y == h - 1 && c == w - 1 ? "\n" : ",");
    x << "</data>\n </layer>\n";
  }
  x << "</map>\n";
  return x.str();
}

// A 24 by 18 stage with three drawn tile layers and its wall edges, its
// pictures through the image cache as the game loads them. Empty with the
// error when it cannot be built.
StageResult bigStage(std::string& error) {
  platform::AssetTree tree(STAGE_FIXTURE_TREE);
  tmx::LoadResult small = tmx::load(tmx::AssetSource(tree), CRYPT);
  DoubledSource src(tree);
  src.big_ = doubledMap(*small.map);
  tmx::LoadResult big = tmx::load(src, "assets/worlds/1/9/big.tmx");
  if (!big.ok()) {
    error = big.error;
    return {};
  }
  tmx::MapPictures pictures = tmx::MapPictures::load(*big.map, tree);
  auto atlas = platform::gfx::cachedImage(tree, "assets/worlds/wall.png").value;
  StageResult r = buildStage(big.map, std::move(pictures), 1, {}, gameMakers(), atlas);
  if (!r.board) error = r.error->text();
  return r;
}

// One sprite of a stage-like frame: a frame of one of twelve sheets.
struct DepthSprite {
  std::shared_ptr<const platform::gfx::Image> sheet;
  float x, y;
};

// 300 sprites from twelve sheets, in depth order (top to bottom), so
// consecutive draws come from different sheets, as a stage's will.
std::vector<DepthSprite> threeHundredSprites() {
  const char* sheets[] = {"tim",      "jess",   "hat",     "tim_idle", "jess_idle",   "panel",
                          "particle", "circle", "circle2", "circle3",  "gem_numbers", "panel_separator"};
  const platform::AssetTree tree(QUORVATH_SOURCE_DIR);
  std::vector<DepthSprite> sprites;
  for (int i = 0; i < 300; ++i) {
    auto sheet =
        platform::gfx::cachedImage(tree, std::string("assets/sprites/") + sheets[i % 12] + ".png").value;
    sprites.push_back({sheet, float(i * 37 % (24 * 16)), float(i * 53 % (18 * 16))});
  }
  std::stable_sort(sprites.begin(), sprites.end(),
                   [](const DepthSprite& a, const DepthSprite& b) { return a.y < b.y; });
  return sprites;
}

// The stage's frame as the main thread pays for it: building the batch and
// every draw call it makes, up to the frame's end; the frame is then
// presented untimed. range(0): 0 the map pass alone, 1 the map, the
// objects and 300 sprites over them.
void BM_StageFrame24x18(benchmark::State& state) {
  auto* p = glPlatform();
  if (!p) {
    state.SkipWithError("no GL window (DISPLAY unset or no GL 3.3 core)");
    return;
  }
  std::string error;
  StageResult r = bigStage(error);
  if (!r.board) {
    state.SkipWithError(error.c_str());
    return;
  }
  const bool sprites = state.range(0) != 0;
  const std::vector<DepthSprite> depthSprites = sprites ? threeHundredSprites() : std::vector<DepthSprite>{};
  platform::gfx::Graphics* g = &p->graphics();
  p->present();
  platform::gfx::FrameStats stats;
  for (auto _ : state) {
    g->push();
    g->scale(2, 2);
    r.board->draw(DrawLayer::map);
    if (sprites) {
      r.board->draw(DrawLayer::objects);
      for (const DepthSprite& s : depthSprites)
        g->draw(*s.sheet, platform::gfx::Quad{0, 0, 8, 8}, s.x, s.y);
    }
    g->pop();
    g->endFrame();
    state.PauseTiming();
    stats = g->lastFrameStats();
    p->present();
    state.ResumeTiming();
  }
  state.counters["drawCalls"] = stats.drawCalls;
  state.counters["quads"] = stats.quads;
  state.counters["walls"] = double(r.board->getObjectsOfType(PieceType::wall).size());
  state.SetLabel(sprites ? "budget 1 ms CPU, 10 draw calls" : "budget 0.5 ms CPU");
}
BENCHMARK(BM_StageFrame24x18)->ArgName("sprites")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

// Stage maps: building a stage board from its file, and the map pass drawn
// through the GL batcher.
#include "boards/gameboard.h"
#include "lib/tmx/draw.h"
#include "lib/tmx/reader.h"
#include "platform/files.h"
#include "platform/gfx.h"
#include "platform/headless/headless_platform.h"
#include "support/gl_window.h"

#include <benchmark/benchmark.h>

#include <sstream>

namespace {

// Heroes load their sheets through the platform's asset tree.
void ensurePlatform() {
  if (platform::isSet()) return;
  static platform::headless::HeadlessPlatform headless(platform::AssetTree(QUORVATH_SOURCE_DIR),
                                                       platform::SaveFolder(""));
  platform::set(&headless);
}

// A 12 by 9 stage from its file: the map, its tilesets and their pictures,
// the wall atlas and every pass of the construction.
void BM_BuildStageFromFile(benchmark::State& state) {
  ensurePlatform();
  platform::AssetTree tree(QUORVATH_SOURCE_DIR);
  for (auto _ : state) {
    StageResult r = newStage(tree, 1, "1", 3, {});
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
  platform::AssetTree tree(QUORVATH_SOURCE_DIR);
  Makers makers = gameMakers();
  makers[Slot::hero] = makeStandIn;
  for (auto _ : state) {
    StageResult r = newStage(tree, 1, "1", 3, {}, makers);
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

// A 24 by 18 stage: four copies of map3's ground and its decorations.
class DoubledSource : public tmx::Source {
public:
  explicit DoubledSource(const platform::AssetTree& tree) : files_(tree) {}
  std::optional<std::string> read(const std::string& path) const override {
    if (path == "assets/worlds/1/1/big.tmx") return big_;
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

// The map pass of a 24 by 18 stage with three drawn tile layers and its wall
// edges, as the main thread pays for it: building the batch and every draw
// call it makes (one per change of tile set), up to the frame's end. The
// frame is then presented untimed.
void BM_MapPass24x18(benchmark::State& state) {
  auto* p = glPlatform();
  if (!p) {
    state.SkipWithError("no GL window (DISPLAY unset or no GL 3.3 core)");
    return;
  }
  platform::AssetTree tree(QUORVATH_SOURCE_DIR);
  tmx::LoadResult small = tmx::load(tmx::AssetSource(tree), "assets/worlds/1/1/map3.tmx");
  DoubledSource src(tree);
  src.big_ = doubledMap(*small.map);
  tmx::LoadResult big = tmx::load(src, "assets/worlds/1/1/big.tmx");
  if (!big.ok()) {
    state.SkipWithError(big.error.c_str());
    return;
  }
  tmx::MapPictures pictures = tmx::MapPictures::load(*big.map, tree);
  auto atlas = platform::gfx::Image::load(tree, "assets/worlds/wall.png").value;
  StageResult r = buildStage(big.map, std::move(pictures), 1, {}, gameMakers(), atlas);
  if (!r.board) {
    state.SkipWithError(r.error->text().c_str());
    return;
  }
  platform::gfx::Graphics* g = &p->graphics();
  p->present();
  platform::gfx::FrameStats stats;
  for (auto _ : state) {
    g->push();
    g->scale(2, 2);
    r.board->draw(DrawLayer::map);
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
  state.SetLabel("budget 0.5 ms CPU");
}
BENCHMARK(BM_MapPass24x18)->Unit(benchmark::kMicrosecond);

} // namespace

// A busy stage's particles: 40 fed figures of 256 pixels, 10 torches, 10
// drools and 4 fluxes, updated headless and drawn on GL under the X server;
// the screen-space dust set holding 2,000 particles. Budgets: a busy
// stage's update and draw at most 2 ms of CPU a frame; 10,000 batched quads
// at most 2 ms. Draw calls are reported.
#include "agents/decoration.h"
#include "agents/emitter.h"
#include "agents/flux.h"
#include "agents/nothing.h"
#include "agents/particle.h"
#include "boards/board.h"
#include "game.h"
#include "platform/gfx.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/recording_graphics.h"
#include "platform/platform.h"
#include "random.h"
#include "support/gl_window.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using platform::gfx::Image;
using platform::gfx::Rgba8;

// Every pixel of the 16 by 16 window opaque, in the four greys.
std::shared_ptr<const Image> figureSheet() {
  std::vector<Rgba8> px(17 * 17);
  for (size_t i = 0; i < px.size(); ++i) {
    const uint8_t g = uint8_t(85 * (i % 4));
    px[i] = {g, g, g, 255};
  }
  return Image::fromPixels(17, 17, std::move(px));
}

std::unique_ptr<Board> busyBoard(Random& random) {
  auto board = std::make_unique<Board>(nullptr, random);
  board->collGrid = CollGrid(30, 20);
  const auto sheet = figureSheet();
  // Figures that build up and stay: every one of their 256 pixels is drawn.
  for (int i = 0; i < 40; ++i) {
    auto holder = std::make_unique<Blocker>(i % 10, i / 10, true);
    auto v = std::make_shared<Vanish>(false, std::nullopt);
    v->speed = 0.01;
    v->feed(*board, {sheet, FRAMELESS, PieceType::jar});
    holder->emitter = std::shared_ptr<Emitter>(v);
    board->addObject(std::move(holder));
  }
  for (int i = 0; i < 20; ++i) {
    MakeArgs a{*board, 12 + i % 10, i / 10};
    a.name = i < 10 ? "torch" : "drool";
    makeDecoration(a);
  }
  GameFluxMaker flux;
  for (int i = 0; i < 4; ++i) {
    auto shown = std::make_unique<Blocker>(20 + i, 10, true);
    shown->image = sheet;
    PieceId id = board->addObject(std::move(shown));
    board->addObject(flux.make(*board, id, 20 + i, 12, true));
  }
  for (int f = 0; f < 60; ++f)
    board->update(1.0 / 60); // every figure built up
  return board;
}

void BM_ParticleBoardUpdate(benchmark::State& state) {
  platform::headless::HeadlessPlatform host;
  platform::set(&host);
  Random random(5);
  auto board = busyBoard(random);
  for (auto _ : state) {
    board->update(1.0 / 60);
    benchmark::DoNotOptimize(board->layerobjs());
  }
  state.SetLabel("budget 2 ms CPU with the draw");
  platform::set(nullptr);
}
BENCHMARK(BM_ParticleBoardUpdate)->Unit(benchmark::kMicrosecond);

void BM_ParticleBoardFrameGL(benchmark::State& state) {
  auto* p = support::sharedGLWindow(960, 640, QUORVATH_BINARY_DIR "/gl-bench-save");
  if (!p || !p->hasGraphics()) {
    state.SkipWithError("no GL window (DISPLAY unset or no GL 3.3 core)");
    return;
  }
  auto& g = p->graphics();
  Random random(5);
  auto board = busyBoard(random);
  auto canvas = g.newCanvas(960, 640).value;
  for (auto _ : state) {
    board->update(1.0 / 60);
    g.pushTarget(canvas);
    board->draw(DrawLayer::map);
    board->draw(DrawLayer::objects);
    g.popTarget();
    g.endFrame();
  }
  state.counters["drawCalls"] = g.lastFrameStats().drawCalls;
  state.counters["quads"] = g.lastFrameStats().quads;
  state.SetLabel("budget 2 ms CPU");
}
BENCHMARK(BM_ParticleBoardFrameGL)->Unit(benchmark::kMicrosecond);

void BM_DustSet2000GL(benchmark::State& state) {
  auto* p = support::sharedGLWindow(960, 640, QUORVATH_BINARY_DIR "/gl-bench-save");
  if (!p || !p->hasGraphics()) {
    state.SkipWithError("no GL window (DISPLAY unset or no GL 3.3 core)");
    return;
  }
  auto& g = p->graphics();
  game.s = 3;
  ParticleSet set(game.random);
  auto canvas = g.newCanvas(960, 640).value;
  auto refill = [&] {
    while (set.set.size() < 1000)
      set.dig(480, 320, 200, 100); // 2 particles each
  };
  for (auto _ : state) {
    set.update(1.0 / 60);
    refill();
    g.pushTarget(canvas);
    set.draw();
    g.popTarget();
    g.endFrame();
  }
  state.counters["drawCalls"] = g.lastFrameStats().drawCalls;
  state.counters["quads"] = g.lastFrameStats().quads;
  state.SetLabel("budget 2 ms CPU");
  game = Game{};
}
BENCHMARK(BM_DustSet2000GL)->Unit(benchmark::kMicrosecond);

} // namespace

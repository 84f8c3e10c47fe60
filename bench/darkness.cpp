// One dark frame's light: the predraw of both passes and the shaded rings,
// on the recording back end (budget 0.05 ms CPU) and on GL under the X
// server into a canvas with a stencil, reported with the draw calls and
// stencil writes it adds.
#include "screens/gamescreen/darkness.h"
#include "game.h"
#include "graphics.h"
#include "platform/files.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/recording_graphics.h"
#include "support/gl_window.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int W = 1280, H = 720, S = 5;

// A hero between cells under a gliding camera.
const DarknessView VIEW{6.5, 4.25, 40.75, 12.5, S};

void darkFrame(platform::gfx::Graphics& g, const Darkness& dark) {
  dark.predraw(g, VIEW);
  dark.predraw(g, VIEW);
  dark.draw(g, VIEW);
  g.clearStencilTest();
}

void BM_DarkFrameRecorded(benchmark::State& state) {
  platform::headless::HeadlessPlatform host{platform::AssetTree(QUORVATH_SOURCE_DIR),
                                            platform::SaveFolder("")};
  auto rec = std::make_shared<platform::headless::RecordingGraphics>(W, H);
  host.installGraphics(rec);
  platform::set(&host);
  game = Game{};
  game.graphics = std::make_unique<GraphicsPipeline>(*rec, host.assets(), W, H, S);
  const Darkness dark;
  size_t draws = 0;
  for (auto _ : state) {
    rec->forget();
    darkFrame(*rec, dark);
    rec->endFrame();
    draws = rec->draws().size();
  }
  state.counters["draws"] = double(draws);
  state.counters["drawCalls"] = rec->lastFrameStats().drawCalls;
  state.counters["stencilWrites"] = rec->lastFrameStats().stencilWrites;
  state.SetLabel("budget 0.05 ms CPU");
  game = Game{};
  platform::set(nullptr);
}
BENCHMARK(BM_DarkFrameRecorded)->Unit(benchmark::kMicrosecond);

void BM_DarkFrameGL(benchmark::State& state) {
  auto* p = support::sharedGLWindow(W, H, QUORVATH_BINARY_DIR "/gl-bench-save");
  if (!p || !p->hasGraphics()) {
    state.SkipWithError("no GL window (DISPLAY unset or no GL 3.3 core)");
    return;
  }
  auto& g = p->graphics();
  game = Game{};
  game.graphics = std::make_unique<GraphicsPipeline>(g, p->assets(), W, H, S);
  auto canvas = g.newCanvas(W, H).value;
  const Darkness dark;
  for (auto _ : state) {
    g.pushTarget(canvas);
    darkFrame(g, dark);
    g.popTarget();
    g.endFrame();
  }
  // The frame held nothing but the light.
  state.counters["drawCalls"] = g.lastFrameStats().drawCalls;
  state.counters["quads"] = g.lastFrameStats().quads;
  state.counters["stencilWrites"] = g.lastFrameStats().stencilWrites;
  state.SetLabel("no budget: reported");
  game = Game{};
}
BENCHMARK(BM_DarkFrameGL)->Unit(benchmark::kMicrosecond);

} // namespace

// One frame of a stage screen (the update and both draw passes) with its HUD
// and camera, on GL under the X server through the render pipeline, against
// the busy stage's budget of 2 ms CPU.
#include "screens/gamescreen.h"
#include "fonts.h"
#include "game.h"
#include "graphics.h"
#include "startup.h"
#include "support/gl_window.h"
#include "timer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr int W = 1280, H = 720;

void BM_StageFrameGL(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display (run under xvfb-run)");
    return;
  }
  support::OwnGLWindow window(STAGE_FIXTURE_TREE, W, H);
  if (!window.opened()) {
    state.SkipWithError("no GL 3.3 core window");
    return;
  }
  auto& p = window.host();
  auto& g = p.graphics();
  Timer.clear();
  game = Game{};
  game.construct(W, H);
  makeFonts(p.assets());
  game.graphics = std::make_unique<GraphicsPipeline>(g, p.assets(), W, H, game.s);
  game.graphics->resize(W, H, game.s);
  loadStageWorlds();
  auto made = GameScreen::create(*StageAddress::parse("2-1-1"), nullptr);
  if (!made.screen) {
    state.SkipWithError(made.error->text().c_str());
    return;
  }
  game.setScreen(made.screen, "nothing");
  for (auto _ : state) {
    game.update(1.0 / 64);
    game.draw();
    g.endFrame();
  }
  state.counters["drawCalls"] = g.lastFrameStats().drawCalls;
  state.counters["quads"] = g.lastFrameStats().quads;
  state.SetLabel("budget 2 ms CPU (a dark stage)");
  game = Game{};
  Fonts = {};
  Timer.clear();
}
BENCHMARK(BM_StageFrameGL)->Unit(benchmark::kMicrosecond);

} // namespace

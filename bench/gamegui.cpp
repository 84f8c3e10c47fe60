// One frame of the stage HUD, update and draw, with the gem sliding and the
// victory sign waving: on the recording back end (budget 0.2 ms CPU) and on
// GL under the X server, reported with its draw calls.
#include "guis/gamegui.h"
#include "fonts.h"
#include "game.h"
#include "graphics.h"
#include "platform/files.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/recording_graphics.h"
#include "support/gl_window.h"
#include "support/quiet_host.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int W = 1280, H = 720, S = 5;

// Frames of a HUD kept busy: a new gem whenever the slide ends, the sign
// waving in again whenever it settles.
void hudFrames(benchmark::State& state, platform::gfx::Graphics& g, const platform::AssetTree& assets,
               const std::function<void()>& endFrame) {
  game = Game{};
  game.s = S;
  game.graphics = std::make_unique<GraphicsPipeline>(g, assets, W, H, S);
  makeFonts(assets);
  auto host = std::make_shared<QuietHost>();
  auto hud = GameGui::make({}, host);
  hud->setScale(S);
  hud->resize(W, H);
  hud->setGameOver(true);
  for (auto _ : state) {
    if (!hud->sideBar->replacing) hud->getGem(hud->sideBar->n == 3 ? 5 : 3);
    if (hud->sign->waveT() >= 1) hud->sign->clock = 0;
    hud->update(1.0 / 60);
    hud->draw();
    endFrame();
  }
  state.counters["drawCalls"] = g.lastFrameStats().drawCalls;
  hud.reset();
  Fonts = {};
  game = Game{};
}

void BM_HudFrameRecorded(benchmark::State& state) {
  platform::headless::HeadlessPlatform host{platform::AssetTree(QUORVATH_SOURCE_DIR),
                                            platform::SaveFolder("")};
  auto rec = std::make_shared<platform::headless::RecordingGraphics>(W, H);
  host.installGraphics(rec);
  platform::set(&host);
  hudFrames(state, *rec, host.assets(), [&] {
    rec->endFrame();
    rec->forget();
  });
  state.SetLabel("budget 0.2 ms CPU");
  platform::set(nullptr);
}
BENCHMARK(BM_HudFrameRecorded)->Unit(benchmark::kMicrosecond);

void BM_HudFrameGL(benchmark::State& state) {
  auto* p = support::sharedGLWindow(W, H, QUORVATH_BINARY_DIR "/gl-bench-save");
  if (!p || !p->hasGraphics()) {
    state.SkipWithError("no GL window (DISPLAY unset or no GL 3.3 core)");
    return;
  }
  auto& g = p->graphics();
  hudFrames(state, g, p->assets(), [&] { g.endFrame(); });
  state.SetLabel("no budget: reported");
}
BENCHMARK(BM_HudFrameGL)->Unit(benchmark::kMicrosecond);

} // namespace

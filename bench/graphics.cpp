// The render pipeline's whole frame on GL: the canvas cleared, a full-window
// backdrop, the palette and transition passes and the grid. Budget: below
// 0.3 ms of main-thread CPU a frame without waiting for the GPU; below 16 ms
// real time at 1280 by 720 with the GPU finished, on software GL.
#include "graphics.h"
#include "game.h"
#include "platform/files.h"
#include "platform/gfx.h"
#include "platform/headless/recording_graphics.h"
#include "screen.h"
#include "support/gl_window.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace platform::gfx;

platform::gl::SdlPlatform* glPlatform() {
  auto* p = support::sharedGLWindow(1920, 1080, QUORVATH_BINARY_DIR "/gl-bench-save");
  return p && p->hasGraphics() ? p : nullptr;
}

// range(0): window width (height in 16:9), range(1): glitch in tenths,
// range(2): 1 when the frame's time includes the GPU finishing it.
void BM_PipelineFrame(benchmark::State& state) {
  auto* p = glPlatform();
  if (!p) {
    state.SkipWithError("no GL window (DISPLAY unset or no GL 3.3 core)");
    return;
  }
  Graphics& g = p->graphics();
  const int w = int(state.range(0)), h = w * 9 / 16;
  const bool finish = state.range(2) != 0;
  game = Game{};
  game.construct(w, h);
  game.screen = std::make_shared<Screen>();
  auto pipe = std::make_unique<GraphicsPipeline>(g, p->assets(), w, h, GET_S(w, h));
  pipe->resize(w, h, GET_S(w, h));
  pipe->setGlitch(double(state.range(1)) / 10);
  const auto backdrop = [&] {
    g.setColor(85, 85, 85);
    g.rectangle(DrawMode::Fill, 0, 0, float(w), float(h));
    g.setColor(255, 255, 255);
  };
  // Reading a pixel back waits for the picture.
  const auto waitForGPU = [&] { benchmark::DoNotOptimize(g.readPixels({0, 0, 1, 1}).data.data()); };
  for (auto _ : state) {
    if (!finish) {
      // Submission alone: the previous frame is drawn before the clock runs,
      // so the frame's calls never wait on a full queue.
      state.PauseTiming();
      waitForGPU();
      state.ResumeTiming();
    }
    pipe->update(1.0 / 60);
    pipe->draw(backdrop, [] {});
    g.endFrame();
    if (finish) waitForGPU();
  }
  state.counters["drawCalls"] = g.lastFrameStats().drawCalls;
  state.SetLabel(finish ? (w <= 1280 ? "budget 16 ms real" : "no budget above 1280x720")
                        : "budget 0.3 ms CPU");
  pipe.reset();
  game = Game{};
}
BENCHMARK(BM_PipelineFrame)
    ->ArgNames({"width", "glitch10", "finished"})
    ->Args({1280, 0, 0})
    ->Args({1280, 5, 0})
    ->Args({1920, 0, 0})
    ->Args({1920, 5, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PipelineFrame)
    ->ArgNames({"width", "glitch10", "finished"})
    ->Args({1280, 0, 1})
    ->Args({1280, 5, 1})
    ->Args({1920, 0, 1})
    ->Args({1920, 5, 1})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The pipeline's own part of a frame, on the recording back end: what the
// game spends before any driver work.
void BM_PipelineFrameRecorded(benchmark::State& state) {
  platform::headless::RecordingGraphics g(1280, 720);
  platform::AssetTree assets(QUORVATH_SOURCE_DIR);
  game = Game{};
  game.construct(1280, 720);
  game.screen = std::make_shared<Screen>();
  GraphicsPipeline pipe(g, assets, 1280, 720, 5);
  pipe.resize(1280, 720, 5);
  pipe.setGlitch(double(state.range(0)) / 10);
  for (auto _ : state) {
    pipe.update(1.0 / 60);
    pipe.draw(
        [&] {
          g.setColor(85, 85, 85);
          g.rectangle(DrawMode::Fill, 0, 0, 1280, 720);
          g.setColor(255, 255, 255);
        },
        [] {});
    g.endFrame();
    state.PauseTiming();
    g.forget();
    state.ResumeTiming();
  }
  state.SetLabel("budget 0.1 ms CPU");
  game = Game{};
}
BENCHMARK(BM_PipelineFrameRecorded)->ArgName("glitch10")->Arg(0)->Arg(5)->Unit(benchmark::kMicrosecond);

} // namespace

// Opening the window with its GL context and presenting the first frame,
// the start of the game's road to its first drawn frame.
#include "platform/gl/sdl_platform.h"
#include "support/sdl_placeholder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

static void BM_OpenWindowAndPresentFirstFrame(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no X display (run under xvfb-run)");
    return;
  }
  for (auto _ : state) {
    platform::gl::SdlPlatform sdl{platform::AssetTree(QUORVATH_SOURCE_DIR), platform::SaveFolder("")};
    platform::set(&sdl);
    platform::gl::PlaceholderApp app;
    if (!sdl.start(app) || !sdl.frame()) {
      state.SkipWithError("the window did not open");
      break;
    }
    platform::set(nullptr);
  }
  state.SetLabel("budget 300 ms, the whole start-up's");
}
BENCHMARK(BM_OpenWindowAndPresentFirstFrame)->Unit(benchmark::kMillisecond);

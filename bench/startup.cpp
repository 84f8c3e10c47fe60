// Start-up to the first drawn frame on the real window: budget 300 ms.
#include "startup.h"
#include "platform/audio.h"
#include "platform/gl/gl_graphics.h"
#include "platform/gl/sdl_platform.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

static void BM_StartupToFirstFrame(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no X display (run under xvfb-run)");
    return;
  }
  for (auto _ : state) {
    platform::gl::SdlPlatform sdl{platform::AssetTree(QUORVATH_SOURCE_DIR), platform::SaveFolder("")};
    platform::set(&sdl);
    platform::gl::installGLGraphics(sdl);
    sdl.installAudio(platform::audio::open(platform::audio::readerFor(sdl.assets())));
    {
      QuorvathApp app(defaultServices());
      if (!sdl.start(app) || !sdl.frame()) {
        state.SkipWithError("the window did not open");
        break;
      }
    }
    releaseGameObjects();
    platform::set(nullptr);
  }
  state.SetLabel("budget 300 ms");
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

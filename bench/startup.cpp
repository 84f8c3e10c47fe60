// Start-up to the first drawn frame on the real window: budget 300 ms, with
// no sound device and with one (OpenAL Soft's wave writer mixing into
// /dev/null, a device that costs what a real one does to feed).
#include "startup.h"
#include "platform/audio.h"
#include "platform/gl/gl_graphics.h"
#include "platform/gl/sdl_platform.h"
#include "platform/headless/null_audio.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

// OpenAL Soft reads its configuration once a process, at its first use, so
// the device is chosen here for the whole program.
void useWaveWriterIntoNothing() {
  static const bool set = [] {
    const auto conf = std::filesystem::temp_directory_path() / "quorvath-bench-alsoft.conf";
    std::ofstream(conf) << "[general]\ndrivers = wave\n[wave]\nfile = /dev/null\n";
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    setenv("ALSOFT_LOGLEVEL", "0", 1);
    return true;
  }();
  (void)set;
}

// range(0): 1 with the wave writer as the device, 0 with none (the null back
// end, as the game has when no device opens).
void BM_StartupToFirstFrame(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no X display (run under xvfb-run)");
    return;
  }
  const bool device = state.range(0) != 0;
  if (device) {
    useWaveWriterIntoNothing();
    if (platform::audio::open(platform::audio::ReadBytes())->backendName() != "openal") {
      state.SkipWithError("OpenAL's wave writer did not open");
      return;
    }
  }
  for (auto _ : state) {
    auto sdl = std::make_unique<platform::gl::SdlPlatform>(platform::AssetTree(QUORVATH_SOURCE_DIR),
                                                           platform::SaveFolder(""));
    platform::set(sdl.get());
    platform::gl::installGLGraphics(*sdl);
    const auto read = platform::audio::readerFor(sdl->assets());
    std::shared_ptr<platform::audio::Audio> audio;
    if (device)
      audio = platform::audio::open(read);
    else
      audio = std::make_shared<platform::audio::NullAudio>(read);
    sdl->installAudio(audio);
    auto app = std::make_unique<QuorvathApp>(defaultServices());
    const bool drawn = sdl->start(*app) && sdl->frame();
    // Closing down (and any effect still decoding) is outside the clock.
    state.PauseTiming();
    app.reset();
    releaseGameObjects();
    platform::set(nullptr);
    audio.reset();
    sdl.reset();
    if (!drawn) {
      state.SkipWithError("the window did not open");
      break;
    }
    state.ResumeTiming();
  }
  state.SetLabel("budget 300 ms");
}
BENCHMARK(BM_StartupToFirstFrame)
    ->ArgName("device")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

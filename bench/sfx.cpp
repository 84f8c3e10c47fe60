// Building the sound registry from the real asset tree before the first
// frame: every effect decoded whole, the streamed tracks opened.
#include "sfx.h"
#include "platform/files.h"
#include "platform/headless/null_audio.h"
#include "platform/vorbis.h"
#include "random.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

namespace {

// The recording back end, plus the whole decode a static load costs on a
// real device (streamed loads only open their stream, as there), on the
// main thread or on the workers of a background load.
class DecodingAudio : public platform::audio::NullAudio {
public:
  explicit DecodingAudio(const platform::AssetTree& assets)
      : NullAudio(platform::audio::readerFor(assets)), assets_(assets) {}

  std::shared_ptr<platform::audio::Sound> load(const std::string& path, platform::audio::Mode mode) override {
    if (mode == platform::audio::Mode::Static && !decoded_) decode(platform::audio::readerFor(assets_), path);
    return NullAudio::load(path, mode);
  }
  platform::audio::StaticDecoder staticDecoder() const override {
    return [read = platform::audio::readerFor(assets_)](const std::string& path) {
      decode(read, path);
      return std::make_unique<platform::audio::DecodedSound>();
    };
  }
  std::shared_ptr<platform::audio::Sound>
  finishStatic(const std::string& path, std::unique_ptr<platform::audio::DecodedSound>) override {
    decoded_ = true;
    auto s = load(path, platform::audio::Mode::Static);
    decoded_ = false;
    return s;
  }

private:
  static void decode(const platform::audio::ReadBytes& read, const std::string& path) {
    if (auto bytes = read(path)) {
      platform::audio::Pcm pcm;
      std::string error;
      platform::audio::decodeWhole(std::make_shared<const platform::Bytes>(std::move(*bytes)), pcm, error);
      benchmark::DoNotOptimize(pcm.samples.data());
    }
  }
  const platform::AssetTree& assets_;
  bool decoded_ = false;
};

// range(0): 1 when the effects decode in the background, as at start-up;
// only the main thread's part is timed, the rest waited for outside it.
void BM_BuildRegistry(benchmark::State& state) {
  platform::AssetTree assets(QUORVATH_SOURCE_DIR);
  DecodingAudio audio(assets);
  Random random(1);
  const bool background = state.range(0) != 0;
  for (auto _ : state) {
    SoundRegistry registry;
    registry.load(audio, random, soundTable(),
                  background ? SoundRegistry::Decoding::Background : SoundRegistry::Decoding::Now);
    benchmark::DoNotOptimize(registry.intro);
    state.PauseTiming();
    while (registry.waitingEffects() > 0) {
      registry.update(0);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    audio.clearCalls();
    state.ResumeTiming();
  }
  state.SetLabel(background ? "budget 10 ms CPU on the main thread"
                            : "no budget: start-up decodes in the background");
}
BENCHMARK(BM_BuildRegistry)->ArgName("background")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

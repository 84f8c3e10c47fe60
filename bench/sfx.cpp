// Building the sound registry from the real asset tree before the first
// frame: every effect decoded whole, the streamed tracks opened.
#include "sfx.h"
#include "platform/files.h"
#include "platform/headless/null_audio.h"
#include "platform/vorbis.h"
#include "random.h"

#include <benchmark/benchmark.h>

namespace {

// The recording back end, plus the whole decode a static load costs on a
// real device (streamed loads only open their stream, as there).
class DecodingAudio : public platform::audio::NullAudio {
public:
  explicit DecodingAudio(const platform::AssetTree& assets)
      : NullAudio(platform::audio::readerFor(assets)), assets_(assets) {}

  std::shared_ptr<platform::audio::Sound> load(const std::string& path, platform::audio::Mode mode) override {
    if (mode == platform::audio::Mode::Static) {
      if (auto bytes = assets_.readBytes(path)) {
        platform::audio::Pcm pcm;
        std::string error;
        platform::audio::decodeWhole(std::make_shared<const platform::Bytes>(std::move(*bytes)), pcm, error);
        benchmark::DoNotOptimize(pcm.samples.data());
      }
    }
    return NullAudio::load(path, mode);
  }

private:
  const platform::AssetTree& assets_;
};

void BM_BuildRegistry(benchmark::State& state) {
  platform::AssetTree assets(QUORVATH_SOURCE_DIR);
  DecodingAudio audio(assets);
  Random random(1);
  for (auto _ : state) {
    SoundRegistry registry;
    registry.load(audio, random);
    benchmark::DoNotOptimize(registry.intro);
    audio.clearCalls();
  }
  state.SetLabel("budget 100 ms CPU");
}
BENCHMARK(BM_BuildRegistry)->Unit(benchmark::kMillisecond);

} // namespace

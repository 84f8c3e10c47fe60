// Audio costs on the main thread and the loader's worker: decoding effects
// whole at start-up, opening a stream, and the per-frame update.
#include "../tests/platform/audio/ogg_fixture.cpp"

#include "platform/openal/openal_audio.h"
#include "platform/vorbis.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>

namespace {

using namespace platform::audio;

// A sweep with a little noise, so the encoder has real work to keep.
std::vector<float> busySignal(double seconds, int channels, int rate) {
  auto sweep = oggfixture::chirp(200, 2000, seconds, rate, 0.5);
  std::vector<float> out(sweep.size() * channels);
  uint32_t state = 12345;
  for (size_t i = 0; i < sweep.size(); ++i) {
    state = state * 1664525u + 1013904223u;
    const float noise = (static_cast<float>(state >> 8) / 16777216.0f - 0.5f) * 0.1f;
    for (int c = 0; c < channels; ++c)
      out[i * channels + c] = sweep[i] + noise;
  }
  return out;
}

void decodeEffectWhole(benchmark::State& state) {
  const auto data =
      std::make_shared<const std::vector<uint8_t>>(oggfixture::encode(busySignal(1.0, 1, 44100), 1, 44100));
  for (auto _ : state) {
    Pcm pcm;
    std::string error;
    if (!decodeWhole(data, pcm, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(pcm.samples.data());
  }
}
BENCHMARK(decodeEffectWhole)->Unit(benchmark::kMillisecond);

void openStreamAndDecodeFirstBuffers(benchmark::State& state) {
  const auto bytes = oggfixture::encode(busySignal(3.0, 2, 44100), 2, 44100);
  const ReadBytes read = [&bytes](const std::string&) { return std::optional<platform::Bytes>(bytes); };
  for (auto _ : state) {
    auto prepared = OpenAlAudio::prepare(read, "theme.ogg");
    if (!prepared->error.empty()) state.SkipWithError(prepared->error.c_str());
    benchmark::DoNotOptimize(prepared.get());
  }
}
BENCHMARK(openStreamAndDecodeFirstBuffers)->Unit(benchmark::kMillisecond);

// 120 loaded sounds and 3 streams playing, on OpenAL Soft's wave writer
// mixing into /dev/null.
void updateWithManySounds(benchmark::State& state) {
  oggfixture::TempFolder folder;
  {
    std::ofstream conf(folder.path() / "alsoft.conf");
    conf << "[general]\ndrivers = wave\n[wave]\nfile = /dev/null\n";
  }
  setenv("ALSOFT_CONF", (folder.path() / "alsoft.conf").c_str(), 1);
  setenv("ALSOFT_LOGLEVEL", "0", 1);
  folder.write("effect.ogg", oggfixture::encode(busySignal(0.3, 1, 44100), 1, 44100));
  folder.write("theme.ogg", oggfixture::encode(busySignal(3.0, 2, 44100), 2, 44100));

  auto audio = open(folder.reader());
  if (audio->backendName() != "openal") {
    state.SkipWithError("no OpenAL device");
    return;
  }
  std::vector<std::shared_ptr<Sound>> sounds;
  for (int i = 0; i < 117; ++i)
    sounds.push_back(audio->load("effect.ogg", i % 3 ? Mode::Streamed : Mode::Static));
  for (int i = 0; i < 3; ++i) {
    sounds.push_back(audio->load("theme.ogg", Mode::Streamed));
    sounds.back()->setLooping(true);
    sounds.back()->play();
  }
  for (auto _ : state)
    audio->update(1.0 / 60);
  sounds.clear();
}
BENCHMARK(updateWithManySounds)->Unit(benchmark::kMicrosecond);

} // namespace

// Audio costs off the main thread: decoding an effect whole, opening a
// stream with its first buffers, and the streaming thread's refill.
#include "support/ogg_fixture.h"

#include "platform/openal/openal_audio.h"
#include "platform/vorbis.h"

#include <benchmark/benchmark.h>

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
  state.SetLabel("budget 5 ms CPU on a worker");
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
  state.SetLabel("budget 5 ms CPU on a worker");
}
BENCHMARK(openStreamAndDecodeFirstBuffers)->Unit(benchmark::kMillisecond);

// The streaming thread's work for one buffer of a stereo stream: decoding
// 4,096 frames (93 ms of sound), going round at the end as a looping stream
// does. Handing the samples to OpenAL is a copy, left out.
void refillOneStreamBuffer(benchmark::State& state) {
  const auto data =
      std::make_shared<const std::vector<uint8_t>>(oggfixture::encode(busySignal(3.0, 2, 44100), 2, 44100));
  std::string error;
  auto decoder = VorbisDecoder::open(data, error);
  if (!decoder) {
    state.SkipWithError(error.c_str());
    return;
  }
  constexpr long FRAMES = 4096;
  std::vector<int16_t> scratch(size_t(FRAMES) * 2);
  for (auto _ : state) {
    long filled = 0;
    while (filled < FRAMES) {
      const long n = decoder->read(scratch.data() + filled * 2, FRAMES - filled);
      if (n > 0)
        filled += n;
      else if (!decoder->rewind())
        break;
    }
    benchmark::DoNotOptimize(scratch.data());
  }
  state.SetLabel("budget 1 ms CPU");
}
BENCHMARK(refillOneStreamBuffer)->Unit(benchmark::kMicrosecond);

} // namespace

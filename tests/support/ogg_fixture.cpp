/*
 * Makes test audio and puts it where audio code can load it. Tones are generated as interleaved
 * floats, encoded to Ogg Vorbis bytes in memory, and written into a TempFolder whose reader hands
 * them back by relative path.
 */
#include "support/ogg_fixture.h"

#include "vorbis_encoder.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <numbers>
#include <random>
#include <stdexcept>

namespace oggfixture {

std::vector<float> sine(const Tone& tone) {
  const auto frames = static_cast<size_t>(std::lround(tone.seconds * tone.rate));
  // Half a second at 44100 Hz is 22050 frames, so stereo takes 44100 floats; each channel gets the
  // same value.
  std::vector<float> out(frames * tone.channels);
  for (size_t i = 0; i < frames; ++i) {
    const double v = tone.amplitude * std::sin(2 * std::numbers::pi * tone.frequency * i / tone.rate);
    for (int c = 0; c < tone.channels; ++c)
      out[i * tone.channels + c] = static_cast<float>(v);
  }
  return out;
}

std::vector<float> chirp(double from, double to, double seconds, int rate, double amplitude) {
  const auto frames = static_cast<size_t>(std::lround(seconds * rate));
  std::vector<float> out(frames);
  for (size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    // The phase is the integral of a frequency rising in a straight line: from 100 to 300 Hz over
    // 2 seconds, it passes 200 Hz at 1 second. Multiplying the current frequency by t instead
    // would sweep too fast and end at 500 Hz.
    const double phase = 2 * std::numbers::pi * (from * t + (to - from) * t * t / (2 * seconds));
    out[i] = static_cast<float>(amplitude * std::sin(phase));
  }
  return out;
}

std::vector<uint8_t> encode(const std::vector<float>& samples, int channels, int rate) {
  // A fixed serial keeps the output reproducible.
  std::vector<uint8_t> out = oggvorbis::encode(samples, channels, rate, 0.4f, 1);
  // An empty result means encoding failed; throwing stops a test from going on with no audio.
  if (out.empty()) throw std::runtime_error("vorbis_encode_init_vbr");
  return out;
}

std::vector<uint8_t> encodeSine(const Tone& tone) { return encode(sine(tone), tone.channels, tone.rate); }

TempFolder::TempFolder() {
  std::random_device rd;
  std::mt19937_64 rng(rd());
  for (;;) {
    auto p =
        std::filesystem::temp_directory_path() / ("quorvath-audio-" + std::to_string(rng() % 1000000000));
    // False means the folder already exists, so another number is tried; other failures throw.
    if (std::filesystem::create_directory(p)) {
      path_ = p;
      return;
    }
  }
}

TempFolder::~TempFolder() {
  // With an error code a failed removal is ignored, so the destructor does not throw.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void TempFolder::write(const std::string& name, const std::vector<uint8_t>& bytes) const {
  const auto p = path_ / name;
  // The name may hold subfolders, which are made here.
  std::filesystem::create_directories(p.parent_path());
  std::ofstream f(p, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void TempFolder::write(const std::string& name, const std::string& text) const {
  write(name, std::vector<uint8_t>(text.begin(), text.end()));
}

platform::audio::ReadBytes TempFolder::reader() const {
  // The path is copied, so the reader does not depend on the TempFolder object, only on its files.
  // A file that cannot be opened gives nullopt; an empty one gives empty bytes.
  return [root = path_](const std::string& path) -> std::optional<platform::Bytes> {
    std::ifstream f(root / path, std::ios::binary);
    if (!f) return std::nullopt;
    return platform::Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  };
}

} // namespace oggfixture

// Ogg Vorbis files made at test time, and a temporary folder to hold them.
#pragma once

#include "platform/audio.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace oggfixture {

struct Tone {
  double frequency = 440;
  double seconds = 0.5;
  int channels = 1;
  int rate = 44100;
  double amplitude = 0.5;
};

// Interleaved samples in -1..1.
std::vector<float> sine(const Tone& tone);
// A mono sweep from `from` to `to` Hz, in -1..1.
std::vector<float> chirp(double from, double to, double seconds, int rate, double amplitude);
// Encodes interleaved samples in -1..1 as Ogg Vorbis (quality 0.4).
std::vector<uint8_t> encode(const std::vector<float>& samples, int channels, int rate);
std::vector<uint8_t> encodeSine(const Tone& tone);

// A fresh folder under the system's temporary folder, removed with the object.
class TempFolder {
public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  void write(const std::string& name, const std::vector<uint8_t>& bytes) const;
  void write(const std::string& name, const std::string& text) const;
  // Reads asset paths relative to this folder, as the asset tree would.
  platform::audio::ReadBytes reader() const;

private:
  std::filesystem::path path_;
};

} // namespace oggfixture

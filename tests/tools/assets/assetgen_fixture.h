// Real readers for what the generators write, and small helpers.
#pragma once

#include "generators.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace assettest {

struct Picture {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  const uint8_t* at(int x, int y) const { return &rgba[(size_t(y) * w + x) * 4]; }
};
// stb_image, forced to RGBA.
std::optional<Picture> decodePng(const std::vector<uint8_t>& bytes);

struct Pcm {
  int channels = 0;
  long rate = 0;
  std::vector<float> samples; // first channel
  int comments = -1;          // user comments beyond the vendor string
};
// libvorbisfile, the game's decoder.
std::optional<Pcm> decodeOgg(const std::vector<uint8_t>& bytes);

// Runs the generator for its kind on source text; throws AssetError.
assetgen::Outputs generateText(const std::string& text, const std::string& name = "art/test.txt");
// The one output named path.
const assetgen::Output& outputNamed(const assetgen::Outputs& outs, const std::string& path);

std::vector<uint8_t> readFile(const std::filesystem::path& path);
std::string readText(const std::filesystem::path& path);

// A fresh folder under the build's temporary area, removed on destruction.
class TempDir {
public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }

private:
  std::filesystem::path path_;
};

// Samples between rising zero crossings, averaged over [from, to).
double meanPeriod(const std::vector<float>& s, size_t from, size_t to);
// The same between upward crossings of a band round zero, so that the
// coder's noise on a slow crossing counts once.
double periodAcross(const std::vector<float>& s, size_t from, size_t to, float band = 0.2f);

} // namespace assettest

// One generator per kind of source. Each turns one source into the bytes of
// the files it names; nothing touches the disk here.
#pragma once

#include "source.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace assetgen {

struct Image {
  int w = 0;
  int h = 0;
  std::vector<uint8_t> rgba; // row-major, 4 bytes per pixel

  Image() = default;
  Image(int width, int height) : w(width), h(height), rgba(size_t(width) * height * 4, 0) {}
  uint8_t* at(int x, int y) { return &rgba[(size_t(y) * w + x) * 4]; }
  const uint8_t* at(int x, int y) const { return &rgba[(size_t(y) * w + x) * 4]; }
};

struct Output {
  enum class Role { File, GreyImage, Palette };
  std::string path;
  int line = 0; // the source line that names it
  std::vector<uint8_t> bytes;
  Role role = Role::File;
  Image image; // the picture, for GreyImage and Palette (previews)
};
using Outputs = std::vector<Output>;

// 8-bit RGBA PNG with no ancillary chunks, one compression level.
std::vector<uint8_t> encodePng(const Image& image);

Outputs generateSprite(const Source& source);
Outputs generatePalette(const Source& source);
Outputs generateFont(const Source& source);
Outputs generateSound(const Source& source);
Outputs generateMusic(const Source& source);

// Picks the generator by the source's first word.
Outputs generate(const Source& source);

// "#rrggbb" or "#rrggbbaa"; false when the word is not a colour.
bool parseColour(const std::string& word, uint8_t rgba[4]);

} // namespace assetgen

namespace assetgen {
// CIE L* (0-100) of an sRGB colour, D65.
double cieLightness(int r, int g, int b);
} // namespace assetgen

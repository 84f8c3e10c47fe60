#include "gfx_fixture.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace gfxtest {

using namespace platform::gfx;

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string fixtureBDF() { return readFile(QUORVATH_SOURCE_DIR "/tests/platform/gfx/fixture.bdf"); }

std::shared_ptr<const Font> fixtureFont(int magnification, float lineFactor) {
  auto r = Font::fromBDF(fixtureBDF(), "fixture.bdf", magnification, lineFactor);
  if (!r.ok()) throw std::runtime_error(r.error);
  return r.value;
}

std::shared_ptr<const Image> checker() {
  const Rgba8 w{255, 255, 255, 255}, b{0, 0, 0, 255};
  return Image::fromPixels(2, 2, {w, b, b, w}, Wrap::Clamp, "checker");
}

std::shared_ptr<const Image> twoFrameSheet() {
  std::vector<Rgba8> px(8 * 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x)
      px[size_t(y * 8 + x)] = x < 4 ? Rgba8{255, 0, 0, 255} : Rgba8{0, 0, 255, 255};
  }
  return Image::fromPixels(8, 4, std::move(px), Wrap::Clamp, "sheet");
}

std::shared_ptr<const Image> disc(int size, float radius) {
  std::vector<Rgba8> px(size_t(size * size));
  const float c = float(size) / 2;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float dx = float(x) + 0.5f - c, dy = float(y) + 0.5f - c;
      if (dx * dx + dy * dy <= radius * radius) px[size_t(y * size + x)] = {255, 255, 255, 255};
    }
  }
  return Image::fromPixels(size, size, std::move(px), Wrap::Clamp, "disc");
}

} // namespace gfxtest

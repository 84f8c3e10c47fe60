#include "platform/atlas.h"

#include <algorithm>
#include <deque>

namespace platform::gfx {

namespace {

// Above this an image would crowd a page for little gain.
constexpr int LARGEST = 1024;

struct Pages {
  std::mutex lock;
  std::deque<AtlasPage> pages; // never moved: images point at them
};

Pages& pages() {
  static Pages p;
  return p;
}

} // namespace

AtlasPage::AtlasPage()
    : Texture(SIZE, SIZE, Wrap::Clamp, "atlas page"), pixels_(size_t(SIZE) * SIZE, Rgba8{0, 0, 0, 0}) {
  for (int y = 0; y < WHITE; ++y)
    for (int x = 0; x < WHITE; ++x)
      pixels_[size_t(y) * SIZE + size_t(x)] = {255, 255, 255, 255};
  shelfX_ = WHITE;
  shelfH_ = WHITE;
  dirty_ = {0, SIZE};
}

bool AtlasPage::place(const Image& image) {
  const int w = image.width() + 2, h = image.height() + 2;
  if (w > SIZE || h > SIZE) return false;
  std::lock_guard<std::mutex> hold(lock_);
  if (shelfX_ + w > SIZE) {
    shelfY_ += shelfH_;
    shelfX_ = 0;
    shelfH_ = 0;
  }
  if (shelfY_ + h > SIZE) return false;
  const int x0 = shelfX_, y0 = shelfY_;
  shelfX_ += w;
  shelfH_ = std::max(shelfH_, h);
  // The padded copy: each border texel repeats the image's nearest one.
  const int iw = image.width(), ih = image.height();
  for (int y = 0; y < h; ++y) {
    const int sy = std::clamp(y - 1, 0, ih - 1);
    for (int x = 0; x < w; ++x) {
      const int sx = std::clamp(x - 1, 0, iw - 1);
      pixels_[size_t(y0 + y) * SIZE + size_t(x0 + x)] = image.pixels()[size_t(sy) * size_t(iw) + size_t(sx)];
    }
  }
  if (dirty_.y1 <= dirty_.y0)
    dirty_ = {y0, y0 + h};
  else
    dirty_ = {std::min(dirty_.y0, y0), std::max(dirty_.y1, y0 + h)};
  image.setAtlasPlace({this, x0 + 1, y0 + 1});
  return true;
}

void packIntoAtlas(const Image& image) {
  if (image.wrap() != Wrap::Clamp || image.atlasPlace()) return;
  if (image.width() < 1 || image.height() < 1 || image.width() > LARGEST || image.height() > LARGEST) return;
  if (image.pixels().size() != size_t(image.width()) * size_t(image.height())) return;
  Pages& p = pages();
  std::lock_guard<std::mutex> hold(p.lock);
  for (AtlasPage& page : p.pages)
    if (page.place(image)) return;
  p.pages.emplace_back();
  p.pages.back().place(image);
}

size_t atlasPages() {
  std::lock_guard<std::mutex> hold(pages().lock);
  return pages().pages.size();
}

} // namespace platform::gfx

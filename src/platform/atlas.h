// Atlas pages: the images the game draws with the default sampling are
// copied, as they load, into a few shared textures, so consecutive draws of
// different images batch into one draw call. Each image keeps its own
// pixels and texture for shaders that sample it; only drawing addresses the
// page. Images that repeat, or are larger than a page can sensibly share,
// stay on their own.
#pragma once

#include "platform/gfx.h"

#include <mutex>
#include <vector>

namespace platform::gfx {

class AtlasPage : public Texture {
public:
  static constexpr int SIZE = 2048;
  // Every page begins with a white block: a shape drawn in a page's batch
  // samples it at WHITE_UV.
  static constexpr int WHITE = 4;
  static constexpr float WHITE_UV = 2.f / SIZE;

  AtlasPage();
  bool isAtlasPage() const override { return true; }

  // Copies the image in, ringed by a copy of its edge pixels so nearest
  // sampling at its border never reads a neighbour; false when it does not
  // fit.
  bool place(const Image& image);

  // For the back ends: the rows changed since the last call, and the
  // pixels. Safe against images placed by another thread.
  struct Band {
    int y0 = 0, y1 = 0; // rows [y0, y1); empty when nothing changed
  };
  void markAllChanged() const {
    std::lock_guard<std::mutex> hold(lock_);
    dirty_ = {0, SIZE};
  }
  template <typename Upload> void takeChanges(Upload upload) const {
    std::lock_guard<std::mutex> hold(lock_);
    if (dirty_.y1 <= dirty_.y0) return;
    upload(dirty_, pixels_.data());
    dirty_ = {};
  }

private:
  mutable std::mutex lock_;
  std::vector<Rgba8> pixels_;
  mutable Band dirty_;
  // Shelves: rows of images of about one height, filled left to right.
  int shelfY_ = 0, shelfH_ = 0, shelfX_ = 0;
};

// Packs a loaded image into a page when it qualifies; the image is then
// drawn through the page. Pages last for the program.
void packIntoAtlas(const Image& image);

// Pages made so far, for tests and benchmarks.
size_t atlasPages();

} // namespace platform::gfx

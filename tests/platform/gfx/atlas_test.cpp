// The draw calls a scene makes, on the recorder: packed images batch across
// sheets, shapes ride along, and what stays on its own (a repeating image,
// one too big to share a page) still breaks the batch.
#include "platform/atlas.h"
#include "platform/headless/recording_graphics.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace platform::gfx;

std::shared_ptr<const Image> solid(int w, int h, uint8_t grey, Wrap wrap = Wrap::Clamp) {
  return Image::fromPixels(w, h, std::vector<Rgba8>(size_t(w) * size_t(h), Rgba8{grey, grey, grey, 255}),
                           wrap);
}

struct Sheets {
  std::vector<std::shared_ptr<const Image>> images;
  explicit Sheets(bool pack) {
    for (int k = 0; k < 12; ++k) {
      images.push_back(solid(64, 48, uint8_t(20 * k)));
      if (pack) packIntoAtlas(*images.back());
    }
  }
};

TEST(AtlasDrawCalls, ScenesBatchAcrossPackedSheets) {
  struct Case {
    const char* scene;
    std::function<void(Graphics&, const Sheets&)> draw;
    int own, packed; // draw calls from textures of their own, and through the pages
  };
  const auto tileMap = [](Graphics& g, const Sheets& s) {
    for (int y = 0; y < 18; ++y)
      for (int x = 0; x < 24; ++x)
        g.draw(*s.images[0], Quad{float(x % 4 * 16), 0, 16, 16}, float(x * 16), float(y * 16));
  };
  const Case cases[] = {
      {"one sheet",
       [](Graphics& g, const Sheets& s) {
         for (int i = 0; i < 50; ++i)
           g.draw(*s.images[3], Quad{float(i % 4 * 16), 0, 16, 16}, float(i), 0);
       },
       1, 1},
      {"ten sheets interleaved",
       [](Graphics& g, const Sheets& s) {
         for (int i = 0; i < 100; ++i)
           g.draw(*s.images[size_t(i % 10)], Quad{0, 0, 16, 16}, float(i), 0);
       },
       100, 1},
      {"a tile map and sprites in depth order, with shapes between",
       [tileMap](Graphics& g, const Sheets& s) {
         tileMap(g, s);
         for (int i = 0; i < 300; ++i) {
           g.draw(*s.images[size_t(1 + i % 11)], Quad{0, 0, 16, 16}, float(i % 24 * 16), float(i / 24 * 16));
           if (i % 50 == 0) g.rectangle(DrawMode::Fill, 0, 0, 4, 4);
         }
       },
       1 + 300 + 6, 1},
      {"a repeating image between packed ones",
       [](Graphics& g, const Sheets& s) {
         static const auto pattern = solid(8, 8, 99, Wrap::Repeat);
         packIntoAtlas(*pattern);
         for (int i = 0; i < 4; ++i) {
           g.draw(*s.images[size_t(i)], 0, 0);
           g.draw(*pattern, Quad{0, 0, 40, 40}, 0, 0);
         }
       },
       8, 8},
  };
  const Sheets own(false), packed(true);
  for (const Case& c : cases) {
    for (const auto& [sheets, want] : {std::pair{&own, c.own}, {&packed, c.packed}}) {
      platform::headless::RecordingGraphics g;
      c.draw(g, *sheets);
      g.endFrame();
      EXPECT_EQ(g.lastFrameStats().drawCalls, want) << c.scene << (sheets == &packed ? ", packed" : ", own");
    }
  }
}

TEST(Atlas, PacksOnlyWhatCanShareAPageAndPadsEachByItsEdge) {
  auto small = Image::fromPixels(2, 1, {Rgba8{10, 20, 30, 255}, Rgba8{40, 50, 60, 0}});
  auto repeating = solid(4, 4, 1, Wrap::Repeat);
  auto huge = solid(1100, 10, 2);
  for (const auto& im : {small, repeating, huge})
    packIntoAtlas(*im);
  EXPECT_EQ(repeating->atlasPlace(), nullptr);
  EXPECT_EQ(huge->atlasPlace(), nullptr);
  const Texture::AtlasPlace* at = small->atlasPlace();
  ASSERT_NE(at, nullptr);
  ASSERT_TRUE(at->page->isAtlasPage());
  // The page's pixels round the image: its edge repeated on every side.
  std::vector<Rgba8> got;
  static_cast<const AtlasPage*>(at->page)->markAllChanged();
  static_cast<const AtlasPage*>(at->page)->takeChanges([&](AtlasPage::Band, const Rgba8* pixels) {
    for (int y = at->y - 1; y <= at->y + 1; ++y)
      for (int x = at->x - 1; x <= at->x + 2; ++x)
        got.push_back(pixels[size_t(y) * AtlasPage::SIZE + size_t(x)]);
  });
  const Rgba8 a{10, 20, 30, 255}, b{40, 50, 60, 0};
  EXPECT_EQ(got, (std::vector<Rgba8>{a, a, b, b, a, a, b, b, a, a, b, b}));
  // Packing twice keeps the first place.
  const auto first = *at;
  packIntoAtlas(*small);
  EXPECT_EQ(small->atlasPlace()->x, first.x);
  EXPECT_EQ(small->atlasPlace()->page, first.page);
}

} // namespace

// The atlas on real GL: a scene of many images drawn through their pages
// against the same scene drawn from each image's own texture, pixel for
// pixel, in far fewer draw calls.
#include "gl_fixture.h"
#include "platform/atlas.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace platform::gfx;
using Atlas = gltest::GLScene;

// Image k: a frame of its own colour, a checked inside and a clear corner,
// so a sample that strays off it, or onto a neighbour, shows.
std::vector<Rgba8> picture(int k, int w, int h) {
  std::vector<Rgba8> px(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Rgba8 c{uint8_t(40 + k * 20), uint8_t(250 - k * 20), uint8_t((x + y) % 2 ? 200 : 30), 255};
      if (x == 0 || y == 0 || x == w - 1 || y == h - 1)
        c = {uint8_t(k * 25), 255, uint8_t(255 - k * 25), 255};
      if (x == w - 1 && y == 0) c.a = 0;
      px[size_t(y) * size_t(w) + size_t(x)] = c;
    }
  return px;
}

TEST_F(Atlas, ASceneThroughThePagesMatchesOneOfOwnTextures) {
  std::vector<std::shared_ptr<const Image>> own, packed;
  for (int k = 0; k < 10; ++k) {
    const int w = 8 + k * 3, h = 6 + (k % 4) * 5;
    own.push_back(Image::fromPixels(w, h, picture(k, w, h)));
    packed.push_back(Image::fromPixels(w, h, picture(k, w, h)));
    packIntoAtlas(*packed.back());
    ASSERT_NE(packed.back()->atlasPlace(), nullptr);
  }
  const auto scene = [&](const std::vector<std::shared_ptr<const Image>>& images) {
    g().clear({0, 0, 0, 255});
    // Whole, part and fractional positions, but none on a half pixel, where
    // a sample falls exactly between two texels and either answer is right.
    const float fractions[] = {0, 0.25f, 0.3f, 0.75f};
    for (int i = 0; i < 120; ++i) {
      const Image& im = *images[size_t(i % 10)];
      const float x = float(i * 37 % 300) + fractions[i % 4], y = float(i * 53 % 220) + fractions[i % 3];
      const float s = float(1 + i % 3);
      g().setColor(255, 255, float(155 + i % 100), 255);
      switch (i % 5) {
      case 0:
        g().draw(im, x, y, 0, s, s);
        break;
      case 1:
        g().draw(im, Quad{1, 1, float(im.width() - 2), float(im.height() / 2)}, x, y, 0, s, s);
        break;
      case 2:
        g().draw(im, Quad{0, 0, float(im.width() / 2), float(im.height())}, x, y, 0, -s, s);
        break;
      case 3:
        g().draw(im, x, y, 0.4f, s, s, 3, 2);
        break;
      default:
        // Shapes between the sprites ride along in a page's batch.
        g().setColor(float(i % 255), 90, 200, 180);
        g().rectangle(DrawMode::Fill, x, y, 9, 5);
        g().line(x, y, x + 12, y + 7);
      }
    }
    g().setColor(255, 255, 255, 255);
    g().endFrame();
    return std::make_pair(g().readPixels({0, 0, gltest::WINDOW_W, gltest::WINDOW_H}), g().lastFrameStats());
  };
  const auto [alone, aloneStats] = scene(own);
  const auto [paged, pagedStats] = scene(packed);
  save("atlas_scene");
  int wrong = 0;
  for (size_t i = 0; i < alone.data.size(); ++i)
    if (!(alone.data[i].r == paged.data[i].r && alone.data[i].g == paged.data[i].g &&
          alone.data[i].b == paged.data[i].b))
      ++wrong;
  EXPECT_EQ(wrong, 0);
  EXPECT_GE(aloneStats.drawCalls, 100);
  EXPECT_EQ(pagedStats.drawCalls, 1);
}

// A picture that loads after its page has been drawn from still shows: the
// page sends the rows it gained since.
TEST_F(Atlas, APictureLoadedAfterThePageWasDrawnShows) {
  auto first = Image::fromPixels(6, 6, picture(1, 6, 6));
  packIntoAtlas(*first);
  ASSERT_NE(first->atlasPlace(), nullptr);
  g().clear({0, 0, 0, 255});
  g().draw(*first, 10, 10, 0, 4, 4);
  g().endFrame();

  auto later = Image::fromPixels(10, 8, picture(7, 10, 8));
  packIntoAtlas(*later);
  ASSERT_NE(later->atlasPlace(), nullptr);
  ASSERT_EQ(later->atlasPlace()->page, first->atlasPlace()->page) << "both on one page";
  g().clear({0, 0, 0, 255});
  g().draw(*later, 40, 40, 0, 4, 4);
  g().endFrame();
  const Pixels px = g().readPixels({0, 0, gltest::WINDOW_W, gltest::WINDOW_H});
  save("atlas_late_picture");
  // The middle of texel (3, 2), inside the frame.
  const Rgba8 want = later->pixel(3, 2), got = px.at(40 + 3 * 4 + 2, 40 + 2 * 4 + 2);
  EXPECT_EQ(int(got.r), int(want.r));
  EXPECT_EQ(int(got.g), int(want.g));
  EXPECT_EQ(int(got.b), int(want.b));
}

} // namespace

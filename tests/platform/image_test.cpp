#include "platform/image.h"

#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

platform::Bytes encodePng(int w, int h, const platform::Bytes& rgba) {
  platform::Bytes out;
  stbi_write_png_to_func(
      [](void* ctx, void* data, int size) {
        auto* o = static_cast<platform::Bytes*>(ctx);
        auto* p = static_cast<uint8_t*>(data);
        o->insert(o->end(), p, p + size);
      },
      &out, w, h, 4, rgba.data(), w * 4);
  return out;
}

} // namespace

TEST(DecodeImage, ReadsPixelsTopRowFirst) {
  const platform::Bytes rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40};
  auto img = platform::decodeImage(encodePng(2, 2, rgba));
  ASSERT_TRUE(img);
  EXPECT_EQ(img->width, 2);
  EXPECT_EQ(img->height, 2);
  EXPECT_EQ(img->rgba, rgba);
}

TEST(DecodeImage, RefusesWhatIsNoImage) {
  EXPECT_FALSE(platform::decodeImage({}));
  EXPECT_FALSE(platform::decodeImage({'n', 'o', 't', ' ', 'p', 'n', 'g'}));
  auto png = encodePng(1, 1, {1, 2, 3, 4});
  png.resize(png.size() / 2);
  EXPECT_FALSE(platform::decodeImage(png));
}

#include "platform/image_cache.h"

#include "platform/files.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using platform::gfx::cachedImage;
using platform::gfx::Wrap;

TEST(ImageCache, OneDecodePerTreePathAndWrap) {
  platform::gfx::clearImageCache();
  const platform::AssetTree tree(QUORVATH_SOURCE_DIR);
  const size_t before = platform::gfx::imageDecodes();
  auto first = cachedImage(tree, "assets/sprites/hat.png");
  ASSERT_TRUE(first.ok()) << first.error;
  EXPECT_EQ(cachedImage(tree, "assets/sprites/hat.png").value, first.value);
  EXPECT_EQ(cachedImage(platform::AssetTree(QUORVATH_SOURCE_DIR), "assets/sprites/hat.png").value,
            first.value); // another object naming the same tree
  EXPECT_EQ(platform::gfx::imageDecodes(), before + 1);

  auto repeating = cachedImage(tree, "assets/sprites/hat.png", Wrap::Repeat);
  EXPECT_NE(repeating.value, first.value);
  EXPECT_EQ(repeating.value->wrap(), Wrap::Repeat);

  // The same path in another tree is another file.
  TempDir other;
  std::filesystem::create_directories(other / "assets/sprites");
  std::filesystem::copy_file(std::string(QUORVATH_SOURCE_DIR) + "/assets/sprites/panel.png",
                             other / "assets/sprites/hat.png");
  auto elsewhere = cachedImage(platform::AssetTree(other.path()), "assets/sprites/hat.png");
  ASSERT_TRUE(elsewhere.ok()) << elsewhere.error;
  EXPECT_NE(elsewhere.value, first.value);
  EXPECT_NE(elsewhere.value->pixels(), first.value->pixels());
}

TEST(ImageCache, AMissingFileKeepsItsPlaceholderAndError) {
  const platform::AssetTree tree(QUORVATH_SOURCE_DIR);
  auto missing = cachedImage(tree, "assets/sprites/nobody.png");
  EXPECT_EQ(missing.error, "assets/sprites/nobody.png: image not found");
  ASSERT_TRUE(missing.value);
  EXPECT_EQ(missing.value->width(), platform::gfx::Image::PLACEHOLDER_SIZE);
  const size_t decodes = platform::gfx::imageDecodes();
  auto again = cachedImage(tree, "assets/sprites/nobody.png");
  EXPECT_EQ(again.error, missing.error);
  EXPECT_EQ(again.value, missing.value);
  EXPECT_EQ(platform::gfx::imageDecodes(), decodes);
}

} // namespace

// A broken image or sound keeps the game going with a placeholder or
// silence, and names the file once on stderr.
#include "platform/audio.h"
#include "platform/files.h"
#include "platform/gfx.h"
#include "platform/headless/null_audio.h"
#include "platform/temp_dir.h"
#include "random.h"
#include "sfx.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

void writeFile(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(BrokenAssets, AnImageThatCannotBeUsedIsNamedOnceAndDrawnAsAPlaceholder) {
  TempDir dir;
  writeFile(dir / "assets/sprites/junk.png", "not a picture at all");
  writeFile(dir / "assets/sprites/empty.png", "");
  const platform::AssetTree tree(dir.path());
  using platform::gfx::Image;

  testing::internal::CaptureStderr();
  for (int pass = 0; pass < 3; ++pass) {
    for (const char* path :
         {"assets/sprites/gone.png", "assets/sprites/junk.png", "assets/sprites/empty.png"}) {
      auto made = Image::load(tree, path);
      EXPECT_FALSE(made.ok());
      ASSERT_TRUE(made.value) << "a placeholder stands in";
      EXPECT_EQ(made.value->width(), Image::PLACEHOLDER_SIZE);
    }
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "quorvath: assets/sprites/gone.png: image not found\n"
            "quorvath: assets/sprites/junk.png: not an image that can be decoded\n"
            "quorvath: assets/sprites/empty.png: empty file\n");
}

TEST(BrokenAssets, ASoundThatCannotBeUsedIsNamedOnceAndPlaysAsSilence) {
  TempDir dir;
  writeFile(dir / "assets/sounds/junk.ogg", "not a sound at all");
  const platform::AssetTree tree(dir.path());
  platform::audio::NullAudio audio(platform::audio::readerFor(tree));
  Random random(3);
  SoundTable table;
  table.sounds = {{"gone", {"gone.ogg"}, 1, false, 0, 1}, {"junk", {"junk.ogg", "junk.ogg"}, 1, false, 0, 1}};
  table.tracks = {{"intro", "intro.ogg", 0.25, false, 0, 200}};

  testing::internal::CaptureStderr();
  SoundRegistry registry;
  registry.load(audio, random, table);
  registry.load(audio, random, table);
  const std::string printed = testing::internal::GetCapturedStderr();

  std::vector<std::string> lines;
  for (size_t at = 0, nl; (nl = printed.find('\n', at)) != std::string::npos; at = nl + 1)
    lines.push_back(printed.substr(at, nl - at));
  ASSERT_EQ(lines.size(), 3u) << printed;
  EXPECT_EQ(lines[0], "quorvath: assets/sounds/gone.ogg: file not found or unreadable");
  EXPECT_TRUE(lines[1].starts_with("quorvath: assets/sounds/junk.ogg: ")) << lines[1];
  EXPECT_EQ(lines[2], "quorvath: assets/sounds/intro.ogg: file not found or unreadable");
  ASSERT_TRUE(registry.intro);
  EXPECT_TRUE(registry.intro->isSilent());
}

} // namespace

#include "assetgen_fixture.h"
#include "tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

using namespace assettest;
namespace fs = std::filesystem;

TEST(Tree, TheFixtureTreeIsTheSameWithAnyNumberOfThreads) {
  auto one = assetgen::generateTree(ASSETGEN_FIXTURES "/art", 1);
  auto many = assetgen::generateTree(ASSETGEN_FIXTURES "/art", 8);
  std::vector<std::string> paths;
  for (const auto& o : one)
    paths.push_back(o.path);
  EXPECT_EQ(paths, (std::vector<std::string>{"assets/fonts/few.bdf", "assets/music/loop.ogg",
                                             "assets/sounds/note.ogg", "assets/sprites/tiny.png"}));
  ASSERT_EQ(one.size(), many.size());
  for (size_t i = 0; i < one.size(); ++i) {
    EXPECT_EQ(one[i].path, many[i].path);
    EXPECT_EQ(one[i].bytes, many[i].bytes) << one[i].path;
  }
}

TEST(Tree, FilesCarryNoTimeOrTextAndStreamsTheirOwnSerial) {
  auto outs = assetgen::generateTree(ASSETGEN_FIXTURES "/art", 2);
  const auto& png = outputNamed(outs, "assets/sprites/tiny.png").bytes;
  // Chunk types after the 8-byte signature.
  std::vector<std::string> chunks;
  for (size_t at = 8; at + 8 <= png.size();) {
    uint32_t len =
        uint32_t(png[at]) << 24 | uint32_t(png[at + 1]) << 16 | uint32_t(png[at + 2]) << 8 | png[at + 3];
    chunks.emplace_back(png.begin() + long(at) + 4, png.begin() + long(at) + 8);
    at += 12 + len;
  }
  EXPECT_EQ(chunks, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
  EXPECT_EQ(png[24], 8); // bit depth
  EXPECT_EQ(png[25], 6); // RGBA

  auto serial = [](const std::vector<uint8_t>& ogg) {
    return uint32_t(ogg[14]) | uint32_t(ogg[15]) << 8 | uint32_t(ogg[16]) << 16 | uint32_t(ogg[17]) << 24;
  };
  const auto& a = outputNamed(outs, "assets/sounds/note.ogg").bytes;
  const auto& b = outputNamed(outs, "assets/music/loop.ogg").bytes;
  EXPECT_NE(serial(a), serial(b));
  EXPECT_EQ(serial(a), uint32_t(assetgen::hashName("assets/sounds/note.ogg") & 0x7FFFFFFF));
  for (const auto* ogg : {&a, &b}) {
    auto pcm = decodeOgg(*ogg);
    ASSERT_TRUE(pcm);
    EXPECT_EQ(pcm->comments, 0);
  }
}

TEST(Tree, WritingLeavesOnlyTheFinishedFiles) {
  TempDir dir;
  auto outs = assetgen::generateTree(ASSETGEN_FIXTURES "/art", 2);
  EXPECT_EQ(assetgen::writeTree(dir.path(), outs), 4);
  EXPECT_EQ(assetgen::writeTree(dir.path(), outs), 0); // already right: left alone
  std::vector<std::string> found;
  for (const auto& e : fs::recursive_directory_iterator(dir.path()))
    if (e.is_regular_file()) found.push_back(fs::relative(e.path(), dir.path()).generic_string());
  std::sort(found.begin(), found.end());
  ASSERT_EQ(found.size(), 4u);
  for (size_t i = 0; i < outs.size(); ++i) {
    EXPECT_EQ(found[i], outs[i].path);
    EXPECT_EQ(readFile(dir.path() / outs[i].path), outs[i].bytes);
  }
}

TEST(Tree, ThePreviewRecoloursGreyArtThroughEachPalette) {
  TempDir dir;
  fs::create_directories(dir.path() / "art");
  fs::copy_file(ASSETGEN_FIXTURES "/art/sprites/tiny.txt", dir.path() / "art/tiny.txt");
  std::ofstream(dir.path() / "art/pal.txt")
      << "palette\noutput assets/pal.png\nramp 0 #000040\nramp 42 #404080\nramp 85 #8080c0\n"
         "ramp 127 #ffffff\nglitch 0 #ff0000\n";
  assetgen::writePreview(dir.path() / "preview", assetgen::generateTree(dir.path() / "art", 2));
  auto sheet = decodePng(readFile(dir.path() / "preview/palettes.png"));
  ASSERT_TRUE(sheet);
  auto tiny = decodePng(readFile(dir.path() / "preview/assets_pal/assets/sprites/tiny.png"));
  ASSERT_TRUE(tiny);
  // ".01" over "23a": grey 0 is the darkest row, 85 row 42, 255 the lightest.
  auto colour = [&](int x, int y) {
    const uint8_t* c = tiny->at(x, y);
    return std::vector<int>{c[0], c[1], c[2], c[3]};
  };
  EXPECT_EQ(colour(1, 0), (std::vector<int>{0, 0, 0x40, 255}));
  EXPECT_EQ(colour(2, 0), (std::vector<int>{0x40, 0x40, 0x80, 255}));
  EXPECT_EQ(colour(1, 1), (std::vector<int>{255, 255, 255, 255}));
  EXPECT_EQ(colour(0, 0)[3], 0);
}

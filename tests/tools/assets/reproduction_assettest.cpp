// The committed asset tree is exactly what art/ makes. When this fails, run
// `cmake --build build --target assets` and commit what changed.
#include "assetgen_fixture.h"
#include "manifest.h"
#include "tree.h"

#include <gtest/gtest.h>

#include <set>

using namespace assettest;
namespace fs = std::filesystem;

namespace {

const fs::path ROOT = QUORVATH_SOURCE_DIR;

std::vector<std::string> committedFiles() {
  std::vector<std::string> files;
  for (const char* top : {"assets", "icons"}) {
    if (!fs::exists(ROOT / top)) continue;
    for (const auto& e : fs::recursive_directory_iterator(ROOT / top))
      if (e.is_regular_file()) files.push_back(fs::relative(e.path(), ROOT).generic_string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

} // namespace

TEST(Reproduction, EveryGeneratedFileIsCommittedByteForByte) {
  TempDir dir;
  auto outputs = assetgen::generateTree(ROOT / "art", 4);
  ASSERT_FALSE(outputs.empty());
  assetgen::writeTree(dir.path(), outputs);
  for (const auto& out : outputs) {
    fs::path committed = ROOT / out.path;
    if (!fs::exists(committed)) {
      ADD_FAILURE() << out.path << " is made by its source but not committed (regenerate the assets)";
      continue;
    }
    EXPECT_TRUE(readFile(committed) == readFile(dir.path() / out.path))
        << out.path << " differs from what its source makes (regenerate the assets)";
  }
}

TEST(Reproduction, EveryCommittedFileIsMadeBySourceOrMarkedHandWritten) {
  std::set<std::string> generated;
  for (const auto& out : assetgen::generateTree(ROOT / "art", 4))
    generated.insert(out.path);
  for (const auto& file : committedFiles()) {
    if (generated.count(file)) continue;
    const manifest::Entry* entry = manifest::find(file);
    EXPECT_TRUE(entry && entry->handWritten)
        << file << " is made by no source and is not marked hand-written in the manifest";
  }
}

TEST(Reproduction, ADifferentThreadCountGivesTheSameBytes) {
  auto few = assetgen::generateTree(ROOT / "art", 1);
  auto many = assetgen::generateTree(ROOT / "art", 7);
  ASSERT_EQ(few.size(), many.size());
  for (size_t i = 0; i < few.size(); ++i) {
    EXPECT_EQ(few[i].path, many[i].path);
    EXPECT_TRUE(few[i].bytes == many[i].bytes) << few[i].path;
  }
}

// The board side is copied by value for the checkpoint, so no board, piece,
// state, camera or darkness type may hold a callable: completions are Continuations.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

TEST(BoardSources, HoldNoStdFunction) {
  const fs::path src = fs::path(QUORVATH_SOURCE_DIR) / "src";
  std::vector<fs::path> files;
  for (const char* dir : {"boards", "agents", "states"}) {
    if (!fs::exists(src / dir)) continue;
    for (const auto& e : fs::recursive_directory_iterator(src / dir))
      if (e.is_regular_file()) files.push_back(e.path());
  }
  for (const char* name :
       {"wall.h", "wall.cpp", "screens/gamescreen/camera.h", "screens/gamescreen/camera.cpp",
        "screens/gamescreen/darkness.h", "screens/gamescreen/darkness.cpp",
        "screens/gamescreen/conversation.h", "screens/gamescreen/conversation.cpp"})
    if (fs::exists(src / name)) files.push_back(src / name);
  if (fs::is_directory(src / "wall"))
    for (const auto& e : fs::recursive_directory_iterator(src / "wall"))
      if (e.is_regular_file()) files.push_back(e.path());

  ASSERT_FALSE(files.empty());
  const std::string banned = std::string("std::") + "function";
  for (const fs::path& f : files) {
    std::ifstream in(f);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n)
      EXPECT_EQ(line.find(banned), std::string::npos) << f.string() << ":" << n << ": " << line;
  }
}

// The game started as a player would, on a copy of the asset tree with one
// file it cannot draw without broken, and with no display at all: it stops
// at once with exit code 1 and one line that names what is wrong.
#include "platform/temp_dir.h"

#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

std::string readText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeText(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

void writePng(const fs::path& p, int w, int h) {
  const std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4, 170);
  stbi_write_png(p.c_str(), w, h, 4, rgba.data(), w * 4);
}

struct GameRun {
  int code = -1;
  double seconds = 0;
  std::string err;
};

// Runs the game with env before it, its stderr kept.
GameRun runGame(const TempDir& dir, const std::string& env) {
  const std::string errFile = dir / "stderr.txt";
  const std::string command = env + " XDG_DATA_HOME='" + (dir / "save") + "' timeout 10 '" +
                              QUORVATH_BINARY_DIR + "/quorvath' 2>'" + errFile + "'";
  const auto start = std::chrono::steady_clock::now();
  const int status = std::system(command.c_str());
  GameRun r;
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.err = readText(errFile);
  return r;
}

class BrokenInstall : public ::testing::Test {
protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (run under xvfb-run)";
    const fs::path source(QUORVATH_SOURCE_DIR);
    fs::copy(source / "assets", dir / "assets", fs::copy_options::recursive);
    fs::copy(source / "icons", dir / "icons", fs::copy_options::recursive);
    fs::create_directories(dir / "save");
  }
  TempDir dir;
};

TEST_F(BrokenInstall, StopsNamingTheFileItCannotDrawWithout) {
  const fs::path font = dir / "assets/fonts/quorvath.bdf";
  const fs::path palette = dir / "assets/shaders/palette.png";
  const fs::path shader = dir / "assets/shaders/screen.shader";
  const std::string fontText = readText(font), shaderText = readText(shader);
  const std::string paletteBytes = readText(palette),
                    defaultBytes = readText(dir / "assets/default_palette.png");

  // The first `from` after `after`, replaced.
  const auto replaceFirst = [](std::string text, const std::string& from, const std::string& to,
                               const std::string& after = "") {
    return text.replace(text.find(from, text.find(after)), from.size(), to);
  };
  const auto firstLines = [](const std::string& text, int n) {
    size_t at = 0;
    for (int i = 0; i < n; ++i)
      at = text.find('\n', at) + 1;
    return text.substr(0, at);
  };
  struct Case {
    const char* what;
    std::function<void()> breakIt;
    std::string says; // a pattern the one line matches
  };
  const Case cases[] = {
      {"font missing", [&] { fs::remove(font); }, "assets/fonts/quorvath\\.bdf: font not found"},
      {"font cut short", [&] { writeText(font, fontText.substr(0, fontText.size() / 2)); },
       "assets/fonts/quorvath\\.bdf:[0-9]+: file ends .*"},
      {"font with an absurd glyph",
       [&] { writeText(font, replaceFirst(fontText, "\nBBX ", "\nBBX 99999 99999 0 0 ")); },
       "assets/fonts/quorvath\\.bdf:[0-9]+: BBX out of range.*"},
      {"font with a row that is not hex",
       [&] { writeText(font, replaceFirst(fontText, "\nBITMAP\n", "\nBITMAP\nZ", "uni0021")); },
       "assets/fonts/quorvath\\.bdf:[0-9]+: bad hex digit.*"},
      {"start-up palette missing", [&] { fs::remove(palette); },
       "assets/shaders/palette\\.png: image not found"},
      {"start-up palette random", [&] { writeText(palette, "random bytes, no picture"); },
       "assets/shaders/palette\\.png: not an image that can be decoded"},
      {"start-up palette 1 x 1", [&] { writePng(palette, 1, 1); },
       "assets/shaders/palette\\.png: is 1 x 1, a palette needs at least 33 x 128"},
      {"start-up palette 33 x 10", [&] { writePng(palette, 33, 10); },
       "assets/shaders/palette\\.png: is 33 x 10, a palette needs at least 33 x 128"},
      {"default palette 1 x 1", [&] { writePng(dir / "assets/default_palette.png", 1, 1); },
       "assets/default_palette\\.png: is 1 x 1, a palette needs at least 33 x 128"},
      // The error is reported on a line inside the six the file has.
      {"shader cut short", [&] { writeText(shader, firstLines(shaderText, 6)); },
       "assets/shaders/screen\\.shader: does not compile: 0:[1-6]\\([0-9]+\\): .*"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.breakIt();
    const GameRun r = runGame(dir, "QUORVATH_BASE='" + dir.path() + "'");
    EXPECT_EQ(r.code, 1);
    EXPECT_LT(r.seconds, 2.0);
    std::smatch m;
    EXPECT_TRUE(std::regex_search(r.err, m, std::regex("(^|\n)quorvath: " + c.says + "\n"))) << r.err;
    writeText(font, fontText);
    writeText(shader, shaderText);
    writeText(palette, paletteBytes);
    writeText(dir / "assets/default_palette.png", defaultBytes);
  }
}

TEST(NoDisplay, StopsSayingSoInsteadOfRunningUnseen) {
  TempDir dir;
  fs::create_directories(dir / "save");
  const GameRun r = runGame(dir, "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER QUORVATH_BASE='" +
                                     std::string(QUORVATH_SOURCE_DIR) + "'");
  EXPECT_EQ(r.code, 1) << r.err;
  EXPECT_LT(r.seconds, 2.0);
  EXPECT_NE(r.err.find("quorvath: no display found (set DISPLAY, or run under xvfb-run)\n"),
            std::string::npos)
      << r.err;
}

TEST(CommandLine, HelpAndVersionAnswerWithoutADisplay) {
  const std::string game = std::string("env -u DISPLAY '") + QUORVATH_BINARY_DIR + "/quorvath'";
  for (const char* option : {"--help", "--version"}) {
    SCOPED_TRACE(option);
    FILE* out = ::popen((game + " " + option).c_str(), "r");
    ASSERT_TRUE(out);
    std::string text;
    char buf[512];
    while (size_t n = std::fread(buf, 1, sizeof buf, out))
      text.append(buf, n);
    EXPECT_EQ(WEXITSTATUS(::pclose(out)), 0);
    EXPECT_NE(text.find(option == std::string("--help") ? "Usage: quorvath" : "quorvath "), std::string::npos)
        << text;
  }
}

} // namespace

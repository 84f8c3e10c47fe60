// The program itself under the X server.
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

using namespace wintest;

TEST(Program, ShowsItsWindowDrawingAndEndsCleanlyOnSigterm) {
  if (!haveDisplay()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  TempDir data;
  const pid_t pid = spawnShell(std::string("QUORVATH_BASE='") + QUORVATH_SOURCE_DIR + "' XDG_DATA_HOME='" +
                               data.path() + "' exec '" + QUORVATH_BINARY_DIR + "/quorvath'");
  ASSERT_GT(pid, 0);

  std::optional<Shot> shot;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < until) {
    const std::string found = capture("xdotool search --name '^Quorvath$' 2>/dev/null | head -n 1");
    if (!found.empty()) {
      shot = grabWindow(std::stoul(found));
      if (shot && shot->colours() > 1) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ::kill(pid, SIGTERM);
  const int code = waitChild(pid);

  ASSERT_TRUE(shot) << "no window titled Quorvath within 5 s";
  saveShot(*shot, "program");
  EXPECT_EQ(shot->width, 1280);
  EXPECT_EQ(shot->height, 720);
  EXPECT_GT(shot->colours(), 1u);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(std::filesystem::is_directory(data / "quorvath")) << "the save folder is under XDG_DATA_HOME";
}

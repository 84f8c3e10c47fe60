// The real window under the X server: opening, resizing, fullscreen and the
// system services.
#include "support/sdl_placeholder.h"
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>

using namespace wintest;

#define NEED_DISPLAY()                                                                                       \
  if (!haveDisplay()) GTEST_SKIP() << "no X display (run under xvfb-run)"

namespace {

class ReadBack : public platform::gl::PlaceholderApp {
public:
  int resizes = 0;
  void onResize(int, int) override { ++resizes; }
};

} // namespace

TEST(WindowOpening, SizeTitleGlIconAndPlaceholderFrame) {
  NEED_DISPLAY();
  Window w;
  std::filesystem::create_directories(w.assets / "icons");
  std::vector<uint8_t> icon(16 * 16 * 4);
  for (size_t i = 0; i < icon.size(); i += 4)
    icon[i] = icon[i + 3] = 255;
  writePng(w.assets / "icons/icon16.png", 16, 16, icon);

  ReadBack app;
  ASSERT_TRUE(w.start(&app));
  auto& sdl = *w.sdl;
  EXPECT_EQ(sdl.drawableWidth(), 1280);
  EXPECT_EQ(sdl.drawableHeight(), 720);
  EXPECT_STREQ(SDL_GetWindowTitle(sdl.window()), "Quorvath");

  GLint major = 0, minor = 0, profile = 0, stencil = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE,
                                        &stencil);
  EXPECT_GE(major * 10 + minor, 33);
  EXPECT_TRUE(profile & GL_CONTEXT_CORE_PROFILE_BIT);
  EXPECT_EQ(stencil, 8);

  std::vector<uint8_t> pixels;
  sdl.setBeforePresent([&] {
    pixels.assign(1280 * 720 * 4, 0);
    glReadPixels(0, 0, 1280, 720, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  });
  w.pump(3);
  ASSERT_EQ(pixels.size(), 1280u * 720 * 4);
  auto px = [&](int x, int yFromTop) {
    const size_t i = (size_t(719 - yFromTop) * 1280 + x) * 4;
    return std::array<uint8_t, 3>{pixels[i], pixels[i + 1], pixels[i + 2]};
  };
  EXPECT_EQ(px(10, 10), ReadBack::BACKGROUND);
  EXPECT_EQ(px(1270, 710), ReadBack::BACKGROUND);
  EXPECT_EQ(px(640, 360), ReadBack::MIDDLE);
  EXPECT_EQ(px(330, 190), ReadBack::MIDDLE);
  EXPECT_EQ(app.resizes, 0) << "opening the window is no resize";

  const unsigned long xid = x11Window(sdl.window());
  const std::string props = capture("xprop -id " + std::to_string(xid) + " WM_NAME _NET_WM_ICON");
  EXPECT_NE(props.find("WM_NAME(STRING) = \"Quorvath\""), std::string::npos) << props;
  EXPECT_TRUE(
      std::regex_search(props, std::regex("_NET_WM_ICON\\(CARDINAL\\) = \\s*(Icon \\(16 x 16\\)|16, 16)")))
      << props.substr(0, 200);

  auto shot = grabWindow(xid);
  ASSERT_TRUE(shot);
  saveShot(*shot, "window-opening");
  EXPECT_EQ(shot->at(10, 10), ReadBack::BACKGROUND);
  EXPECT_EQ(shot->at(640, 360), ReadBack::MIDDLE);
}

TEST(WindowOpening, MissingIconIsSkipped) {
  NEED_DISPLAY();
  Window w;
  w.app.config.icon = "icons/missing.png";
  ASSERT_TRUE(w.start());
  const std::string props =
      capture("xprop -id " + std::to_string(x11Window(w.sdl->window())) + " _NET_WM_ICON");
  EXPECT_NE(props.find("not found"), std::string::npos) << props.substr(0, 200);
}

TEST(WindowSize, SetWindowSizeGivesOneResize) {
  NEED_DISPLAY();
  Window w;
  ASSERT_TRUE(w.start());
  w.pump(2);
  SDL_SetWindowSize(w.sdl->window(), 800, 600);
  EXPECT_TRUE(w.pumpUntil([&] { return w.app.has("resize 800 600"); }));
  w.pump(10);
  EXPECT_EQ(
      std::count_if(w.app.log.begin(), w.app.log.end(), [](auto& l) { return l.rfind("resize", 0) == 0; }),
      1);
  EXPECT_EQ(w.sdl->drawableWidth(), 800);
  EXPECT_EQ(w.sdl->drawableHeight(), 600);
}

TEST(WindowSize, FullscreenOnAndOffEachReachOnResize) {
  NEED_DISPLAY();
  Window w;
  ASSERT_TRUE(w.start());
  w.pump(2);
  w.sdl->setFullscreen(true);
  EXPECT_TRUE(w.pumpUntil([&] { return w.app.has("resize 1920 1080"); }))
      << ::testing::PrintToString(w.app.log);
  EXPECT_TRUE(w.sdl->isFullscreen());
  w.app.log.clear();
  w.sdl->setFullscreen(false);
  EXPECT_TRUE(w.pumpUntil([&] { return w.app.has("resize 1280 720"); }))
      << ::testing::PrintToString(w.app.log);
  EXPECT_FALSE(w.sdl->isFullscreen());
}

TEST(SystemServices, ClipboardFromAnotherClient) {
  NEED_DISPLAY();
  Window w;
  ASSERT_TRUE(w.start());
  std::ofstream(w.save / "clip.txt") << "oauth:from another client ã";
  pid_t xclip = spawnShell("exec xclip -quiet -selection clipboard -i '" + (w.save / "clip.txt") + "'");
  EXPECT_TRUE(w.pumpUntil([&] { return w.sdl->clipboardText() == "oauth:from another client ã"; }))
      << w.sdl->clipboardText();
  ::kill(xclip, SIGTERM);
  waitChild(xclip);
}

TEST(SystemServices, OpenPageRunsTheBrowserOpener) {
  NEED_DISPLAY();
  Window w;
  ASSERT_TRUE(w.start());
  const std::string bin = w.save / "bin", record = w.save / "opened.txt";
  std::filesystem::create_directories(bin);
  std::ofstream(bin + "/xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << record << "'\n";
  std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
  ::setenv("PATH", (bin + ":" + std::getenv("PATH")).c_str(), 1);

  w.sdl->openURL("https://example.org/authorize?a=1&b=2");
  std::string got;
  w.pumpUntil([&] {
    std::ifstream in(record);
    std::getline(in, got);
    return !got.empty();
  });
  EXPECT_EQ(got, "https://example.org/authorize?a=1&b=2");
}

TEST(SystemServices, CursorFocusAndOsName) {
  NEED_DISPLAY();
  Window w;
  ASSERT_TRUE(w.start());
  w.sdl->setCursorVisible(false);
  EXPECT_FALSE(w.sdl->isCursorVisible());
  w.sdl->setCursorVisible(true);
  EXPECT_TRUE(w.sdl->isCursorVisible());
  EXPECT_EQ(w.sdl->osName(), "Linux");

  capture("xdotool windowfocus --sync " + std::to_string(x11Window(w.sdl->window())));
  EXPECT_TRUE(w.pumpUntil([&] { return w.sdl->hasFocus(); }));
}

TEST(FrameLoop, DtIsMeasuredAndRequestQuitEndsTheRunOnce) {
  NEED_DISPLAY();
  Window w;
  ASSERT_TRUE(w.start());
  w.pump(10);
  ASSERT_EQ(w.app.dts.size(), 10u);
  for (double dt : w.app.dts)
    EXPECT_GT(dt, 0);
  w.sdl->requestQuit();
  w.sdl->requestQuit();
  int frames = 0;
  while (w.sdl->frame() && frames < 100)
    ++frames;
  EXPECT_EQ(frames, 0);
  EXPECT_EQ(std::count(w.app.log.begin(), w.app.log.end(), "quit"), 1);
  EXPECT_FALSE(w.sdl->frame());
}

// Vsync, or a sleep where the driver does not honour the swap interval
// (software GL): the loop stays near 60 frames a second and never spins.
TEST(FrameLoop, KeepsNearSixtyFramesASecond) {
  NEED_DISPLAY();
  Window w;
  ASSERT_TRUE(w.start());
  w.pump(40); // a swap interval accepted but not honoured shows within these
  w.app.dts.clear();
  const auto start = std::chrono::steady_clock::now();
  w.pump(30);
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_EQ(w.app.dts.size(), 30u);
  EXPECT_GT(took, 30 / 60.0 * 0.8) << (w.sdl->hasVsync() ? "vsync" : "sleeping");
}

TEST(FrameLoop, ClosingTheWindowCallsOnQuitOnce) {
  NEED_DISPLAY();
  Window w;
  ASSERT_TRUE(w.start());
  w.pump(2);
  sendCloseRequest(x11Window(w.sdl->window()));
  EXPECT_TRUE(w.pumpUntil([&] { return w.app.has("quit"); }));
  EXPECT_FALSE(w.sdl->frame());
  EXPECT_EQ(std::count(w.app.log.begin(), w.app.log.end(), "quit"), 1);
}

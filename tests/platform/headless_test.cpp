#include "platform/headless/headless_platform.h"
#include "support/callback_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::headless::HeadlessPlatform;

namespace {

// Writes every callback it gets as one line.
class RecordingApp : public support::CallbackLog {
public:
  std::vector<std::string> polled; // keys found held during onUpdate
  bool openOnStart = true;

  void onStart() override {
    log.push_back("start");
    if (openOnStart) platform::get().openWindow({});
  }
  void onUpdate(double dt) override {
    add("update", dt);
    for (const char* k : {"up", "w", "left"})
      if (platform::get().isKeyDown(k)) polled.push_back(k);
  }
  void onDraw() override { log.push_back("draw"); }
  void onResize(int w, int h) override { add("resize", w, h); }
  void onQuit() override { log.push_back("quit"); }
  void onJoystickAdded(int j, bool g) override { add("joyadd", j, g); }
  void onJoystickRemoved(int j) override { add("joyremove", j); }
};

class HeadlessFrame : public ::testing::Test {
protected:
  void SetUp() override {
    platform::set(&hp);
    hp.start(app);
    app.log.clear();
  }
  void TearDown() override { platform::set(nullptr); }
  HeadlessPlatform hp;
  RecordingApp app;
};

} // namespace

TEST_F(HeadlessFrame, EventsThenUpdateThenDraw) {
  EXPECT_TRUE(hp.windowOpened());
  EXPECT_EQ(hp.drawableWidth(), 1280);
  EXPECT_EQ(hp.drawableHeight(), 720);

  hp.pressKey("a");
  hp.pressKey("a", true);
  hp.releaseKey("a");
  hp.typeText("ã");
  hp.pressMouse(10, 20, 1);
  hp.moveMouse(12, 24, 2, 4, 1);
  hp.releaseMouse(12, 24, 1);
  hp.pressTouch(1000, 5, 6);
  hp.moveTouch(1000, 7, 8);
  hp.releaseTouch(1000, 7, 8);
  hp.addJoystick(0, true);
  hp.pressJoystick(0, 1);
  hp.pressGamepad(0, "a");
  hp.releaseJoystick(0, 1);
  hp.releaseGamepad(0, "a");
  hp.removeJoystick(0);
  EXPECT_TRUE(app.log.empty()) << "nothing is delivered before the frame";

  ASSERT_TRUE(hp.step(0.25));
  EXPECT_EQ(app.log, (std::vector<std::string>{"key a 0", "key a 1", "keyup a", "text ã", "mouse 10 20 1",
                                               "mousemove 12 24 2 4 1", "mouseup 12 24 1", "touch 1000 5 6",
                                               "touchmove 1000 7 8", "touchup 1000 7 8", "joyadd 0 1",
                                               "joy 0 1", "pad 0 a", "joyup 0 1", "padup 0 a", "joyremove 0",
                                               "update 0.25", "draw"}));

  app.log.clear();
  EXPECT_EQ(hp.stepFrames(2, 3.5), 2); // long frames pass through unclamped
  EXPECT_EQ(app.log, (std::vector<std::string>{"update 3.5", "draw", "update 3.5", "draw"}));
}

TEST_F(HeadlessFrame, ResizeReachesOnResizeOncePerNewSize) {
  hp.setDrawableSize(800, 600);
  hp.setDrawableSize(800, 600);
  hp.step(0.1);
  hp.setDrawableSize(800, 600);
  hp.setDrawableSize(1280, 720);
  hp.step(0.1);
  EXPECT_EQ(app.log, (std::vector<std::string>{"resize 800 600", "update 0.1", "draw", "resize 1280 720",
                                               "update 0.1", "draw"}));
  EXPECT_EQ(hp.drawableWidth(), 1280);
}

TEST_F(HeadlessFrame, RequestQuitCallsOnQuitOnceAndEndsTheRun) {
  hp.pressKey("x");
  hp.requestQuit();
  hp.requestQuit();
  EXPECT_FALSE(hp.step(0.1));
  EXPECT_FALSE(hp.step(0.1));
  EXPECT_EQ(app.log, (std::vector<std::string>{"key x 0", "quit"}));
  EXPECT_EQ(hp.quitRequests(), 2);
  EXPECT_FALSE(hp.running());
}

TEST_F(HeadlessFrame, PollingFollowsInjectedKeys) {
  hp.pressKey("up");
  hp.pressKey("w");
  hp.step(0.1);
  hp.releaseKey("up");
  hp.step(0.1);
  hp.releaseKey("w");
  hp.step(0.1);
  EXPECT_EQ(app.polled, (std::vector<std::string>{"up", "w", "w"}));
}

TEST_F(HeadlessFrame, SystemServicesAreSetAndRecorded) {
  auto& p = platform::get();
  EXPECT_EQ(p.osName(), "Linux");
  hp.setOsName("Android");
  hp.setFocus(false);
  hp.setClipboard("oauth:abc");
  EXPECT_EQ(p.osName(), "Android");
  EXPECT_FALSE(p.hasFocus());
  EXPECT_EQ(p.clipboardText(), "oauth:abc");

  p.openURL("https://example.org/a");
  p.setCursorVisible(false);
  p.setFullscreen(true);
  EXPECT_EQ(hp.openedURLs(), std::vector<std::string>{"https://example.org/a"});
  EXPECT_FALSE(p.isCursorVisible());
  EXPECT_TRUE(p.isFullscreen());

  platform::JoystickSnapshot js;
  js.connected = true;
  js.isGamepad = true;
  js.leftX = -1;
  hp.setJoystick(js);
  EXPECT_TRUE(p.firstJoystick().connected);
  EXPECT_EQ(p.firstJoystick().leftX, -1);
}

TEST(HeadlessPlatform, RealFilesBehindTheInterface) {
  HeadlessPlatform hp(platform::AssetTree(QUORVATH_SOURCE_DIR), platform::SaveFolder(""));
  EXPECT_TRUE(hp.assets().isFolder("src/platform"));
  EXPECT_FALSE(hp.saveFolder().writeAtomic("slot.data", {1}));
  EXPECT_FALSE(hp.hasGraphics());
  EXPECT_FALSE(hp.step(0.1)) << "no frames before start";
}

// Real input through the X server (xdotool), and virtual SDL devices.
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace wintest;

#define NEED_DISPLAY()                                                                                       \
  if (!haveDisplay()) GTEST_SKIP() << "no X display (run under xvfb-run)"

namespace {

class Focused : public ::testing::Test {
protected:
  void SetUp() override {
    if (!haveDisplay()) GTEST_SKIP() << "no X display (run under xvfb-run)";
    ASSERT_TRUE(w.start());
    xid = std::to_string(x11Window(w.sdl->window()));
    capture("xdotool windowfocus --sync " + xid);
    ASSERT_TRUE(w.pumpUntil([&] { return w.sdl->hasFocus(); }));
    w.app.log.clear();
  }
  void xdotool(const std::string& args) { capture("xdotool " + args); }
  size_t indexOf(const std::string& line) const {
    return std::find(w.app.log.begin(), w.app.log.end(), line) - w.app.log.begin();
  }
  Window w;
  std::string xid;
};

} // namespace

TEST_F(Focused, KeyPressAndReleaseArriveAsNamesAndPollingAnswers) {
  std::vector<bool> heldDuringUpdate;
  w.app.whileUpdating = [&] { heldDuringUpdate.push_back(w.sdl->isKeyDown("a")); };
  xdotool("keydown a");
  ASSERT_TRUE(w.pumpUntil([&] { return w.app.has("key a 0"); })) << ::testing::PrintToString(w.app.log);
  w.pump(1);
  EXPECT_TRUE(w.sdl->isKeyDown("a"));
  EXPECT_FALSE(w.sdl->isKeyDown("b"));
  EXPECT_TRUE(heldDuringUpdate.back());
  xdotool("keyup a");
  ASSERT_TRUE(w.pumpUntil([&] { return w.app.has("keyup a"); }));
  w.pump(1);
  EXPECT_FALSE(w.sdl->isKeyDown("a"));

  xdotool("key Left KP_1 Return");
  EXPECT_TRUE(w.pumpUntil([&] { return w.app.has("keyup return"); })) << ::testing::PrintToString(w.app.log);
  for (const char* line : {"key left 0", "keyup left", "key keypad 1 0", "key return 0"})
    EXPECT_TRUE(w.app.has(line)) << line << " in " << ::testing::PrintToString(w.app.log);
}

TEST_F(Focused, HeldKeyRepeatsWithTheFlagSet) {
  xdotool("keydown d");
  const bool repeated = w.pumpUntil([&] { return w.app.has("key d 1"); }, 3);
  xdotool("keyup d");
  w.pumpUntil([&] { return w.app.has("keyup d"); });
  ASSERT_TRUE(repeated) << ::testing::PrintToString(w.app.log);
  EXPECT_EQ(indexOf("key d 0"), 0u) << "the first press is no repeat";
}

TEST_F(Focused, TypedTextArrivesAsUtf8) {
  SpareKey atilde(0x00e3); // XK_atilde
  ASSERT_TRUE(atilde.ok());
  w.pump(5); // the new keyboard map reaches the window
  xdotool("key atilde");
  EXPECT_TRUE(w.pumpUntil([&] { return w.app.has("text ã"); })) << ::testing::PrintToString(w.app.log);
}

TEST_F(Focused, ClickArrivesAsButtonOneAtThePixel) {
  xdotool("mousemove --window " + xid + " 100 200 click 1");
  EXPECT_TRUE(w.pumpUntil([&] { return w.app.has("mouseup 100 200 1"); }))
      << ::testing::PrintToString(w.app.log);
  EXPECT_LT(indexOf("mouse 100 200 1"), indexOf("mouseup 100 200 1"));
}

namespace {

class Devices : public ::testing::Test {
protected:
  void SetUp() override {
    if (!haveDisplay()) GTEST_SKIP() << "no X display (run under xvfb-run)";
    ASSERT_TRUE(w.start());
  }
  void TearDown() override {
    if (handle) SDL_JoystickClose(handle);
  }
  // Attaches a virtual device and opens a handle of the test's own to move it.
  int attach(SDL_JoystickType type, int axes, int buttons) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = Uint16(type);
    desc.naxes = Uint16(axes);
    desc.nbuttons = Uint16(buttons);
    desc.name = "virtual test device";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    EXPECT_GE(index, 0) << SDL_GetError();
    handle = SDL_JoystickOpen(index);
    EXPECT_TRUE(handle) << SDL_GetError();
    return handle ? SDL_JoystickInstanceID(handle) : -1;
  }
  size_t indexOf(const std::string& line) const {
    return std::find(w.app.log.begin(), w.app.log.end(), line) - w.app.log.begin();
  }
  Window w;
  SDL_Joystick* handle = nullptr;
};

} // namespace

TEST_F(Devices, VirtualGamepadSaysGamepadFirstThenSendsNumberedAndNamedButtons) {
  const int id = attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX);
  const std::string sid = std::to_string(id);
  ASSERT_TRUE(w.pumpUntil([&] { return w.app.has("joyadd " + sid + " 1"); }));
  SDL_JoystickSetVirtualButton(handle, SDL_CONTROLLER_BUTTON_A, 1);
  ASSERT_TRUE(w.pumpUntil([&] { return w.app.has("pad " + sid + " a"); }))
      << ::testing::PrintToString(w.app.log);
  SDL_JoystickSetVirtualButton(handle, SDL_CONTROLLER_BUTTON_A, 0);
  ASSERT_TRUE(w.pumpUntil([&] { return w.app.has("padup " + sid + " a"); }));
  EXPECT_EQ(indexOf("joyadd " + sid + " 1"), 0u) << ::testing::PrintToString(w.app.log);
  EXPECT_TRUE(w.app.has("joy " + sid + " 1"));
  EXPECT_TRUE(w.app.has("joyup " + sid + " 1"));

  SDL_JoystickSetVirtualButton(handle, SDL_CONTROLLER_BUTTON_DPAD_UP, 1);
  SDL_JoystickSetVirtualButton(handle, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
  SDL_JoystickSetVirtualAxis(handle, SDL_CONTROLLER_AXIS_LEFTX, -32768);
  SDL_JoystickSetVirtualAxis(handle, SDL_CONTROLLER_AXIS_LEFTY, 32767);
  SDL_JoystickSetVirtualAxis(handle, SDL_CONTROLLER_AXIS_RIGHTX, 16384);
  SDL_JoystickSetVirtualAxis(handle, SDL_CONTROLLER_AXIS_RIGHTY, -32768);
  ASSERT_TRUE(w.pumpUntil([&] { return w.sdl->firstJoystick().dpadUp; }));
  const auto s = w.sdl->firstJoystick();
  EXPECT_TRUE(s.connected);
  EXPECT_TRUE(s.isGamepad);
  EXPECT_TRUE(s.dpadLeft);
  EXPECT_FALSE(s.dpadDown);
  EXPECT_FALSE(s.dpadRight);
  EXPECT_DOUBLE_EQ(s.leftX, -1);
  EXPECT_DOUBLE_EQ(s.leftY, 1);
  EXPECT_DOUBLE_EQ(s.rightX, 16384 / 32767.0);
  EXPECT_DOUBLE_EQ(s.rightY, -1);
}

TEST_F(Devices, PlainJoystickSendsNumberedButtonsOnlyAndIsRemovedAfterItsLast) {
  const int id = attach(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4);
  const std::string sid = std::to_string(id);
  ASSERT_TRUE(w.pumpUntil([&] { return w.app.has("joyadd " + sid + " 0"); }));
  SDL_JoystickSetVirtualButton(handle, 3, 1);
  ASSERT_TRUE(w.pumpUntil([&] { return w.app.has("joy " + sid + " 4"); }))
      << ::testing::PrintToString(w.app.log);
  SDL_JoystickSetVirtualButton(handle, 3, 0);
  ASSERT_TRUE(w.pumpUntil([&] { return w.app.has("joyup " + sid + " 4"); }));
  EXPECT_EQ(indexOf("joyadd " + sid + " 0"), 0u) << ::testing::PrintToString(w.app.log);
  EXPECT_TRUE(
      std::none_of(w.app.log.begin(), w.app.log.end(), [](auto& l) { return l.rfind("pad", 0) == 0; }));
  const auto s = w.sdl->firstJoystick();
  EXPECT_TRUE(s.connected);
  EXPECT_FALSE(s.isGamepad);

  SDL_JoystickClose(handle);
  handle = nullptr;
  SDL_JoystickDetachVirtual(0);
  ASSERT_TRUE(w.pumpUntil([&] { return w.app.has("joyremove " + sid); }));
  EXPECT_EQ(w.app.log.back(), "joyremove " + sid);
  EXPECT_FALSE(w.sdl->firstJoystick().connected);
}

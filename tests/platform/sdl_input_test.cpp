// The SDL translation, fed with SDL's raw events; no display needed.
#include "platform/gl/sdl_input.h"
#include "platform/gl/sdl_keys.h"
#include "support/callback_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

using namespace platform::gl;

namespace {

// Touches are written without their ids, which are kept apart.
class Log : public support::CallbackLog {
public:
  std::vector<int64_t> touchIds;
  void onTouchPressed(int64_t id, double x, double y) override { touch("touch", id, x, y); }
  void onTouchMoved(int64_t id, double x, double y) override { touch("touchmove", id, x, y); }
  void onTouchReleased(int64_t id, double x, double y) override { touch("touchup", id, x, y); }

private:
  void touch(const char* what, int64_t id, double x, double y) {
    touchIds.push_back(id);
    add(what, x, y);
  }
};

SDL_Event key(Uint32 type, SDL_Keycode code, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = code;
  e.key.repeat = repeat;
  return e;
}

SDL_Event finger(Uint32 type, SDL_TouchID device, SDL_FingerID f, float x = 0.5f, float y = 0.5f) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = device;
  e.tfinger.fingerId = f;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.x = x;
  e.button.y = y;
  e.button.button = button;
  e.button.which = which;
  return e;
}

const Geometry HIDPI{1280, 720, 2560, 1440};

} // namespace

TEST(KeyTable, NamesAreSdlsOwnLowerCasedAndMapBack) {
  std::set<std::string_view> names;
  std::set<SDL_Keycode> codes;
  for (const auto& [name, code] : keyTable()) {
    SCOPED_TRACE(std::string(name));
    EXPECT_TRUE(names.insert(name).second) << "name twice";
    EXPECT_TRUE(codes.insert(code).second) << "keycode twice";
    EXPECT_EQ(keyCode(name), code);
    EXPECT_EQ(keyName(code), name);
    std::string sdl = SDL_GetKeyName(code);
    std::transform(sdl.begin(), sdl.end(), sdl.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_EQ(sdl, name);
  }
  for (const char* needed :
       {"a",    "z",     "0", "9", "return", "escape", "backspace",  "tab",      "space",       "up", "down",
        "left", "right", "=", "-", "f1",     "f12",    "left shift", "keypad 1", "keypad enter"})
    EXPECT_TRUE(keyCode(needed)) << needed;
  EXPECT_FALSE(keyName(SDLK_AUDIOPLAY));
  EXPECT_FALSE(keyCode("unknown"));
}

TEST(KeyTable, KeypadKeysNeverGiveAMainKeysName) {
  const SDL_Keycode keypad[] = {SDLK_KP_0,      SDLK_KP_1,      SDLK_KP_2,        SDLK_KP_3,     SDLK_KP_4,
                                SDLK_KP_5,      SDLK_KP_6,      SDLK_KP_7,        SDLK_KP_8,     SDLK_KP_9,
                                SDLK_KP_PERIOD, SDLK_KP_DIVIDE, SDLK_KP_MULTIPLY, SDLK_KP_MINUS, SDLK_KP_PLUS,
                                SDLK_KP_ENTER,  SDLK_KP_EQUALS};
  for (SDL_Keycode code : keypad) {
    auto name = keyName(code);
    ASSERT_TRUE(name) << code;
    EXPECT_EQ(name->rfind("keypad ", 0), 0u) << *name;
  }
}

TEST(KeyTranslation, PressRepeatReleaseAndKeysOutsideTheTable) {
  Log app;
  EventTranslator t;
  t.translate(key(SDL_KEYDOWN, SDLK_KP_1), app, HIDPI);
  t.translate(key(SDL_KEYDOWN, SDLK_1, true), app, HIDPI);
  t.translate(key(SDL_KEYUP, SDLK_LSHIFT), app, HIDPI);
  t.translate(key(SDL_KEYDOWN, SDLK_AUDIOPLAY), app, HIDPI);
  t.translate(key(SDL_KEYUP, SDLK_AUDIOPLAY), app, HIDPI);
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::snprintf(text.text.text, sizeof text.text.text, "%s", "ã");
  t.translate(text, app, HIDPI);
  EXPECT_EQ(app.log, (std::vector<std::string>{"key keypad 1 0", "key 1 1", "keyup left shift", "text ã"}));
}

TEST(SystemNames, OsNamesAsTheGameComparesThem) {
  const std::pair<const char*, const char*> cases[] = {{"Linux", "Linux"},     {"Windows", "Windows"},
                                                       {"Mac OS X", "OS X"},   {"iOS", "iOS"},
                                                       {"Android", "Android"}, {"FreeBSD", "FreeBSD"}};
  for (auto [sdl, game] : cases)
    EXPECT_EQ(gameOsName(sdl), game) << sdl;
}

TEST(JoystickNumbers, AxesReachBothEndsAndButtonsCountFromOne) {
  const std::pair<int16_t, double> axes[] = {
      {-32768, -1.0}, {-1, -1.0 / 32768}, {0, 0.0}, {1, 1.0 / 32767}, {32767, 1.0}};
  for (auto [raw, want] : axes)
    EXPECT_DOUBLE_EQ(normaliseAxis(raw), want) << raw;

  Log app;
  EventTranslator t;
  for (Uint8 b : {0, 1, 8}) {
    SDL_Event e{};
    e.type = SDL_JOYBUTTONDOWN;
    e.jbutton.which = 3;
    e.jbutton.button = b;
    t.translate(e, app, HIDPI);
    e.type = SDL_JOYBUTTONUP;
    t.translate(e, app, HIDPI);
  }
  SDL_Event pad{};
  pad.type = SDL_CONTROLLERBUTTONDOWN;
  pad.cbutton.which = 3;
  pad.cbutton.button = SDL_CONTROLLER_BUTTON_A;
  t.translate(pad, app, HIDPI);
  pad.type = SDL_CONTROLLERBUTTONUP;
  pad.cbutton.button = SDL_CONTROLLER_BUTTON_BACK;
  t.translate(pad, app, HIDPI);
  EXPECT_EQ(app.log, (std::vector<std::string>{"joy 3 1", "joyup 3 1", "joy 3 2", "joyup 3 2", "joy 3 9",
                                               "joyup 3 9", "pad 3 a", "padup 3 back"}));
}

TEST(FingerIds, DistinctNeverOneAndKeptFromPressToRelease) {
  Log app;
  EventTranslator t;
  t.translate(finger(SDL_FINGERDOWN, 7, 0), app, HIDPI);
  t.translate(finger(SDL_FINGERDOWN, 7, 1), app, HIDPI);
  t.translate(finger(SDL_FINGERDOWN, 8, 0), app, HIDPI); // same finger number, another device
  ASSERT_EQ(app.touchIds.size(), 3u);
  const int64_t a = app.touchIds[0], b = app.touchIds[1], c = app.touchIds[2];
  EXPECT_EQ(std::set<int64_t>({a, b, c, 1}).size(), 4u);

  t.translate(finger(SDL_FINGERMOTION, 7, 1), app, HIDPI);
  t.translate(finger(SDL_FINGERUP, 7, 1), app, HIDPI);
  EXPECT_EQ(app.touchIds[3], b);
  EXPECT_EQ(app.touchIds[4], b);

  // Lifted and pressed again: a new id, never one still down.
  t.translate(finger(SDL_FINGERDOWN, 7, 1), app, HIDPI);
  const int64_t again = app.touchIds[5];
  EXPECT_NE(again, a);
  EXPECT_NE(again, c);
  EXPECT_NE(again, 1);

  // A move or release of a finger never pressed is dropped.
  const size_t before = app.touchIds.size();
  t.translate(finger(SDL_FINGERMOTION, 9, 9), app, HIDPI);
  t.translate(finger(SDL_FINGERUP, 9, 9), app, HIDPI);
  EXPECT_EQ(app.touchIds.size(), before);
}

TEST(FingerIds, TableKeepsIdsApart) {
  FingerIds ids;
  const int64_t first = ids.press(1, 1);
  EXPECT_EQ(ids.press(1, 1), first) << "a finger already down keeps its id";
  EXPECT_GE(first, FingerIds::FIRST);
  EXPECT_EQ(ids.release(1, 1), first);
  EXPECT_FALSE(ids.release(1, 1));
  EXPECT_EQ(ids.live(), 0u);
}

TEST(SyntheticEvents, MouseFromTouchAndTouchFromMouseAreDropped) {
  Log app;
  EventTranslator t;
  t.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, 1, SDL_TOUCH_MOUSEID), app, HIDPI);
  t.translate(mouseButton(SDL_MOUSEBUTTONUP, 5, 5, 1, SDL_TOUCH_MOUSEID), app, HIDPI);
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.which = SDL_TOUCH_MOUSEID;
  t.translate(motion, app, HIDPI);
  t.translate(finger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0), app, HIDPI);
  t.translate(finger(SDL_FINGERMOTION, SDL_MOUSE_TOUCHID, 0), app, HIDPI);
  t.translate(finger(SDL_FINGERUP, SDL_MOUSE_TOUCHID, 0), app, HIDPI);
  EXPECT_TRUE(app.log.empty());
}

TEST(Coordinates, WindowPointsBecomeDrawablePixels) {
  Log app;
  EventTranslator t;
  t.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 50, SDL_BUTTON_LEFT), app, HIDPI);
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 110;
  motion.motion.y = 45;
  motion.motion.xrel = 10;
  motion.motion.yrel = -5;
  motion.motion.state = SDL_BUTTON_LMASK | SDL_BUTTON_RMASK;
  t.translate(motion, app, HIDPI);
  t.translate(mouseButton(SDL_MOUSEBUTTONUP, 110, 45, SDL_BUTTON_RIGHT), app, HIDPI);
  t.translate(finger(SDL_FINGERDOWN, 7, 0, 0.25f, 0.5f), app, HIDPI);
  t.translate(finger(SDL_FINGERUP, 7, 0, 1.0f, 1.0f), app, HIDPI);
  EXPECT_EQ(app.log, (std::vector<std::string>{"mouse 200 100 1", "mousemove 220 90 20 -10 5",
                                               "mouseup 220 90 3", "touch 640 720", "touchup 2560 1440"}));
}

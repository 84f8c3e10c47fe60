// Turns SDL's events into the game's callbacks: key names, drawable-pixel
// positions, finger ids, joystick buttons counted from 1 and gamepad buttons
// by name. Device hot-plugging and window events stay with the platform.
#pragma once

#include "platform/platform.h"

#include <SDL.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace platform::gl {

// The game's name for SDL_GetPlatform(): "OS X" for SDL's "Mac OS X"; the
// others ("Linux", "Windows", "Android", "iOS", ...) as SDL gives them.
std::string gameOsName(const std::string& sdlPlatform);

// An axis value from -32768..32767 to -1..1, both ends reached.
double normaliseAxis(int16_t value);

// SDL counts joystick buttons from 0, the game from 1.
inline int joystickButtonNumber(uint8_t sdlButton) { return sdlButton + 1; }

// Finger ids for the game. The mouse is touch 1, so fingers take ids from
// FIRST upward, one new id per press, never reused while the run lasts; a
// finger keeps its id from press to release.
class FingerIds {
public:
  static constexpr int64_t FIRST = 1000;
  int64_t press(int64_t device, int64_t finger);
  std::optional<int64_t> find(int64_t device, int64_t finger) const;
  std::optional<int64_t> release(int64_t device, int64_t finger);
  size_t live() const { return live_.size(); }

private:
  std::map<std::pair<int64_t, int64_t>, int64_t> live_;
  int64_t next_ = FIRST;
};

// Window point size and drawable pixel size, for converting positions.
struct Geometry {
  int windowW = 1, windowH = 1;
  int drawableW = 1, drawableH = 1;
};

class EventTranslator {
public:
  // Delivers e to app when it is an input event of the game's. Synthetic
  // mouse-from-touch and touch-from-mouse events are dropped.
  void translate(const SDL_Event& e, App& app, const Geometry& g);

private:
  FingerIds fingers_;
};

} // namespace platform::gl

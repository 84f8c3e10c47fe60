#include "platform/gl/sdl_input.h"

#include "platform/gl/sdl_keys.h"

namespace platform::gl {

std::string gameOsName(const std::string& sdlPlatform) {
  if (sdlPlatform == "Mac OS X") return "OS X";
  return sdlPlatform;
}

double normaliseAxis(int16_t value) { return value < 0 ? value / 32768.0 : value / 32767.0; }

int64_t FingerIds::press(int64_t device, int64_t finger) {
  auto [it, added] = live_.try_emplace({device, finger}, next_);
  if (added) ++next_;
  return it->second;
}

std::optional<int64_t> FingerIds::find(int64_t device, int64_t finger) const {
  auto it = live_.find({device, finger});
  if (it == live_.end()) return std::nullopt;
  return it->second;
}

std::optional<int64_t> FingerIds::release(int64_t device, int64_t finger) {
  auto it = live_.find({device, finger});
  if (it == live_.end()) return std::nullopt;
  int64_t id = it->second;
  live_.erase(it);
  return id;
}

void EventTranslator::translate(const SDL_Event& e, App& app, const Geometry& g) {
  const double sx = g.windowW > 0 ? double(g.drawableW) / g.windowW : 1.0;
  const double sy = g.windowH > 0 ? double(g.drawableH) / g.windowH : 1.0;
  switch (e.type) {
  case SDL_KEYDOWN:
    if (auto name = keyName(e.key.keysym.sym)) app.onKeyPressed(std::string(*name), e.key.repeat != 0);
    break;
  case SDL_KEYUP:
    if (auto name = keyName(e.key.keysym.sym)) app.onKeyReleased(std::string(*name));
    break;
  case SDL_TEXTINPUT:
    app.onTextInput(e.text.text);
    break;
  case SDL_MOUSEBUTTONDOWN:
  case SDL_MOUSEBUTTONUP:
    if (e.button.which == SDL_TOUCH_MOUSEID) break;
    if (e.type == SDL_MOUSEBUTTONDOWN)
      app.onMousePressed(e.button.x * sx, e.button.y * sy, e.button.button);
    else
      app.onMouseReleased(e.button.x * sx, e.button.y * sy, e.button.button);
    break;
  case SDL_MOUSEMOTION:
    if (e.motion.which == SDL_TOUCH_MOUSEID) break;
    app.onMouseMoved(e.motion.x * sx, e.motion.y * sy, e.motion.xrel * sx, e.motion.yrel * sy,
                     e.motion.state);
    break;
  case SDL_FINGERDOWN: {
    if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
    int64_t id = fingers_.press(e.tfinger.touchId, e.tfinger.fingerId);
    app.onTouchPressed(id, e.tfinger.x * g.drawableW, e.tfinger.y * g.drawableH);
    break;
  }
  case SDL_FINGERMOTION:
    if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
    if (auto id = fingers_.find(e.tfinger.touchId, e.tfinger.fingerId))
      app.onTouchMoved(*id, e.tfinger.x * g.drawableW, e.tfinger.y * g.drawableH);
    break;
  case SDL_FINGERUP:
    if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
    if (auto id = fingers_.release(e.tfinger.touchId, e.tfinger.fingerId))
      app.onTouchReleased(*id, e.tfinger.x * g.drawableW, e.tfinger.y * g.drawableH);
    break;
  case SDL_JOYBUTTONDOWN:
    app.onJoystickPressed(e.jbutton.which, joystickButtonNumber(e.jbutton.button));
    break;
  case SDL_JOYBUTTONUP:
    app.onJoystickReleased(e.jbutton.which, joystickButtonNumber(e.jbutton.button));
    break;
  case SDL_CONTROLLERBUTTONDOWN:
  case SDL_CONTROLLERBUTTONUP: {
    const char* name = SDL_GameControllerGetStringForButton(SDL_GameControllerButton(e.cbutton.button));
    if (!name) break;
    if (e.type == SDL_CONTROLLERBUTTONDOWN)
      app.onGamepadPressed(e.cbutton.which, name);
    else
      app.onGamepadReleased(e.cbutton.which, name);
    break;
  }
  default:
    break;
  }
}

} // namespace platform::gl

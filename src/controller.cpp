#include "controller.h"

#include "game.h"
#include "screen.h"

#include <cmath>
#include <map>

namespace {

const std::map<std::string, std::string> GAMEPAD_KEYS{
    {"a", "return"}, {"b", "backspace"}, {"back", "escape"}, {"x", "f"}, {"y", "escape"}};
const std::map<std::string, std::string> JOYSTICK_KEYS{
    {"1", "escape"}, {"2", "backspace"}, {"3", "return"}, {"4", "f"}, {"9", "tab"}};

} // namespace

std::string stickDirection(double x, double y) {
  // By components rather than by angle: acos puts (1, -1) a hair past 45
  // degrees, on the wrong side of the edge.
  if (-x <= y && y < x) return "right";
  if (x <= y && y < -x) return "left";
  if (y < -std::abs(x)) return "up";
  return "down";
}

void Controller::update(double) {}

void Controller::pressed(const std::string& button) {
  const auto& table = isgamepad.value_or(false) ? GAMEPAD_KEYS : JOYSTICK_KEYS;
  auto it = table.find(button);
  if (it == table.end()) return;
  game.keypressed(it->second, false);
  if (isgamepad.value_or(false) && button == "a") {
    // Not gated: the screen hears the A button even during a transition.
    if (auto current = game.screen; current && current->hasAButtonPressed()) current->aButtonPressed();
  }
}

void Controller::released(const std::string&) {}

void Controller::setNewDir(const std::string& d) {
  if (dir == d) return;
  game.keypressed(d, false);
  dir = d;
}

void Controller::movementaxis(double x, double y) {
  if (std::sqrt(x * x + y * y) > sensibility) {
    setNewDir(stickDirection(x, y));
  } else {
    dir.reset();
  }
}

void Controller::panaxis(double x, double y) {
  if (x * x + y * y > sensibility) {
    pandir = PanVector{x, y};
  } else {
    pandir.reset();
  }
}

void Controller::setNewDpadDir(const std::string& d) {
  if (dpadDir == d) return;
  game.keypressed(d, false);
  dpadDir = d;
}

void Controller::dpadaxis(bool up, bool down, bool left, bool right) {
  if (up)
    setNewDpadDir("up");
  else if (down)
    setNewDpadDir("down");
  else if (left)
    setNewDpadDir("left");
  else if (right)
    setNewDpadDir("right");
  else
    dpadDir.reset();
}

void Controller::clear() {
  dir.reset();
  dpadDir.reset();
  pandir.reset();
}

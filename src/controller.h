// Gamepad and joystick input as the keyboard's key names, and the held
// directions and pan vector that the stage screen polls.
#pragma once

#include "seams.h"

#include <optional>
#include <string>

// A stick position as a direction: "up", "down", "left" or "right" (y grows
// downwards). Exactly 45 degrees to the upper right is "right", to the lower
// right "down". Call only outside the dead zone.
std::string stickDirection(double x, double y);

class Controller : public ControllerSeam {
public:
  void update(double dt) override;
  void pressed(const std::string& button) override;
  void released(const std::string& button) override;
  void setNewDir(const std::string& dir);
  void movementaxis(double x, double y) override;
  void panaxis(double x, double y) override;
  void setNewDpadDir(const std::string& dir);
  void dpadaxis(bool up, bool down, bool left, bool right) override;
  void setGamepad(bool gamepad) override { isgamepad = gamepad; }
  // Forgets the held directions and the pan vector.
  void clear() override;
  std::optional<std::string> direction() const override { return dir; }
  std::optional<std::string> dpadDirection() const override { return dpadDir; }
  std::optional<PanVector> panDirection() const override { return pandir; }
  void clearPan() override { pandir.reset(); }

  std::optional<std::string> dir;
  std::optional<std::string> dpadDir;
  std::optional<PanVector> pandir;
  double sensibility = 0.75;
  std::optional<bool> isgamepad;
};

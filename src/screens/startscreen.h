// The first screen until the splash exists: the game's name on a dark grey
// backdrop. It takes no input.
#pragma once

#include "screen.h"

#include <memory>

class Rectangle;
class Label;

class StartScreen : public Screen {
public:
  StartScreen();
  static std::shared_ptr<StartScreen> make();

  void baseResize(double w, double h) override;

private:
  std::shared_ptr<Rectangle> backdrop;
  std::shared_ptr<Label> title;
};

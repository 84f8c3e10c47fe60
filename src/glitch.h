// Random glitch bursts through the render pipeline, run as a screen's effect
// (the secret floors).
#pragma once

#include "screen.h"

class Random;

class Glitch : public ScreenEffect {
public:
  // Randomness from game's source.
  explicit Glitch(double k = 1);
  Glitch(double k, Random& random);

  void update(double dt) override;
  // Ends a running burst at once, for a screen that stops being current
  // mid-burst.
  void stop();

  double t = 0;
  double m = 0;
  double nextT = 0;
  bool hasToClear = false;
  double k = 1;

private:
  Random* random;
};

#include "game.h"

#include <cmath>

Game game;

double SNAP(double v) {
  const double s = game.s;
  // Floored modulo: the remainder takes the sign of s.
  return v - (v - std::floor(v / s) * s);
}

std::pair<double, double> SNAPXY(double x, double y) { return {SNAP(x), SNAP(y)}; }

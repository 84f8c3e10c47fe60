// The one Game object and the global helpers every module reads.
#pragma once

#include <utility>

// Only the fields the element tree reads so far; the game shell grows it.
class Game {
public:
  int s = 1; // whole-number scale of the 160 by 144 virtual screen
  int w = 0; // window size in pixels
  int h = 0;
};

extern Game game;

// Rounds down (towards minus infinity) to a multiple of the game's scale, so
// whatever is drawn there lands on the virtual pixel grid.
double SNAP(double v);
std::pair<double, double> SNAPXY(double x, double y);

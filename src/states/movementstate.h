// What the movement states share: a start cell, a target cell and one clock.
// Each update adds the frame time; while the time does not exceed the
// duration the piece sits at t = time / duration of its path, and the first
// update past it ends the state on the exact target (the last partial step
// is not interpolated).
#pragma once

#include "states/piecestate.h"

#include <optional>

class Board;

class MovementState : public PieceState {
public:
  bool hasUpdate() const override { return true; }

  double x0 = 0, y0 = 0;     // the piece's cell when the state was made
  double newX = 0, newY = 0; // the target cell

protected:
  MovementState(StateName name, const Piece& object, double newX, double newY, double duration);

  // Adds dt; the fraction t while under way, nothing once past the end.
  std::optional<double> advance(double dt);
  // The plain end: the owner stands on the target, the state ends and its
  // completion runs.
  void arrive(Piece& owner);
  void dumpOwn(Dump& d) const override;
};

// The sound registry's "treadmill", stopped.
void stopTreadmill();

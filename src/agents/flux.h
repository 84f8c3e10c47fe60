// The appear and vanish effect of a teleport: a blocking "flux" piece on
// layer 5 that dissolves a piece's picture. The board holds one maker that
// every teleport uses; it keeps nothing of its own, so board copies share it.
#pragma once

#include "boards/pieceid.h"

class Board;

class FluxMaker {
public:
  virtual ~FluxMaker() = default;
  // A new flux piece in the board's arena, not yet on the board, showing
  // `shown` at the cell, appearing or vanishing, w by h pixels. The caller
  // adds it and takes it off again.
  virtual PieceId make(Board& board, PieceId shown, int x, int y, bool appearing, int w = 16,
                       int h = 16) const = 0;
};

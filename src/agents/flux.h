// The appear and vanish effect of a teleport: a blocking "flux" piece on
// layer 5 that dissolves a piece's picture. The board holds one maker that
// every teleport uses; it keeps nothing of its own, so board copies share it.
#pragma once

#include "boards/piece.h"
#include "boards/pieceid.h"

#include <memory>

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

// The flux piece: a blinking vanish emitter that closes its cell. An
// appearing one never ends by itself; its user takes it off.
class Flux : public Piece {
public:
  Flux(int x, int y);
  void update(double dt) override;
  // The emitter at (x - offX, y - offY).
  void draw(int x, int y, double tint) override;

protected:
  Flux(const Flux&) = default;
  std::unique_ptr<Piece> cloneImpl() const override { return std::unique_ptr<Piece>(new Flux(*this)); }
};

// The game's maker: the shown piece's current frame fed in the scattered
// order over w by h.
class GameFluxMaker : public FluxMaker {
public:
  PieceId make(Board& board, PieceId shown, int x, int y, bool appearing, int w = 16,
               int h = 16) const override;
};

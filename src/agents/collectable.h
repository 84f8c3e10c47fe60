// A pickup lying on the board: what the stage reads of it when the hero
// arrives on its cell. The kinds (gems, the key, the magic hat) build on it.
#pragma once

#include "boards/dump.h"
#include "boards/piece.h"

class Collectable : public Piece {
public:
  // Gems 1 to 5, the key 6, the magic hat 7.
  int shape = 0;

protected:
  Collectable(int cx, int cy, int s) : shape(s) {
    x = cx;
    y = cy;
    type = PieceType::collectable;
  }
  Collectable(const Collectable&) = default;
  void dumpOwn(Dump& d) const override { d.field("shape", shape); }
};

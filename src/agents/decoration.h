// A standing emitter: a torch, drool, potion, eyes or candles that a stage
// map places on a cell. It updates its emitter and draws it at the cell.
#pragma once

#include "boards/makers.h"
#include "boards/piece.h"

#include <memory>
#include <string>

class Decoration : public Piece {
public:
  Decoration(int x, int y, std::shared_ptr<Emitter> emitter, int layer, double layerOffset);
  std::string kind;
  void update(double dt) override;
  void draw(int x, int y, double tint) override;

protected:
  Decoration(const Decoration&) = default;
  std::unique_ptr<Piece> cloneImpl() const override { return std::unique_ptr<Piece>(new Decoration(*this)); }
  void dumpOwn(Dump& d) const override;
};

// The maker of the "effect" cells: name is the kind, text and number the
// cell's "id".
Made makeDecoration(const MakeArgs& args);

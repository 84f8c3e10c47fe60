// The teleporter pad: the plate beside a teleporter where what it sends
// stands and what it receives comes out.
#pragma once

#include "boards/makers.h"
#include "boards/piece.h"
#include "sprite.h"

class TeleporterPad : public Piece {
public:
  TeleporterPad(int x, int y);

  // The teleporter that linked it, once linked; `dir` is the side of it on
  // which the pad lies ("right" until then).
  PieceId teleporter;
  SpriteSheet sheet;

  // A hero or a jar stands exactly on the pad; monsters, claims and the
  // fluxes of a teleport do not count.
  bool isOccupied() const;

  void update(double) override {}
  void draw(int x, int y, double tint) override;
  Hooks hooks() const override { return {Hook::Step}; }

protected:
  TeleporterPad(const TeleporterPad&) = default;
  std::unique_ptr<Piece> cloneImpl() const override {
    return std::unique_ptr<Piece>(new TeleporterPad(*this));
  }
  void dumpOwn(Dump& d) const override;
  void ownRefs(std::vector<PieceId>& out) const override;
  bool doStep(Board& board, PieceId mover, std::optional<Continuation> onDone) override;
};

Made makeBase(const MakeArgs& args);

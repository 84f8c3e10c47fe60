// The floor button: pressed while something stands on it, released when it
// leaves; each press and release operates the devices of its index.
#pragma once

#include "boards/makers.h"
#include "boards/piece.h"
#include "sprite.h"

class FloorButton : public Piece {
public:
  FloorButton(int x, int y, int buttonIndex);

  int buttonIndex;
  bool pressed = false;
  SpriteSheet sheet;

  void update(double) override {}
  void draw(int x, int y, double tint) override;
  Hooks hooks() const override { return {Hook::Enter, Hook::Step, Hook::Leave}; }

protected:
  FloorButton(const FloorButton&) = default;
  std::unique_ptr<Piece> cloneImpl() const override { return std::unique_ptr<Piece>(new FloorButton(*this)); }
  void dumpOwn(Dump& d) const override;
  MoveOutcome doEnter(Board& board, PieceId mover, Continuation onDone) override;
  bool doStep(Board& board, PieceId mover, std::optional<Continuation> onDone) override;
  void doLeave(Board& board, PieceId mover, std::optional<Dir> dir) override;
};

Made makeButton(const MakeArgs& args);

// The wall lever: pulled once by walking up into it, it stays pulled and
// opens the devices of its index.
#pragma once

#include "boards/makers.h"
#include "boards/piece.h"
#include "sprite.h"

class Lever : public Piece {
public:
  Lever(int x, int y, int leverIndex);

  int leverIndex;
  bool pressed = false;
  SpriteSheet sheet;

  // Pulled: frame 2 and the sound "lever".
  void press();

  void update(double) override {}
  void draw(int x, int y, double tint) override;
  Hooks hooks() const override { return {Hook::Push, Hook::Monsterblock, Hook::OnEvent}; }

protected:
  Lever(const Lever&) = default;
  std::unique_ptr<Piece> cloneImpl() const override { return std::unique_ptr<Piece>(new Lever(*this)); }
  void dumpOwn(Dump& d) const override;
  MoveOutcome doPush(Board& board, PieceId mover, Continuation onDone) override;
  bool doMonsterblock(PieceId) override { return true; }
  void doOnEvent(Board& board, const PieceEvent& event) override;
};

Made makeLever(const MakeArgs& args);

// The invisible blocker: a piece that only closes its cell. It reserves the
// cell a monster is about to enter and holds the particles of a piece that
// melted away.
#pragma once

#include "boards/piece.h"

class Blocker : public Piece {
public:
  // Blocking unless `dontblock`.
  Blocker(int x, int y, bool dontblock = false);

  // Only the emitter, when it carries one.
  void update(double dt) override;
  void draw(int x, int y, double tint) override;
  Hooks hooks() const override { return {Hook::Monsterblock}; }

protected:
  Blocker(const Blocker&) = default;
  std::unique_ptr<Piece> cloneImpl() const override { return std::unique_ptr<Piece>(new Blocker(*this)); }
  bool doMonsterblock(PieceId) override { return block; }
};

// The hero's rest ("idle"): random idle animations. Each segment of the idle
// row runs to its last frame; there a weighted draw picks the next segment.
#pragma once

#include "boards/piece.h"
#include "states/piecestate.h"

#include <array>
#include <string_view>

class Character;

struct IdleSegment {
  std::string_view name;
  int first, last;               // frames of the idle row, from 1
  std::array<double, 4> weights; // of the next segment, one per row
};
using IdleTable = std::array<IdleSegment, 4>;

extern const IdleTable timmatrix;
extern const IdleTable jessmatrix;

class IdleState : public PieceState {
public:
  // The hero's idle animation for its direction goes to frame 1.
  explicit IdleState(Character& hero);

  const IdleTable* table;
  int segment = 0; // row of the table
  // The direction whose animation ran at the last update; a direction, not
  // a pointer, so a copy never reaches into the original hero.
  Dir lastDir;

  bool hasUpdate() const override { return true; }
  // Runs before the hero's animation advances.
  void update(Piece& owner, double dt) override;

  const IdleSegment& current() const { return (*table)[size_t(segment)]; }

protected:
  std::shared_ptr<PieceState> cloneImpl() const override { return std::make_shared<IdleState>(*this); }
  void dumpOwn(Dump& d) const override;
};

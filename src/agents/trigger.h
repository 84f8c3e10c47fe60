// A trigger: the cell beside a character where the hero starts its talk.
// The boss's triggers pulse in grey; the others are not drawn.
#pragma once

#include "boards/makers.h"
#include "boards/piece.h"

class Trigger : public Piece {
public:
  static constexpr double PULSE = 10; // radians a second

  Trigger(int x, int y, PieceId npc, bool visible);

  PieceId npc;
  double t = 0;
  double tint = 0;

  void update(double dt) override;
  void draw(int x, int y, double tint) override;
  Hooks hooks() const override { return {Hook::Step}; }

protected:
  Trigger(const Trigger&) = default;
  std::unique_ptr<Piece> cloneImpl() const override { return std::unique_ptr<Piece>(new Trigger(*this)); }
  void dumpOwn(Dump& d) const override;
  void ownRefs(std::vector<PieceId>& out) const override { out.push_back(npc); }
  // A hero with life left starts the talk (or skips it); any other arrival
  // goes on. The answer is always true.
  bool doStep(Board& board, PieceId mover, std::optional<Continuation> onDone) override;
};

// Stage construction's maker: other: the character, flag: visible.
Made makeTrigger(const MakeArgs& args);

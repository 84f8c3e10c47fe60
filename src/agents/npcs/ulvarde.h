// ulvarde, the end figure: tim grown tall under the magic hat, standing in
// for the hero once the game is won, jittering sideways until the credits.
#pragma once

#include "boards/piece.h"

class Ulvarde : public Piece {
public:
  static constexpr double JITTER = 0.025; // seconds between shifts
  static constexpr int LIFT = 22;

  Ulvarde(int x, int y);

  double t = 0;

  void update(double dt) override;
  void draw(int x, int y, double tint) override;

protected:
  Ulvarde(const Ulvarde&) = default;
  std::unique_ptr<Piece> cloneImpl() const override { return std::unique_ptr<Piece>(new Ulvarde(*this)); }
  void dumpOwn(Dump& d) const override;
};

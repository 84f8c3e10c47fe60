// The checkpoint flag: raised once where the stage was saved, then it
// stands. The stage screen plants and lifts it.
#pragma once

#include "boards/piece.h"
#include "sprite.h"

#include <string>

class Flag : public Piece {
public:
  Flag(int x, int y);
  SpriteSheet sheet;
  // "showing" while it is raised, then "idle" for good.
  std::string curr = "showing";
  // The raise has reached its last frame.
  bool ending = false;

  void update(double dt) override;
  void draw(int x, int y, double tint) override;
  const anim::Animation& animation() const { return *sheet.animation(curr); }

protected:
  Flag(const Flag&) = default;
  std::unique_ptr<Piece> cloneImpl() const override { return std::unique_ptr<Piece>(new Flag(*this)); }
  void dumpOwn(Dump& d) const override;
};

// The exit arrow: a bobbing arrow above a door or below a passage. It has
// no hooks, so its cell plays like floor.
#pragma once

#include "boards/makers.h"
#include "boards/piece.h"
#include "sprite.h"

class Goal : public Piece {
public:
  Goal(int x, int y, Dir dir);
  SpriteSheet sheet;
  void update(double dt) override;
  void draw(int x, int y, double tint) override;
  const anim::Animation& animation() const { return *sheet.animation("bob"); }

protected:
  Goal(const Goal&) = default;
  std::unique_ptr<Piece> cloneImpl() const override { return std::unique_ptr<Piece>(new Goal(*this)); }
  void dumpOwn(Dump& d) const override;
};

// dir: "up" above a door, "down" below a passage.
Made makeExitArrow(const MakeArgs& args);

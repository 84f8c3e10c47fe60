// A pickup lying on the board: a gem, a trinket, the key or the magic hat.
// The stage reads its `shape` when the hero arrives on its cell, asks it to
// leave its sparkle (onCollect), then removes it.
#pragma once

#include "boards/dump.h"
#include "boards/makers.h"
#include "boards/piece.h"
#include "sprite.h"

class Collectable : public Piece {
public:
  static constexpr int KEY = 6, MAGIC_HAT = 7;
  // The pickup stands this many pixels above its cell.
  static constexpr int LIFT = 7;

  // `shape` is the row of the sheets, 1 to 7; a row past the sheet throws.
  Collectable(int x, int y, int shape);

  // Gems 1 to 5, the key 6, the magic hat 7.
  int shape = 0;
  SpriteSheet sheet, shadows;

  void update(double dt) override;
  void draw(int x, int y, double tint) override;
  Hooks hooks() const override { return {Hook::OnCollect, Hook::GetFrame}; }
  const anim::Animation& animation() const { return *sheet.animation("glint"); }

protected:
  Collectable(const Collectable&) = default;
  std::unique_ptr<Piece> cloneImpl() const override { return std::unique_ptr<Piece>(new Collectable(*this)); }
  void dumpOwn(Dump& d) const override;
  void doOnCollect(Board& board) override;
  SheetFrame doGetFrame() override;
};

// What a collected gem leaves: its sparkle, on its cell for the rest of the
// stage, so queries that count the pieces on a cell still see it.
class Sparkle : public Piece {
public:
  Sparkle(int x, int y, std::shared_ptr<Emitter> emitter);
  void update(double dt) override;
  void draw(int x, int y, double tint) override;

protected:
  Sparkle(const Sparkle&) = default;
  std::unique_ptr<Piece> cloneImpl() const override { return std::unique_ptr<Piece>(new Sparkle(*this)); }
};

// number: the shape, a whole number from 1 to 7.
Made makePickup(const MakeArgs& args);

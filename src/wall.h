// The wall edge: drawn on a solid wall cell that borders open ground, up to
// four 8 by 8 corners from the wall atlas, each chosen from the three
// neighbours of its corner.
#pragma once

#include "boards/piece.h"

#include <array>
#include <memory>
#include <optional>

namespace platform::gfx {
class Image;
}

// Which of the 8 neighbours is open ground.
struct WallNeighbourhood {
  std::array<bool, 9> cells{}; // by (dy + 1) * 3 + (dx + 1); the centre is unused
  bool open(int dx, int dy) const { return cells[size_t((dy + 1) * 3 + dx + 1)]; }
  void set(int dx, int dy, bool v) { cells[size_t((dy + 1) * 3 + dx + 1)] = v; }
  bool any() const;
};

// Top-left pixel of an 8 by 8 piece of the atlas.
struct AtlasPiece {
  int x = 0, y = 0;
  friend bool operator==(AtlasPiece, AtlasPiece) = default;
};

// The pieces of the top-left, top-right, bottom-right and bottom-left
// corners; nothing where none of a corner's three neighbours is open.
std::array<std::optional<AtlasPiece>, 4> wallCorners(const WallNeighbourhood& n);

constexpr const char* WALL_ATLAS = "assets/worlds/wall.png";

class Wall : public Piece {
public:
  Wall(int x, int y, WallNeighbourhood neighbourhood, std::shared_ptr<const platform::gfx::Image> atlas);

  WallNeighbourhood neighbourhood;

  void update(double) override {}
  void draw(int x, int y, double tint) override;

protected:
  std::unique_ptr<Piece> cloneImpl() const override { return std::make_unique<Wall>(*this); }
  void dumpOwn(Dump& d) const override;
};

#include "wall.h"

#include "boards/dump.h"
#include "platform/gfx.h"
#include "platform/platform.h"

bool WallNeighbourhood::any() const {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if ((dx || dy) && open(dx, dy)) return true;
  return false;
}

namespace {

struct CornerRule {
  int ox, oy;       // offset in the cell
  int dx, dy;       // the corner's diagonal neighbour
  AtlasPiece onlyD; // only the diagonal open: inner corner
  AtlasPiece all;   // all three open: outer corner
  bool namedIsH;    // which of V and H the next rule names
  AtlasPiece named; // ... when that one is open
  AtlasPiece other; // else
};

// The rules of each corner, tried left to right.
const CornerRule RULES[4] = {
    {0, 0, -1, -1, {0, 0}, {16, 0}, true, {32, 8}, {32, 0}},
    {8, 0, 1, -1, {8, 0}, {24, 0}, true, {40, 0}, {32, 0}},
    {8, 8, 1, 1, {8, 8}, {24, 8}, false, {40, 8}, {40, 0}},
    {0, 8, -1, 1, {0, 8}, {16, 8}, true, {32, 8}, {40, 8}},
};

} // namespace

std::array<std::optional<AtlasPiece>, 4> wallCorners(const WallNeighbourhood& n) {
  std::array<std::optional<AtlasPiece>, 4> out;
  for (size_t i = 0; i < 4; ++i) {
    const CornerRule& r = RULES[i];
    const bool d = n.open(r.dx, r.dy), v = n.open(0, r.dy), h = n.open(r.dx, 0);
    if (!d && !v && !h) continue;
    if (d && !v && !h)
      out[i] = r.onlyD;
    else if (d && v && h)
      out[i] = r.all;
    else if (r.namedIsH ? h : v)
      out[i] = r.named;
    else
      out[i] = r.other;
  }
  return out;
}

Wall::Wall(int cx, int cy, WallNeighbourhood n, std::shared_ptr<const platform::gfx::Image> atlas)
    : neighbourhood(n) {
  x = cx;
  y = cy;
  type = PieceType::wall;
  block = true;
  layer = 1;
  image = std::move(atlas);
}

void Wall::draw(int px, int py, double) {
  if (!image) return;
  platform::gfx::Graphics& g = platform::get().graphics();
  const auto corners = wallCorners(neighbourhood);
  for (size_t i = 0; i < 4; ++i) {
    if (!corners[i]) continue;
    g.draw(*image, platform::gfx::Quad{float(corners[i]->x), float(corners[i]->y), 8, 8},
           float(px + RULES[i].ox), float(py + RULES[i].oy));
  }
}

void Wall::dumpOwn(Dump& d) const {
  std::string open;
  for (bool b : neighbourhood.cells)
    open += b ? '1' : '0';
  d.field("open", open);
}

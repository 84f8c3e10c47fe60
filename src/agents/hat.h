// The hat tim leaves behind when a monster takes him: it pops off and hops
// ("flying") or drops from the sky ("falling"), then lies where it landed.
#pragma once

#include "boards/piece.h"

#include <optional>
#include <utility>

class Hat : public Piece {
public:
  // With a state name, that state starts at once.
  Hat(int x, int y, std::optional<StateName> state = std::nullopt);

  // "flying" or "falling"; any other name changes nothing.
  void setState(StateName name);

  // Runs the state; a state that is done gives way to none.
  void update(double dt) override;
  // The image's point (4, 3) at (x + offX, y + offY), turned by r about it.
  void draw(int x, int y, double tint) override;

protected:
  Hat(const Hat&) = default;
  std::unique_ptr<Piece> cloneImpl() const override { return std::unique_ptr<Piece>(new Hat(*this)); }
};

// A random cell where a falling hat may land: a free cell with no piece on
// it, taken in column-major order, or none.
std::optional<std::pair<int, int>> getHatPos(Board& board);

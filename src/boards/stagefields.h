// The fields a stage board carries beyond the board protocol: set by stage
// construction (boards/gameboard) and copied with the board.
#pragma once

#include "boards/pieceid.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::gfx {
class Image;
}
struct Makers;

// A piece the stage screen conjures after a conversation.
struct Conjuration {
  int x = 0, y = 0;
  std::string type;
  friend bool operator==(const Conjuration&, const Conjuration&) = default;
};

struct StageFields {
  bool dark = false;
  bool nocurse = false;
  bool bossfight = false;
  std::vector<Conjuration> conjurations;
  // The hero made from the "start" tile: the one the player controls first.
  PieceId character;
  // The map file the board was built from; errors name it.
  std::string mapPath;
  // The piece makers `make` uses; none until construction attaches them.
  const Makers* makers = nullptr;
  std::shared_ptr<const platform::gfx::Image> wallAtlas;
};

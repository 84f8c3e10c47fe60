// The maker table: one plain function per kind of piece that stage
// construction makes, shared by every board and its clones. The game's own
// table is filled in agents/makers.cpp, the one file that knows every kind;
// tests bring tables of their own.
#pragma once

#include "boards/piece.h"
#include "boards/pieceid.h"
#include "lib/tmx/map.h"

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <variant>

class Board;
class FluxMaker;
struct WallNeighbourhood;

// The slots of the table, one per kind of piece the construction makes.
enum class Slot : uint8_t {
  hero,       // name: sprite, text: jump sound
  exit,       // the bottom exit ("end")
  exitDoor,   // number: world
  exitArrow,  // dir: the way it points
  lockExit,   // other: the exit to lock (no piece is made)
  pickup,     // number: shape (gems 1 to 5, key 6, magic hat 7)
  npc,        // name: conversation id, text: sprite; may decline (met before)
  trigger,    // other: its character, flag: visible
  boss,       // number: conversation index
  monster,    // name: race, number: initiative
  jar,        //
  emitter,    // name: kind, number: id
  belt,       // name: direction
  lever,      // number: device index
  gate,       // number: device index
  hatch,      // number: device index
  button,     // number: device index
  base,       //
  teleporter, //
  wall,       // neighbourhood
};
constexpr size_t SLOT_COUNT = size_t(Slot::wall) + 1;
const char* slotName(Slot s);

struct MakeArgs {
  MakeArgs(Board& b, int cx, int cy) : board(b), x(cx), y(cy) {}
  Board& board;
  int x = 0, y = 0;
  // The Events cell's properties, by name; empty for a conjured piece and
  // for the pieces construction places itself (arrows, locks, triggers).
  tmx::Properties properties;
  // What construction reads or works out for the slot (see Slot).
  std::string name;
  std::string text;
  double number = 0;
  PieceId other;
  bool flag = false;
  Dir dir = Dir::down;
  const WallNeighbourhood* neighbourhood = nullptr;
};

// A maker's answer: the piece made (already added), declined (nothing is
// made, as asked), or a fault in the stage data that the kind checks.
struct Declined {
  friend bool operator==(Declined, Declined) = default;
};
struct MakeError {
  std::string text;
  friend bool operator==(const MakeError&, const MakeError&) = default;
};
using Made = std::variant<PieceId, Declined, MakeError>;

using Maker = Made (*)(const MakeArgs&);

struct Makers {
  std::array<Maker, SLOT_COUNT> slots{};
  // Installed on every board built with the table; stateless, so shared.
  std::shared_ptr<const FluxMaker> flux;
  Maker operator[](Slot s) const { return slots[size_t(s)]; }
  Maker& operator[](Slot s) { return slots[size_t(s)]; }
};

// The game's table (agents/makers.cpp); empty slots are filled as their
// pieces are built.
const Makers& gameMakers();

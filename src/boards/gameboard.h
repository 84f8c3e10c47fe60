// Stage construction: a stage address becomes a board. The map is read, the
// collision grid made from its "Map" layer, the pieces of its "Events" layer
// made in a fixed order, locks, triggers, belts and teleporters linked, wall
// edges placed, and the factory `make` attached.
//
// Pieces come from one fixed table of plain functions (`Makers`), shared by
// every board and its clones. A slot not filled yet stops construction with
// an error naming the file, the cell and the property.
#pragma once

#include "boards/board.h"
#include "lib/tmx/draw.h"
#include "lib/tmx/map.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class AssetTree;
}

// What the stage screen builds a stage with; these two fields are read here.
struct StageOptions {
  bool played = false;
  bool conversationDone = false;
};

struct StageError {
  std::string file;
  std::optional<std::pair<int, int>> cell;
  std::string property; // the Events property or make kind, when there is one
  std::string message;
  // "assets/worlds/1/1/map1.tmx: cell (3, 4): gem: no piece of this kind yet"
  std::string text() const;
};

// The slots of the maker table, one per kind of piece the construction makes.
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

struct WallNeighbourhood;

struct MakeArgs {
  MakeArgs(Board& b, int cx, int cy) : board(b), x(cx), y(cy) {}
  Board& board;
  int x = 0, y = 0;
  std::string name;
  std::string text;
  double number = 0;
  PieceId other;
  bool flag = false;
  Dir dir = Dir::down;
  const WallNeighbourhood* neighbourhood = nullptr;
};

// A maker's answer: the piece made (already added), declined, or a fault in
// the stage data that the maker's kind checks.
struct Made {
  PieceId piece;
  bool declined = false;
  std::string error;
};

using Maker = Made (*)(const MakeArgs&);

struct Makers {
  std::array<Maker, SLOT_COUNT> slots{};
  Maker operator[](Slot s) const { return slots[size_t(s)]; }
  Maker& operator[](Slot s) { return slots[size_t(s)]; }
};

// The game's table; empty slots are filled as their pieces are built.
const Makers& gameMakers();

struct StageResult {
  std::unique_ptr<Board> board;
  std::optional<StageError> error;
};

// "assets/worlds/W/F/mapN_complete.tmx" when played and that file exists,
// else the plain map.
std::string stageFile(const platform::AssetTree& assets, int world, const std::string& floor, int stage,
                      bool played);

StageResult newStage(const platform::AssetTree& assets, int world, const std::string& floor, int stage,
                     const StageOptions& options, const Makers& makers = gameMakers());

// The construction on an already loaded map; `map` is kept by the board.
StageResult buildStage(std::shared_ptr<tmx::Map> map, tmx::MapPictures pictures, int world,
                       const StageOptions& options, const Makers& makers,
                       std::shared_ptr<const platform::gfx::Image> wallAtlas = nullptr);

struct MakeResult {
  PieceId piece;
  std::optional<StageError> error;
};

// The factory of conjured pieces: "vexlin", "jar", "magichat" and the
// monster races. `index` matters only for the boss (1 when absent).
MakeResult make(Board& board, const std::string& type, int x, int y, std::optional<int> index = std::nullopt);

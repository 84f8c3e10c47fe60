// Stage construction: a stage address becomes a board. The map is read, the
// collision grid made from its "Map" layer, the pieces of its "Events" layer
// made in a fixed order, locks, triggers, belts and teleporters linked, wall
// edges placed, and the factory `make` attached.
//
// Pieces come from the maker table (boards/makers). A slot not filled yet
// stops construction with an error naming the file, the cell and the
// property.
#pragma once

#include "boards/board.h"
#include "boards/makers.h"
#include "boards/stageoptions.h"
#include "lib/tmx/draw.h"
#include "lib/tmx/map.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {
class AssetTree;
}

struct StageError {
  std::string file;
  std::optional<std::pair<int, int>> cell;
  std::string property; // the Events property or make kind, when there is one
  std::string message;
  // "assets/worlds/1/1/map1.tmx: cell (3, 4): gem: no piece of this kind yet"
  std::string text() const;
};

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
StageResult buildStage(std::shared_ptr<const tmx::Map> map, tmx::MapPictures pictures, int world,
                       const StageOptions& options, const Makers& makers,
                       std::shared_ptr<const platform::gfx::Image> wallAtlas = nullptr);

struct MakeResult {
  PieceId piece;
  std::optional<StageError> error;
};

// The factory of conjured pieces: "vexlin", "jar", "magichat" and the
// monster races. `index` matters only for the boss (1 when absent).
MakeResult make(Board& board, const std::string& type, int x, int y, std::optional<int> index = std::nullopt);

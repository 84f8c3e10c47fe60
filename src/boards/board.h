// A stage's board: the loaded map and every piece that lives on it, with the
// collision query, board order, the update pass and its depth sort, and the
// draw passes.
//
// The board owns every piece it was ever given, in an arena indexed by
// PieceId; its lists hold ids. A removed piece stays in the arena, off the
// board, until the board dies: it is neither updated, drawn nor found, and
// every id naming it still resolves. Board order is the order of `objects`
// and breaks every tie among pieces.
#pragma once

#include "boards/boardmap.h"
#include "boards/nullstage.h"
#include "boards/piece.h"
#include "boards/pieceid.h"
#include "boards/stagefields.h"
#include "drawlayer.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

class FluxMaker;
class Random;

struct BoardCam {
  double x = 0, y = 0; // translation in board pixels
  double k = 1;        // zoom factor
};

struct PixelPos {
  int x = 0, y = 0;
  friend bool operator==(PixelPos, PixelPos) = default;
};

// A clip rectangle in window pixels.
struct ClipRect {
  double x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const ClipRect&, const ClipRect&) = default;
};

// The collision grid: a value per cell, or none where the map has no tile.
class CollGrid {
public:
  CollGrid() = default;
  CollGrid(int width, int height) : width_(width), height_(height), cells_(size_t(width) * height) {}
  int width() const { return width_; }
  int height() const { return height_; }
  std::optional<int> at(int x, int y) const;
  void set(int x, int y, std::optional<int> value);
  friend bool operator==(const CollGrid&, const CollGrid&) = default;

private:
  int width_ = 0, height_ = 0;
  std::vector<std::optional<int>> cells_;
};

// The answer of getColl.
struct Collision {
  enum class Kind { OutOfBounds, Obstacle, Piece, Free };
  Kind kind = Kind::Free;
  int tileId = 0; // Obstacle: the grid's tile id
  PieceId piece;  // Piece: the first blocker in board order

  bool isFree() const { return kind == Kind::Free; }
  bool isOutOfBounds() const { return kind == Kind::OutOfBounds; }
  std::optional<int> obstacle() const {
    return kind == Kind::Obstacle ? std::optional(tileId) : std::nullopt;
  }
  std::optional<PieceId> blocker() const { return kind == Kind::Piece ? std::optional(piece) : std::nullopt; }
};

// Everything a board's clone copies as it stands, in one struct copied as a
// whole: a field added here cannot be left out of the copy. The arena (its
// pieces cloned) and the stage (the copy's owner) are the board's own.
struct BoardValues {
  std::shared_ptr<const BoardMap> map;
  BoardCam cam;
  // Brightness of the map and pieces, 0 to 255; never changed.
  double tint = 255;
  // The playable heroes in the order they joined the stage.
  std::vector<PieceId> characters;
  CollGrid collGrid;
  // What stage construction adds (boards/gameboard).
  StageFields stageFields;
  // Makes the appear and vanish pieces of a teleport; stateless, so copies
  // of the board share it.
  std::shared_ptr<const FluxMaker> fluxMaker;

protected:
  std::vector<PieceId> objects_;
  std::map<int, std::vector<PieceId>> layers_;
  std::map<int, std::vector<PieceId>> layerobjs_;
  // The depth sort's scratch: a piece's depth and its place in board order.
  struct DepthKey {
    double depth;
    size_t order;
    PieceId id;
  };
  std::vector<DepthKey> depthScratch_;
  double drawScale_ = 1;
};

class Board : public BoardValues {
public:
  // `map` may be null (a board drawn without tiles). Until a stage is
  // attached the board answers its pieces with its own NullStage, drawing
  // from `random` (the game's source when not given).
  explicit Board(std::shared_ptr<const BoardMap> map);
  Board(std::shared_ptr<const BoardMap> map, Random& random);
  Board(const Board&) = delete;
  Board& operator=(const Board&) = delete;
  ~Board();

  const std::vector<PieceId>& objects() const { return objects_; }
  // Layer number to its pieces in the order added; a list stays once made.
  const std::map<int, std::vector<PieceId>>& layers() const { return layers_; }
  // Layers 2 to 6 as sorted by the last update pass.
  const std::map<int, std::vector<PieceId>>& layerobjs() const { return layerobjs_; }

  // The stage that owns the board; pieces reach it only through here.
  void setStage(StageContext& stage) { stage_ = &stage; }
  StageContext& stage() const { return *stage_; }
  bool hasStage() const { return stage_ != &nullStage_; }

  // Arena.
  Piece& piece(PieceId id);
  const Piece& piece(PieceId id) const;
  template <class T> T* as(PieceId id) { return dynamic_cast<T*>(&piece(id)); }
  // An entry a copy left empty resolves no more.
  bool resolves(PieceId id) const {
    return !id.isNone() && id.index < arena_.size() && arena_[id.index].piece != nullptr;
  }
  bool isOnBoard(PieceId id) const { return resolves(id) && arena_[id.index].onBoard; }
  size_t arenaSize() const { return arena_.size(); }
  // Puts a piece in the arena without adding it to the board.
  PieceId adopt(std::unique_ptr<Piece> piece);

  // Appends the piece to `objects` and to its layer's list (layer 1 when it
  // has none) and points it at this board.
  PieceId addObject(std::unique_ptr<Piece> piece);
  PieceId addObject(PieceId id);
  // Takes the first occurrence out of `objects` and its layer's list, then
  // runs onRemoveFromBoard when the kind has it, also for a piece that was
  // not on the board. `characters` is left alone.
  void removeObject(PieceId id);
  // Moves a piece to another layer and to the end of board order without
  // running onRemoveFromBoard; a piece off the board is added.
  void relayer(PieceId id, int layer);

  // Pieces standing exactly on the cell, in board order; heroes only when
  // asked. Coordinates compare exactly, so a moving piece stands nowhere.
  std::vector<PieceId> getObjects(double x, double y, bool getcharacters = false) const;
  std::vector<PieceId> getObjectsOfType(PieceType type) const;
  // A cell with no grid entry (outside, a hole, or a fractional index) is
  // out of bounds.
  Collision getColl(double x, double y) const;
  // Whether the answer is a piece of that kind; out of bounds and obstacles
  // match no kind.
  bool collIs(const Collision& c, PieceType type) const;

  // Top-left board pixel of the piece's cell.
  PixelPos getPos(const Piece& p) const;
  PixelPos getPos(PieceId id) const { return getPos(piece(id)); }

  void setCam(double x, double y, double k) { cam = {x, y, k}; }
  // The scale the board is drawn at (the stage scale with its zoom, times
  // cam.k), told by the stage screen; clip rectangles use it.
  void setDrawScale(double s) { drawScale_ = s; }
  double drawScale() const { return drawScale_; }
  // Window-pixel rectangle for a piece drawn at (px, py) whose sprite rises
  // `lift` pixels above its cell and is w by h.
  ClipRect clipRect(int px, int py, double lift, double w, double h) const;

  // The update pass: every piece in board order over the live list, then
  // the depth sort of layers 2 to 6.
  void update(double dt);

  // The draw passes, in the current graphics under the scale and origin the
  // stage screen has set: translated by the floored camera, "map" draws the
  // map and layer 1 in list order, "objects" the sorted layers of the last
  // update pass. They change nothing; without a pass both are drawn.
  void draw(std::optional<DrawLayer> pass = std::nullopt);

  // What a mover's arrival on a cell has stepped so far, with the answers,
  // while that arrival runs: the hero's own visit of the cell, run from
  // inside it, steps no piece twice and notes what it steps in turn. Lives
  // on the arrival's stack; a copy of the board never holds one.
  struct StepNote {
    PieceId mover;
    std::vector<std::pair<PieceId, bool>> stepped;
    // The noted answer, or none when the piece was not stepped yet.
    std::optional<bool> answer(PieceId piece) const;
    void note(PieceId piece, bool answer);
  };
  StepNote* stepNote = nullptr;

  // A copy that plays on alike: every piece cloned with its id and on-board
  // flag, the lists, grid, camera and tint copied, the map shared, every back
  // reference pointing at the copy, owned by `owner`. Given the ids its
  // owner holds, a piece off the board that neither they, the lists nor a
  // piece kept reaches (a turn's spent claim) stays behind: its entry is
  // left empty, so every id keeps its place.
  std::unique_ptr<Board> clone(StageContext& owner, const std::vector<PieceId>* held = nullptr) const;
  // Canonical text of the board and every arena entry; with `kept`, of the
  // entries off the board only those it names.
  std::string dump(const std::unordered_set<PieceId>* kept = nullptr) const;
  // Every id held by the lists and by every arena entry.
  void refs(std::vector<PieceId>& out) const;

private:
  struct Entry {
    std::unique_ptr<Piece> piece;
    bool onBoard = false;
  };
  void takeOut(PieceId id);
  // The ids the lists hold.
  void listRefs(std::vector<PieceId>& out) const;
  // Which entries the lists, the pieces on the board and `held` reach,
  // through the pieces' own ids.
  std::vector<bool> reached(const std::vector<PieceId>& held) const;
  void drawPiece(Piece& p);
  void putOn(PieceId id);

  std::vector<Entry> arena_;
  NullStage nullStage_;
  StageContext* stage_ = &nullStage_;
  // Index of the next piece of the running update pass, or none.
  std::optional<size_t> cursor_;
};

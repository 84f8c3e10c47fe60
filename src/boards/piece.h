// The piece protocol: the fields every piece has and the hooks the board, the
// stage loop, the movement states, the monster turn and other pieces call.
//
// Only update and draw are required. Every other hook is optional: a kind
// lists the ones it has in hooks(), and a caller that meets a piece without a
// hook passes over it (ask `has(Hook::Enter)` to tell "no hook" from "no").
// The public hook calls are fixed; a kind overrides the matching do* function.
// Calling a hook the kind does not list is a debug assertion.
//
// Pieces live in their board's arena and name each other by PieceId. What a
// piece owns (its state, its emitter) sits in value holders, so a kind's
// defaulted copy is a deep copy. A kind overrides cloneImpl (a plain copy of
// itself), dumpOwn and ownRefs.
#pragma once

#include "boards/continuation.h"
#include "boards/owned.h"
#include "boards/pieceid.h"
#include "lib/anim.h"
#include "states/piecestate.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::gfx {
class Image;
}
class Board;
class Dump;
class Emitter; // particle emitter a piece carries (boards/emitter)

// Kinds of piece, named as the game names them; `none` for the sparkle and
// the end figure, which have no type.
enum class PieceType : uint8_t {
  none,
  character,
  hat,
  jar,
  nothing,
  button,
  lever,
  device,
  end,
  goal,
  collectable,
  flag,
  acid,
  base,
  teleporter,
  walkingfloor,
  npc,
  trigger,
  monster,
  emitter,
  flux,
  wall,
};
const char* typeName(PieceType t); // "" for none

enum class Dir : uint8_t { up, down, left, right };
const char* dirName(Dir d);

// The answer of enter and push. Started: the mover's state is installed and
// the completion will run at its end. InPlace (push only): the hero acted
// without leaving its cell.
enum class MoveOutcome : uint8_t { Refused, Started, InPlace };

// What a monster's react answers and the stage hands back to its move.
struct MonsterReaction {
  PieceId monster;
  std::optional<PieceId> target;
  double dist = 0;     // Euclidean, in cells, at the time of the choice
  bool attack = false; // exactly when dist is 1
  Dir dir = Dir::down;
  int offsetX = 0, offsetY = 0; // the step: one cell along one axis
};

// Belts get the pieces around them; teleporters get none.
struct Neighbours {
  std::optional<PieceId> above, below, left, right;
};

// The animation a piece shows now, with the sheet it is cut from.
struct SheetAnimation {
  const anim::Animation* animation = nullptr;
  std::shared_ptr<const platform::gfx::Image> sheet;
};

// A rectangle of a sprite sheet, in sheet pixels.
struct SheetFrame {
  std::shared_ptr<const platform::gfx::Image> sheet;
  anim::Rect rect;
};

enum class Hook : uint8_t {
  Enter,
  Step,
  Leave,
  TryLeave,
  Push,
  Attack,
  React,
  Move,
  Monsterblock,
  Operate,
  ApplyEmitter,
  Interact,
  OnCollect,
  OnRemoveFromBoard,
  OnMovementDone,
  Setup,
  GetAnimation,
  GetFrame,
  OnEvent,
};

class Hooks {
public:
  constexpr Hooks() = default;
  constexpr Hooks(std::initializer_list<Hook> hs) {
    for (Hook h : hs)
      bits_ |= bit(h);
  }
  constexpr bool has(Hook h) const { return (bits_ & bit(h)) != 0; }

private:
  static constexpr uint32_t bit(Hook h) { return uint32_t(1) << unsigned(h); }
  uint32_t bits_ = 0;
};

class Piece {
public:
  Piece() = default;
  Piece(const Piece&);
  Piece& operator=(const Piece&) = delete;
  virtual ~Piece() = default;

  // Set by the arena; a clone keeps it.
  PieceId id;
  // Cell; fractional while a movement state moves the piece.
  double x = 0, y = 0;
  PieceType type = PieceType::none;
  // 1 to 6; absent until addObject writes 1. Changed on the board only by
  // Board::relayer.
  std::optional<int> layer;
  // Added to y for the depth sort of layers 2 to 6.
  double layerOffset = 0;
  // Closes the cell: getColl reports the piece.
  bool block = false;
  Owned<PieceState> state;
  // The particles the piece turned into, or none.
  Owned<Emitter> emitter;
  bool visible = true;
  Dir dir = Dir::down;
  // Drawing offset in board pixels.
  double offX = 0, offY = 0;
  // Rotation of the drawing in radians (the knock-out turns the piece).
  double r = 0;
  // Clips the drawing to the piece's own cell column (tall sprites); the
  // knock-out and being carried clear it.
  bool scissor = false;
  // Back reference, set by the board and re-pointed by its clone.
  Board* board = nullptr;
  std::shared_ptr<const platform::gfx::Image> image;
  std::string jumpSound, walkSound, pushSound;
  // The pushes this piece has made as a mover, and the one whose release it
  // still waits for (0: none). A release of an older push finds a different
  // number and does nothing.
  uint32_t pushCount = 0, heldPush = 0;

  // Required. The board's update pass calls update every frame.
  virtual void update(double dt) = 0;
  // Required. (x, y) is the cell's top-left board pixel from getPos; tint is
  // the board's brightness as a factor (always 1).
  virtual void draw(int x, int y, double tint) = 0;

  // The kind's optional hooks.
  virtual Hooks hooks() const { return {}; }
  bool has(Hook h) const { return hooks().has(h); }
  // After this piece's step answered true, a mover's arrival steps no
  // further piece of the cell (the acid pool).
  virtual bool onStepBlock() const { return false; }
  // A flier standing over this piece still casts its shadow (the belt).
  virtual bool receiveShadow() const { return false; }

  // `mover` is about to move onto this piece's cell. Started: this piece has
  // installed the mover's state and sees that `onDone` runs at its end, or,
  // for a move that is not counted (the exit door's), that it never runs.
  // Called by the stage loop (first piece of a free target cell that has it,
  // final), the monster move (answer ignored) and the belt.
  MoveOutcome enter(Board& board, PieceId mover, Continuation onDone);
  // `mover` has just arrived on this cell. With `onDone`: true means it was
  // or will be run, false that it will not. Without (the hero's own
  // arrival): true means the turn goes on, false that this piece ended it.
  bool step(Board& board, PieceId mover, std::optional<Continuation> onDone);
  // `mover` starts to leave this cell; `dir` only from the stage loop.
  void leave(Board& board, PieceId mover, std::optional<Dir> dir);
  // The hero on this cell tries to move `dir`; true: this piece takes the
  // hero out itself. Asked in board order until one answers true.
  bool tryLeave(Board& board, PieceId hero, Dir dir);
  // The hero moves into this blocking piece. Started: the hero's movement
  // runs and `onDone` follows; InPlace: acted without leaving its cell.
  MoveOutcome push(Board& board, PieceId mover, Continuation onDone);
  // Act on `target`; `onDone` only from the slime's and zombie's enter.
  void attack(PieceId target, std::optional<Continuation> onDone);
  // A monster's choice after a counted hero move, or nothing.
  std::optional<MonsterReaction> react();
  // Carry out a reaction from react, `delay` seconds after the turn began.
  void move(const MonsterReaction& reaction, double delay);
  // True closes this piece's cell to `monster` in its path search.
  bool monsterblock(PieceId monster);
  // From buttons and levers of the same device index: pressed or released.
  void operate(bool on);
  // Take on a particle emitter; `origin` is the acid pool that melts it.
  void applyEmitter(std::shared_ptr<Emitter> emitter, std::optional<PieceId> origin);
  // From triggers and the boss-fight start.
  void interact(bool noflux);
  // From the stage loop, before it removes the pickup.
  void onCollect(Board& board);
  // From removeObject, after the piece has left the lists.
  void onRemoveFromBoard(Board& board);
  // The end of the hero's plain walk; the push state for the pusher.
  void onMovementDone();
  // From stage construction.
  void setup(const Neighbours& neighbours);
  // For the particle feed and the idle state.
  SheetAnimation getAnimation();
  // The frame to feed particles from.
  SheetFrame getFrame();
  // One of the kind's own completions has come due (a PieceEvent run).
  void onEvent(Board& board, const PieceEvent& event);

  // Updates the state, keeping it alive across the call: it may end, run its
  // continuation or install another state. The rest state goes in only when
  // `state` is still the state that ended.
  void updateState(double dt);
  // What an ended state gives way to: a bare "idle" unless the kind says.
  // Making it may set up the piece (the hero's idle animation restarts).
  virtual StatePtr restState();

  // A copy of the same dynamic type, its owned objects cloned; same id, same
  // board until the board's clone re-points it.
  std::unique_ptr<Piece> clone() const;
  std::string dump() const;
  // Every piece this one names, its state's included.
  void refs(std::vector<PieceId>& out) const;

protected:
  virtual std::unique_ptr<Piece> cloneImpl() const = 0;
  virtual void dumpOwn(Dump&) const {}
  virtual void ownRefs(std::vector<PieceId>&) const {}

  virtual MoveOutcome doEnter(Board&, PieceId, Continuation) { return MoveOutcome::Refused; }
  virtual bool doStep(Board&, PieceId, std::optional<Continuation>) { return false; }
  virtual void doLeave(Board&, PieceId, std::optional<Dir>) {}
  virtual bool doTryLeave(Board&, PieceId, Dir) { return false; }
  virtual MoveOutcome doPush(Board&, PieceId, Continuation) { return MoveOutcome::Refused; }
  virtual void doAttack(PieceId, std::optional<Continuation>) {}
  virtual std::optional<MonsterReaction> doReact() { return std::nullopt; }
  virtual void doMove(const MonsterReaction&, double) {}
  virtual bool doMonsterblock(PieceId) { return false; }
  virtual void doOperate(bool) {}
  virtual void doApplyEmitter(std::shared_ptr<Emitter>, std::optional<PieceId>) {}
  virtual void doInteract(bool) {}
  virtual void doOnCollect(Board&) {}
  virtual void doOnRemoveFromBoard(Board&) {}
  virtual void doOnMovementDone() {}
  virtual void doSetup(const Neighbours&) {}
  virtual SheetAnimation doGetAnimation() { return {}; }
  virtual SheetFrame doGetFrame() { return {}; }
  virtual void doOnEvent(Board&, const PieceEvent&) {}

private:
  void require(Hook h) const;
};

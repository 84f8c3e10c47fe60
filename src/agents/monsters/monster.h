// What every monster race shares with the stage's turn: its race, the
// initiative that orders the moves of a turn, the claim on the cell of its
// next step, and whether it has left the board. Each race adds its own
// react and move, its look and its hooks.
#pragma once

#include "boards/piece.h"
#include "boards/pieceid.h"
#include "lib/anim.h"
#include "lib/astar.h"

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

class Monster : public Piece {
public:
  // "zombie", "slime", "fleye" or "gemeater"; also the stem of its sheet.
  std::string race;
  // x + y * map width of the cell it was made on; never changes.
  int initiative = 0;
  // The blocker reserving the cell of its next step during a turn.
  std::optional<PieceId> walkblock;
  // Set when it is taken off the board, whatever the cause.
  bool isDead = false;
  // Counted hero moves until it acts; back to 3 each time it reaches 0.
  int reaction = 3;
  // Pits and jars are open to a flier, and its steps run no step hooks.
  bool fly = false;
  // The state a step runs.
  enum class MoveState : uint8_t { walk, jump };
  MoveState movestate = MoveState::walk;
  // Another piece is eating it.
  bool underAttack = false;
  // Carried by a flier: its drawing is not clipped.
  bool noScissor = false;

  // One counted hero move: true when the countdown ran out (and restarted).
  bool countDown();

  // Runs the state; an ended one gives way to a bare "idle".
  void update(double dt) override { updateState(dt); }
  Hooks hooks() const override { return {Hook::React, Hook::Move, Hook::OnRemoveFromBoard, Hook::OnEvent}; }

protected:
  Monster(int x, int y, std::string race, int initiative);
  Monster(const Monster&) = default;
  void dumpOwn(Dump& d) const override;
  void ownRefs(std::vector<PieceId>& out) const override;
  // Gives up its claim and counts as dead.
  void doOnRemoveFromBoard(Board& board) override;
  // "onstep": the step hooks of its new cell, heroes counted when the
  // number is 1. A race handling events of its own passes the rest here.
  void doOnEvent(Board& board, const PieceEvent& event) override;
};

namespace monster {
// The claim: a new blocking placeholder added to the board at the cell.
PieceId block(Board& board, int x, int y);

// The adjacency test of the path search: the cells touch along one axis.
bool neighbor(const astar::Node& node, const astar::Node& other);

struct Target {
  PieceId piece;
  double dist = 0;
};
// The nearest piece of the types, in the order of the list and board order
// within a type, the monster itself left out: a candidate wins only when
// strictly nearer than the best so far, so the first of equals stays.
std::optional<Target> getTarget(const Board& board, const Monster& m,
                                std::span<const PieceType> types = std::span<const PieceType>());

struct Step {
  Dir dir = Dir::down;
  int dx = 0, dy = 0;
};
// Which cells are open to the monster in its path search: free to the
// collision query (for a flier also a pit or a jar), and closed by no
// non-hero's monsterblock. Made in one pass over the pieces. Cells off the
// map, x = map width and y = map height included, are closed.
struct OpenCells {
  int width = 0, height = 0;
  std::vector<char> open;
  bool at(int x, int y) const;
};
OpenCells openCells(Board& board, const Monster& m);
// The search's nodes: x from 1 to the map width (outer), y from 1 to the
// height (inner), ids from 1 in that order; the monster's and the goal's
// cells always, any other only when open.
std::vector<astar::Node> nodeList(Board& board, const Monster& m, const Piece& goal);
// The first step of a shortest path to the goal's cell, or nothing.
std::optional<Step> getMovement(Board& board, const Monster& m, const Piece& goal);

// The shared reaction: at rest, the nearest target and the first step toward
// it, an attack when it stands on a neighbouring cell. Nothing when not
// idle, without a target or path, and (ours) when the monster or target
// stands in row 0 or column 0, between cells, or both on one cell.
std::optional<MonsterReaction> react(Board& board, const Monster& m,
                                     std::span<const PieceType> types = std::span<const PieceType>());

struct MoveParams {
  std::optional<double> time; // replaces the default step time
  Continuation ondone;        // before the step hooks
};
// A step by (dx, dy): the old cell's leave hooks, the new cell's enter hooks
// (answers ignored), then the monster's own movement state.
void moveto(Board& board, Monster& m, int dx, int dy, MoveParams params = {});
// The step hooks of the monster's cell for it; nothing for a flier.
void onstep(Board& board, Monster& m, bool getcharacter);

// Whether a flier's shadow shows: its position rounded to a cell, never
// over a pit, and only on a cell that holds nothing else but a claim, a
// melted remain or a belt (heroes not counted).
bool getCastShadow(Board& board, const Monster& m);

// An animation of a new monster to frame 1 + (initiative mod its frame
// count), so monsters side by side move out of step.
void setPhase(anim::Animation& a, int initiative);
// An animation's frame and clock for a dump, "3@0.05 ", with "p" when paused.
std::string animText(const anim::Animation& a);
// The same for every animation a race visits.
template <class Race> std::string animationsText(Race& race) {
  std::string text;
  race.forEachAnimation([&text](anim::Animation& a) { text += animText(a); });
  return text;
}
// The sheet row of a facing: down 1, up 2, right 3, left 4.
int dirRow(Dir d);

// What a race does with a reaction: attack its target, or face the step and
// take it.
void moveOrAttack(Monster& m, const MonsterReaction& r);
// An arrival on its cell: a hero is attacked by it, a monster attacks it, a
// jar does nothing.
void meet(Board& board, Monster& m, PieceId mover);
// Clips a race's drawing to the 16 by 20 window from 7 pixels above its
// cell, unless it is being carried; true when a clip was set.
bool clipToCell(const Monster& m, int px, int py);

// The one way a monster tells of a hero's death: only while the stage has
// life left, so a death already reported is not reported again.
void reportDeath(Board& board, DeathMode mode);
} // namespace monster

/*
 * Holds what the monsters share: the countdown, the search for a target and the step towards it.
 * react picks the nearest target, has getMovement search a path over the open cells and returns
 * the first step; moveOrAttack then attacks or calls moveto. moveto tells the pieces on both cells
 * and installs a walk or jump whose end sends "onstep" back to the monster, and onstep runs the
 * step hooks there. Positions count from 1, and the search works on whole cells.
 */
#include "agents/monsters/monster.h"

#include "agents/nothing.h"
#include "boards/board.h"
#include "boards/dump.h"
#include "platform/gfx.h"
#include "platform/platform.h"
#include "states/jumpstate.h"
#include "states/piecestate.h"
#include "states/walkstate.h"

#include <cmath>
#include <cstdlib>
#include <utility>

Monster::Monster(int cx, int cy, std::string r, int init) : race(std::move(r)), initiative(init) {
  x = cx;
  y = cy;
  type = PieceType::monster;
  layer = 4;
  block = true;
  dir = Dir::down;
  state = bareState(StateName::idle);
}

void Monster::dumpOwn(Dump& d) const {
  d.field("race", race).field("initiative", initiative).field("walkblock", walkblock).field("isDead", isDead);
  d.field("reaction", reaction)
      .field("fly", fly)
      .field("movestate", movestate == MoveState::walk ? "walk" : "jump");
  d.field("underAttack", underAttack).field("noScissor", noScissor);
}

// Fires on the third call after a reset: 3 goes to 2, then 1, then 0, which returns true and sets
// 3 again. A monster that starts at 1 fires on its first call.
bool Monster::countDown() {
  if (--reaction > 0) return false;
  reaction = 3;
  return true;
}

void Monster::doOnEvent(Board& b, const PieceEvent& event) {
  if (event.event == "onstep") monster::onstep(b, *this, event.number == 1.0);
}

void Monster::ownRefs(std::vector<PieceId>& out) const {
  if (walkblock) out.push_back(*walkblock);
}

void Monster::doOnRemoveFromBoard(Board& board) {
  if (walkblock) {
    // The claim is forgotten before it is removed, so hooks run by that removal do not meet a
    // stale id.
    const PieceId claim = *walkblock;
    walkblock.reset();
    board.removeObject(claim);
  }
  isDead = true;
}

PieceId monster::block(Board& board, int x, int y) {
  return board.addObject(std::make_unique<Blocker>(x, y));
}

namespace monster {

namespace {

bool whole(double v) { return v == std::floor(v); }
bool wholeCell(const Piece& p) { return whole(p.x) && whole(p.y); }

const PieceType HEROES[] = {PieceType::character};

// The step hooks run through the piece-hook continuation, so a copied
// stage carries a pending step with it.
Continuation stepHooks(const Monster& m, const Continuation& ondone, bool heroes) {
  // ondone comes first, then "onstep" to the monster, with 1.0 if heroes on the cell are to be
  // included; doOnEvent reads the number back.
  return Seq{{ondone, PieceEvent{m.id, "onstep", std::nullopt, heroes ? 1.0 : 0.0, {}}}};
}

} // namespace

bool neighbor(const astar::Node& node, const astar::Node& other) {
  return std::abs(node.x - other.x) + std::abs(node.y - other.y) == 1;
}

// Distance is straight, not along a path, so the nearest target may turn out unreachable. On a tie
// the first found stays, by the order of types and then of the board's list.
std::optional<Target> getTarget(const Board& board, const Monster& m, std::span<const PieceType> types) {
  if (types.empty()) types = HEROES;
  std::optional<Target> best;
  double bestDist = 10000000;
  for (PieceType type : types)
    for (PieceId id : board.getObjectsOfType(type)) {
      if (id == m.id) continue;
      const Piece& p = board.piece(id);
      const double dist = std::hypot(p.x - m.x, p.y - m.y);
      if (dist < bestDist) {
        bestDist = dist;
        best = Target{id, dist};
      }
    }
  return best;
}

OpenCells openCells(Board& board, const Monster& m) {
  OpenCells cells;
  // One column and row more than the grid, so positions from 1 index directly: on a board 8 wide,
  // (3, 2) is at 2 * 9 + 3 = 21.
  cells.width = board.collGrid.width() + 1;
  cells.height = board.collGrid.height() + 1;
  const std::size_t count = std::size_t(cells.width) * std::size_t(cells.height);
  // One pass over the pieces: per cell the first blocker in board order and
  // whether a non-hero closes it to this monster.
  std::vector<PieceId> blocker(count);
  std::vector<char> refused(count, 0);
  for (PieceId id : board.objects()) {
    Piece& p = board.piece(id);
    // Pieces between two cells close neither, and the bounds test keeps the index below in range.
    if (!wholeCell(p) || p.x < 0 || p.y < 0 || p.x >= cells.width || p.y >= cells.height) continue;
    const std::size_t at = std::size_t(p.y) * std::size_t(cells.width) + std::size_t(p.x);
    if (p.block && blocker[at].isNone()) blocker[at] = id;
    if (p.type != PieceType::character && !refused[at] && p.has(Hook::Monsterblock) && p.monsterblock(m.id))
      refused[at] = 1;
  }
  cells.open.assign(count, 0);
  for (int y = 0; y < cells.height; ++y)
    for (int x = 0; x < cells.width; ++x) {
      const std::size_t at = std::size_t(y) * std::size_t(cells.width) + std::size_t(x);
      const std::optional<int> tile = board.collGrid.at(x, y);
      // A flier may also cross tiles 8 and 9 and a cell whose first blocker is a jar, but a piece
      // that refuses the monster closes its cell to fliers too.
      bool open;
      if (!tile)
        open = false;
      else if (*tile != 0)
        open = m.fly && (*tile == 8 || *tile == 9);
      else if (!blocker[at].isNone())
        open = m.fly && board.piece(blocker[at]).type == PieceType::jar;
      else
        open = true;
      cells.open[at] = open && !refused[at];
    }
  return cells;
}

bool OpenCells::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return false;
  return open[std::size_t(y) * std::size_t(width) + std::size_t(x)] != 0;
}

std::vector<astar::Node> nodeList(Board& board, const Monster& m, const Piece& goal) {
  const OpenCells cells = openCells(board, m);
  const int w = board.collGrid.width(), h = board.collGrid.height();
  std::vector<astar::Node> nodes;
  nodes.reserve(std::size_t(w) * std::size_t(h));
  // Ids count closed cells as well, so they match getMovement's (x - 1) * h + y: with h = 8, (2,
  // 3) is 11 in both.
  for (int x = 1, id = 1; x <= w; ++x)
    for (int y = 1; y <= h; ++y, ++id) {
      // The monster and its target may themselves close their cells; without these two nodes the
      // path would lack its start or its end.
      const bool own = x == m.x && y == m.y;
      const bool target = x == goal.x && y == goal.y;
      if (own || target || cells.at(x, y)) nodes.push_back({x, y, id});
    }
  return nodes;
}

std::optional<Step> getMovement(Board& board, const Monster& m, const Piece& goal) {
  if (!wholeCell(m) || !wholeCell(goal)) return std::nullopt;
  const int h = board.collGrid.height();
  const auto node = [h](const Piece& p) {
    const int x = int(p.x), y = int(p.y);
    return astar::Node{x, y, (x - 1) * h + y};
  };
  const std::vector<astar::Node> nodes = nodeList(board, m, goal);
  const std::vector<astar::Node> path = astar::search(node(m), node(goal), nodes, neighbor);
  if (path.size() < 2) return std::nullopt;
  Step step{Dir::down, path[1].x - path[0].x, path[1].y - path[0].y};
  step.dir = step.dx > 0 ? Dir::right : step.dx < 0 ? Dir::left : step.dy > 0 ? Dir::down : Dir::up;
  return step;
}

std::optional<MonsterReaction> react(Board& board, const Monster& m, std::span<const PieceType> types) {
  if (!m.state || m.state->name != StateName::idle) return std::nullopt;
  const std::optional<Target> target = getTarget(board, m, types);
  if (!target) return std::nullopt;
  const Piece& t = board.piece(target->piece);
  if (!wholeCell(m) || !wholeCell(t) || m.x < 1 || m.y < 1 || t.x < 1 || t.y < 1) return std::nullopt;
  if (m.x == t.x && m.y == t.y) return std::nullopt;
  const std::optional<Step> step = getMovement(board, m, t);
  if (!step) return std::nullopt;
  MonsterReaction r;
  r.monster = m.id;
  r.target = target->piece;
  r.dist = target->dist;
  // Whole cells make the exact test good: side by side gives 1, a diagonal about 1.41, which calls
  // for a step and not an attack.
  r.attack = target->dist == 1;
  r.dir = step->dir;
  r.offsetX = step->dx;
  r.offsetY = step->dy;
  return r;
}

// The monster still stands on its old cell while the hooks run, leave before enter, and what enter
// returns does not stop the step. A hook may take off pieces listed after it, hence the check on
// each id.
void moveto(Board& board, Monster& m, int dx, int dy, MoveParams params) {
  const double nx = m.x + dx, ny = m.y + dy;
  for (PieceId id : board.getObjects(m.x, m.y))
    if (id != m.id && board.isOnBoard(id) && board.piece(id).has(Hook::Leave))
      board.piece(id).leave(board, m.id, std::nullopt);
  for (PieceId id : board.getObjects(nx, ny))
    if (id != m.id && board.isOnBoard(id) && board.piece(id).has(Hook::Enter))
      board.piece(id).enter(board, m.id, stepHooks(m, params.ondone, true));
  // The monster's own step replaces whatever an enter hook installed.
  const Continuation done = stepHooks(m, params.ondone, false);
  if (m.movestate == Monster::MoveState::jump) {
    m.state = std::make_shared<JumpState>(m, nx, ny, done);
  } else {
    WalkOptions walk;
    if (params.time) walk.time = *params.time;
    m.state = std::make_shared<WalkState>(m, nx, ny, done, walk);
  }
}

void onstep(Board& board, Monster& m, bool getcharacter) {
  if (m.fly) return;
  for (PieceId id : board.getObjects(m.x, m.y, getcharacter)) {
    // An earlier hook may have taken a piece away (a victim, the monster).
    if (id == m.id || !board.isOnBoard(id)) continue;
    Piece& p = board.piece(id);
    if (p.has(Hook::Step)) p.step(board, m.id, std::nullopt);
  }
}

// Tiles 8 and 9 take no shadow. Elsewhere an empty cell does, and so does one with at least one
// receiving piece. Between cells the nearest counts: x = 2.6 looks at column 3.
bool getCastShadow(Board& board, const Monster& m) {
  const double cx = std::round(m.x), cy = std::round(m.y);
  const std::optional<int> tile = board.collGrid.at(int(cx), int(cy));
  if (tile && (*tile == 8 || *tile == 9)) return false;
  bool others = false;
  for (PieceId id : board.getObjects(cx, cy)) {
    if (id == m.id) continue;
    const Piece& p = board.piece(id);
    if (p.type == PieceType::nothing || p.receiveShadow()) return true;
    others = true;
  }
  return !others;
}

void setPhase(anim::Animation& a, int initiative) {
  // Frames count from 1: initiative 7 on four frames gives 1 + 7 % 4 = 4. An empty animation is
  // skipped, as % by 0 is undefined.
  if (a.frameCount() > 0) a.gotoFrame(1 + initiative % a.frameCount());
}

std::string animText(const anim::Animation& a) { return Dump::animation(a) + " "; }

int dirRow(Dir d) {
  switch (d) {
  case Dir::down:
    return 1;
  case Dir::up:
    return 2;
  case Dir::right:
    return 3;
  case Dir::left:
    return 4;
  }
  return 1;
}

void moveOrAttack(Monster& m, const MonsterReaction& r) {
  if (r.attack && r.target) {
    m.attack(*r.target, std::nullopt);
    return;
  }
  m.dir = r.dir;
  moveto(*m.board, m, r.offsetX, r.offsetY);
}

// An arriving hero is attacked, but an arriving monster with an attack strikes the one that stood
// there.
void meet(Board& board, Monster& m, PieceId mover) {
  Piece& arriver = board.piece(mover);
  if (arriver.type == PieceType::character)
    m.attack(mover, std::nullopt);
  else if (arriver.type == PieceType::monster && arriver.has(Hook::Attack))
    arriver.attack(m.id, std::nullopt);
}

// True means a scissor is set and the caller has to clear it after drawing, or it would cut what
// is drawn next.
bool clipToCell(const Monster& m, int px, int py) {
  if (m.noScissor) return false;
  const ClipRect c = m.board->clipRect(px, py, 7, 16, 20);
  platform::get().graphics().setScissor(int(std::lround(c.x)), int(std::lround(c.y)), int(std::lround(c.w)),
                                        int(std::lround(c.h)));
  return true;
}

void reportDeath(Board& board, DeathMode mode) {
  // With no life left, a further death goes unreported.
  if (board.stage().lifeLeft() > 0) board.stage().onDeath(mode);
}

} // namespace monster

/*
 * Carries movers from cell to cell by chaining walk states through arrival events. Entering a belt
 * starts a walk or hop whose completion is an arrival event wrapped around the caller's own
 * completion. The event handler unwraps it and calls belt::arrive, which steps the pieces on the
 * cell the mover has reached. When one of those is a belt, its step starts the next slide with a
 * new event around the same completion, so the completion waits until the ride is over.
 */
#include "agents/walkingfloor.h"

#include "agents/jar.h"
#include "agents/monsters/monster.h"
#include "boards/board.h"
#include "boards/dump.h"
#include "platform/gfx.h"
#include "platform/platform.h"
#include "states/jumpstate.h"
#include "states/walkstate.h"

namespace {

// An empty completion is left out, so `then` holds at most one entry and doOnEvent can read a
// missing entry as no completion.
PieceEvent arrival(PieceId belt, PieceId mover, const std::optional<Continuation>& onDone) {
  PieceEvent e{belt, "arrival", mover, std::nullopt, {}};
  if (onDone && !onDone->empty()) e.then.push_back(*onDone);
  return e;
}

std::optional<Dir> dirFromName(const std::string& name) {
  for (Dir d : {Dir::up, Dir::down, Dir::left, Dir::right})
    if (name == dirName(d)) return d;
  return std::nullopt;
}

// The lookup is a dynamic cast, so a neighbour of another kind gives null just as a missing one
// does.
const Walkingfloor* beltOf(Board& board, const std::optional<PieceId>& id) {
  return id ? board.as<Walkingfloor>(*id) : nullptr;
}

} // namespace

Walkingfloor::Walkingfloor(int cx, int cy, Dir d)
    : orientation(d == Dir::left || d == Dir::right ? 'h' : 'v'), sheet("treadmill_h") {
  x = cx;
  y = cy;
  type = PieceType::walkingfloor;
  layer = 1;
  dir = d;
  dX = d == Dir::left ? -1 : d == Dir::right ? 1 : 0;
  dY = d == Dir::up ? -1 : d == Dir::down ? 1 : 0;
  state = bareState(StateName::idle);
  // `dir` and `orientation` must be set by now: the first picks the frame order in useSheet, the
  // second the sheet's name.
  useSheet(std::string("treadmill_") + orientation);
}

void Walkingfloor::useSheet(const std::string& name) {
  picture = name;
  sheet = SpriteSheet(name);
  image = sheet.image;
  // Played 1 to 4 the ridges run right or up.
  sheet.add("run", 1, dir == Dir::down || dir == Dir::left ? "4-1" : "1-4", 0.1);
}

void Walkingfloor::doSetup(const Neighbours& n) {
  Board& b = *board;
  // A side is an end when no belt lies there or the belt there runs on the other axis. Directions
  // are not compared, so a left belt beside a right one counts as joined.
  auto endAt = [&](const std::optional<PieceId>& side) {
    const Walkingfloor* other = beltOf(b, side);
    return !other || other->orientation != orientation;
  };
  // A horizontal belt with another only on its right becomes treadmill_h_left; with none on either
  // side it becomes treadmill_h_left_right.
  std::string name = std::string("treadmill_") + orientation;
  if (orientation == 'h') {
    if (endAt(n.left)) name += "_left";
    if (endAt(n.right)) name += "_right";
  } else {
    if (endAt(n.above)) name += "_top";
    if (endAt(n.below)) name += "_bottom";
  }
  useSheet(name);
}

void Walkingfloor::update(double dt) {
  if (anim::Animation* a = sheet.animation("run")) a->update(dt * SPEED);
}

void Walkingfloor::draw(int px, int py, double) {
  platform::get().graphics().setColor(255, 255, 255, 255);
  sheet.draw("run", px + offX, py + offY);
}

MoveOutcome Walkingfloor::doEnter(Board& b, PieceId moverId, Continuation onDone) {
  Piece& mover = b.piece(moverId);
  // A flier walks with the caller's completion unwrapped, so no arrival event comes back to this
  // belt. The answer is Refused although the walk has been set.
  if (flies(b, moverId)) {
    mover.state = std::make_shared<WalkState>(mover, x, y, std::move(onDone));
    return MoveOutcome::Refused;
  }
  // Read before the state is replaced below; a mover without a state counts as idle.
  const StateName now = mover.state ? mover.state->name : StateName::idle;
  const Monster* m = b.as<Monster>(moverId);
  const bool hops = (mover.type == PieceType::character && now == StateName::idle) ||
                    (m && m->race == "gemeater" && now == StateName::waiting);
  const Continuation done = arrival(id, moverId, onDone);
  if (hops)
    mover.state = std::make_shared<JumpState>(mover, x, y, done);
  else
    mover.state = std::make_shared<WalkState>(mover, x, y, done);
  return MoveOutcome::Started;
}

bool Walkingfloor::doStep(Board& b, PieceId moverId, std::optional<Continuation> onDone) {
  const double nx = x + dX, ny = y + dY;
  // What stands in front takes the ride over: a jar is pushed on or broken,
  // a monster meets the rider.
  for (PieceId id : b.getObjects(nx, ny)) {
    // Heroes are not in this list, so only jars and monsters can take the ride over.
    Piece& p = b.piece(id);
    if (p.type != PieceType::jar && p.type != PieceType::monster) continue;
    if (!p.has(Hook::Enter)) continue;
    b.piece(moverId).dir = dir;
    // value_or copies the completion here, so after any answer but Started it is still held for
    // the next piece or for the slide below.
    if (p.enter(b, moverId, onDone.value_or(Continuation{})) == MoveOutcome::Started) return true;
  }
  Piece& mover = b.piece(moverId);
  // A right belt at (3, 5) slides the mover to (4, 5). The event is addressed to this belt, yet
  // arrive works from the mover's own position and so steps the pieces of the new cell.
  mover.state = std::make_shared<WalkState>(mover, nx, ny, arrival(this->id, moverId, onDone),
                                            WalkOptions{StateName::sliding, SLIDE_TIME});
  return true;
}

bool Walkingfloor::doMonsterblock(PieceId monster) {
  const Monster* m = board->as<Monster>(monster);
  return m && m->race == "slime";
}

SheetAnimation Walkingfloor::doGetAnimation() { return {sheet.animation("run"), image}; }

void Walkingfloor::doOnEvent(Board& b, const PieceEvent& e) {
  if (e.event != "arrival") return;
  std::optional<Continuation> held;
  if (!e.then.empty()) held = e.then.front();
  belt::arrive(b, *e.other, held);
}

void Walkingfloor::dumpOwn(Dump& d) const {
  const anim::Animation* a = sheet.animation("run");
  d.field("picture", picture).field("frame", a ? a->position() : 0).field("timer", a ? a->timer() : 0.0);
}

namespace belt {

void arrive(Board& board, PieceId moverId, std::optional<Continuation> onDone) {
  const Piece& mover = board.piece(moverId);
  // The list is a copy, so steps may add or remove pieces while it is walked; the on-board test
  // below skips those that have left meanwhile.
  const std::vector<PieceId> cell = board.getObjects(mover.x, mover.y, true);
  // The hero's visit of this cell may run from inside a step below (the
  // held completion); it reads and adds to this note.
  Board::StepNote note{moverId, {}};
  // Arrivals can nest, so the outer note is kept and put back at the end.
  Board::StepNote* outer = board.stepNote;
  board.stepNote = &note;
  for (PieceId id : cell) {
    if (id == moverId || !board.isOnBoard(id) || note.answer(id)) continue;
    Piece& p = board.piece(id);
    if (!p.has(Hook::Step)) continue;
    // Still running counts as taken: a piece that runs the completion from
    // inside its step answers true.
    note.note(id, true);
    // The step gets a copy, so a false answer leaves onDone held. After a true answer the loop
    // goes on, stepping the remaining pieces without a completion.
    std::optional<Continuation> give = onDone;
    const bool took = p.step(board, moverId, give);
    note.note(id, took);
    if (took) onDone.reset();
  }
  // Still under the note: the completion's visit must not step again what
  // answered false here (an acid pool, an open trapdoor).
  if (onDone) run(*onDone, board);
  board.stepNote = outer;
}

} // namespace belt

Made makeBelt(const MakeArgs& a) {
  // The name is checked before a piece is made, so an unknown direction leaves the board
  // unchanged.
  const std::optional<Dir> d = dirFromName(a.name);
  if (!d) return MakeError{"the belt direction \"" + a.name + "\" is none of up, down, left, right"};
  return a.board.addObject(std::make_unique<Walkingfloor>(a.x, a.y, *d));
}

/*
 * Supplies the pieces and maker tables that move tests build boards from. A maker adds its piece
 * to the board and returns the id, and hooks() declares which of the do-methods the piece answers.
 * The pieces defined here write their hook calls to one shared log, so a test can check which were
 * called and in what order. A piece that moves the hero does so by replacing the hero's state,
 * mostly with a WalkState, and its return value tells the caller what came of the hook.
 */
#include "support/movepieces.h"

#include "agents/character.h"
#include "agents/collectable.h"
#include "boards/board.h"
#include "boards/dump.h"
#include "boards/stagecontext.h"
#include "states/walkstate.h"

namespace moves {

// One log for the whole program, made on first use. Nothing here empties it, so lines from an
// earlier board stay until a test clears them.
Log& log() {
  static Log l;
  return l;
}

namespace {

std::string cell(const Piece& p) { return Dump::number(p.x) + "," + Dump::number(p.y); }

// A piece on one cell that draws nothing and runs its state, if any.
class CellPiece : public Piece {
public:
  // Only Pushable, and the lever through it, pass blocks as true; the others leave their cell open
  // so the hero can step onto it.
  CellPiece(int cx, int cy, PieceType t, int l, bool blocks = false) {
    x = cx;
    y = cy;
    type = t;
    layer = l;
    block = blocks;
  }
  void update(double dt) override { updateState(dt); }
  void draw(int, int, double) override {}

protected:
  CellPiece(const CellPiece&) = default;
};

// Declares at most one hook, picked by its kind. Several probes can share a cell, so the logged
// name carries the id as well as the kind and position.
class ProbePiece : public CellPiece {
public:
  ProbePiece(int cx, int cy, Probe k) : CellPiece(cx, cy, PieceType::button, 1), kind(k) {}
  Probe kind;

  std::string name() const { return "probe" + std::to_string(int(kind)) + Dump::id(id) + "@" + cell(*this); }
  Hooks hooks() const override {
    switch (kind) {
    case Probe::leave:
      return {Hook::Leave};
    case Probe::enterRefuse:
    case Probe::enterWalk:
    case Probe::teleportAway:
      return {Hook::Enter};
    case Probe::tryLeaveNo:
    case Probe::tryLeaveYes:
      return {Hook::TryLeave};
    case Probe::stepDeadly:
    case Probe::stepTrue:
    case Probe::stepFalse:
      return {Hook::Step};
    }
    // Reached by a digit that names no probe, such as 0: the piece is on the board but declares no
    // hooks.
    return {};
  }

protected:
  ProbePiece(const ProbePiece&) = default;
  std::unique_ptr<Piece> cloneImpl() const override { return std::unique_ptr<Piece>(new ProbePiece(*this)); }
  // The direction may be absent, which is logged as "-".
  void doLeave(Board&, PieceId, std::optional<Dir> d) override {
    log().push_back("leave " + name() + " " + (d ? dirName(*d) : "-"));
  }
  // Only enterWalk takes over onDone, handing it to the hero's walk. The other kinds refuse and
  // leave it uncalled.
  MoveOutcome doEnter(Board& b, PieceId mover, Continuation onDone) override {
    log().push_back("enter " + name());
    if (kind == Probe::enterWalk) {
      Piece& hero = b.piece(mover);
      hero.state = std::make_shared<WalkState>(hero, x, y, std::move(onDone));
      return MoveOutcome::Started;
    }
    if (kind == Probe::teleportAway) {
      // The position is set directly, so the hero has changed cell without a walk even though the
      // answer is Refused.
      Piece& hero = b.piece(mover);
      hero.x = x - 1;
      hero.y = y - 1;
    }
    return MoveOutcome::Refused;
  }
  bool doTryLeave(Board&, PieceId, Dir d) override {
    log().push_back("tryLeave " + name() + " " + dirName(d));
    return kind == Probe::tryLeaveYes;
  }
  bool doStep(Board& b, PieceId, std::optional<Continuation>) override {
    log().push_back("step " + name());
    // The fall is reported to the stage in the middle of the step, before the hook answers false.
    if (kind == Probe::stepDeadly) b.stage().onDeath(DeathMode::falling);
    return kind == Probe::stepTrue;
  }
};

// Adds one probe per decimal digit, in reading order: 27 adds enterRefuse, then stepTrue. The id
// returned is the first probe's; to_string gives at least one character, so there is one to
// return.
Made makeProbes(const MakeArgs& a) {
  std::optional<PieceId> first;
  for (char c : std::to_string(int(a.number))) {
    PieceId id = a.board.addObject(std::make_unique<ProbePiece>(a.x, a.y, Probe(c - '0')));
    if (!first) first = id;
  }
  return *first;
}

// Pushed, it slides one cell ahead with the hero behind it.
class Pushable : public CellPiece {
public:
  Pushable(int cx, int cy) : CellPiece(cx, cy, PieceType::jar, 4, true) {}
  Hooks hooks() const override { return {Hook::Push}; }

protected:
  Pushable(const Pushable&) = default;
  std::unique_ptr<Piece> cloneImpl() const override { return std::unique_ptr<Piece>(new Pushable(*this)); }
  MoveOutcome doPush(Board& b, PieceId mover, Continuation onDone) override {
    log().push_back("push jar@" + cell(*this));
    Piece& hero = b.piece(mover);
    // The push direction is the jar's offset from the hero: a hero at 2,5 and a jar at 3,5 give
    // 1,0, so the jar heads for 4,5.
    const double dx = x - hero.x, dy = y - hero.y;
    // Checked before either state is touched, so a refused push leaves both pieces as they were.
    if (!b.getColl(x + dx, y + dy).isFree()) return MoveOutcome::Refused;
    state = std::make_shared<WalkState>(*this, x + dx, y + dy);
    // Both walks start together, but only the hero's carries onDone, so the move is finished once
    // and not twice.
    hero.state = std::make_shared<WalkState>(hero, x, y, std::move(onDone));
    return MoveOutcome::Started;
  }
};

// Pulled in place: the hero acts without leaving its cell.
class InPlaceLever : public Pushable {
public:
  using Pushable::Pushable;

protected:
  InPlaceLever(const InPlaceLever&) = default;
  // Overridden again because the inherited version would clone a lever into a plain Pushable.
  std::unique_ptr<Piece> cloneImpl() const override {
    return std::unique_ptr<Piece>(new InPlaceLever(*this));
  }
  // Neither piece gets a new state and onDone is left uncalled; InPlace is all the caller learns.
  MoveOutcome doPush(Board&, PieceId, Continuation) override {
    log().push_back("push lever@" + cell(*this));
    return MoveOutcome::InPlace;
  }
};

// With update and draw emptied, what it adds to Collectable is a log line with its shape and cell
// when collected.
class Pickup : public Collectable {
public:
  Pickup(int cx, int cy, int s) : Collectable(cx, cy, s) {
    layer = 3;
    layerOffset = 0.1;
  }
  void update(double) override {}
  void draw(int, int, double) override {}
  Hooks hooks() const override { return {Hook::OnCollect}; }

protected:
  Pickup(const Pickup&) = default;
  std::unique_ptr<Piece> cloneImpl() const override { return std::unique_ptr<Piece>(new Pickup(*this)); }
  void doOnCollect(Board&) override {
    log().push_back("collect " + std::to_string(shape) + "@" + cell(*this));
  }
};

// Takes the hero out downwards, and the stage is won.
class Exit : public CellPiece {
public:
  Exit(int cx, int cy) : CellPiece(cx, cy, PieceType::end, 1) {}
  Hooks hooks() const override { return {Hook::TryLeave}; }

protected:
  Exit(const Exit&) = default;
  std::unique_ptr<Piece> cloneImpl() const override { return std::unique_ptr<Piece>(new Exit(*this)); }
  // The win is reported from within the question itself, before the answer that lets the hero go.
  // Any direction but down is logged and refused.
  bool doTryLeave(Board& b, PieceId, Dir d) override {
    log().push_back(std::string("tryLeave exit ") + dirName(d));
    if (d != Dir::down) return false;
    b.stage().win();
    return true;
  }
};

// Stepped on, it holds the hero as a talk would; a test lets go.
class Hold : public CellPiece {
public:
  Hold(int cx, int cy) : CellPiece(cx, cy, PieceType::device, 1) {}
  Hooks hooks() const override { return {Hook::Step}; }

protected:
  Hold(const Hold&) = default;
  std::unique_ptr<Piece> cloneImpl() const override { return std::unique_ptr<Piece>(new Hold(*this)); }
  bool doStep(Board& b, PieceId mover, std::optional<Continuation>) override {
    log().push_back("step hold@" + cell(*this));
    // Replaces the hero's state outright, and the step's continuation is left uncalled.
    b.piece(mover).state = bareState(StateName::waitingfornpc);
    return true;
  }
};

// Stepped on, it carries the hero one cell on: a second walk after the move.
class Carrier : public CellPiece {
public:
  Carrier(int cx, int cy, Dir d) : CellPiece(cx, cy, PieceType::walkingfloor, 1) { dir = d; }
  Hooks hooks() const override { return {Hook::Step}; }

protected:
  Carrier(const Carrier&) = default;
  std::unique_ptr<Piece> cloneImpl() const override { return std::unique_ptr<Piece>(new Carrier(*this)); }
  // Starts the second walk from the hero's own position without checking the target cell, so a
  // test board has to leave that cell open. The walk has an empty continuation.
  bool doStep(Board& b, PieceId mover, std::optional<Continuation>) override {
    log().push_back("step carrier@" + cell(*this));
    Piece& hero = b.piece(mover);
    const double dx = dir == Dir::right ? 1 : dir == Dir::left ? -1 : 0;
    // y grows downwards: an up belt sends a hero at 3,4 to 3,3.
    const double dy = dir == Dir::down ? 1 : dir == Dir::up ? -1 : 0;
    hero.state = std::make_shared<WalkState>(hero, x + dx, y + dy, Continuation{},
                                             WalkOptions{StateName::sliding, 0.3165});
    return true;
  }
};

Made makeHold(const MakeArgs& a) { return a.board.addObject(std::make_unique<Hold>(a.x, a.y)); }
Made makeCarrier(const MakeArgs& a) {
  // Any other name, an empty one included, carries right.
  const Dir d = a.name == "left"   ? Dir::left
                : a.name == "up"   ? Dir::up
                : a.name == "down" ? Dir::down
                                   : Dir::right;
  return a.board.addObject(std::make_unique<Carrier>(a.x, a.y, d));
}

Made makePushable(const MakeArgs& a) { return a.board.addObject(std::make_unique<Pushable>(a.x, a.y)); }
Made makeLever(const MakeArgs& a) { return a.board.addObject(std::make_unique<InPlaceLever>(a.x, a.y)); }
Made makePickup(const MakeArgs& a) {
  return a.board.addObject(std::make_unique<Pickup>(a.x, a.y, int(a.number)));
}
Made makeExit(const MakeArgs& a) { return a.board.addObject(std::make_unique<Exit>(a.x, a.y)); }
// Adds nothing to the board and answers Declined where the other makers answer an id.
Made makeNone(const MakeArgs&) { return Declined{}; }
// A "slime" does not close its cell, so the hero can walk onto it; nor does
// a "fleye", so a jar under it is what the cell's collision reports.
Made makeMonster(const MakeArgs& a) {
  // The monster keeps a pointer to the shared log, which lives as long as the program. The number
  // of the cell becomes its initiative.
  auto m = std::make_unique<ScriptedMonster>(a.name + "@" + std::to_string(a.x) + "," + std::to_string(a.y),
                                             &log(), a.x, a.y, int(a.number), a.name);
  if (a.name == "slime" || a.name == "fleye") m->block = false;
  return a.board.addObject(std::move(m));
}

// Hero and wall are taken from the game's own table, so tests drive the real hero against these
// pieces.
Makers build() {
  Makers m;
  m[Slot::hero] = gameMakers()[Slot::hero];
  m[Slot::wall] = gameMakers()[Slot::wall];
  m[Slot::button] = makeProbes;
  m[Slot::jar] = makePushable;
  m[Slot::lever] = makeLever;
  m[Slot::pickup] = makePickup;
  m[Slot::exit] = makeExit;
  m[Slot::exitArrow] = makeNone;
  m[Slot::monster] = makeMonster;
  m[Slot::lockExit] = makeNone;
  m[Slot::hatch] = makeHold;
  m[Slot::belt] = makeCarrier;
  return m;
}

} // namespace

const Makers& makers() {
  static const Makers table = build();
  return table;
}

std::vector<ScriptedMonster*> monstersOf(Board& board) {
  std::vector<ScriptedMonster*> out;
  for (PieceId id : board.getObjectsOfType(PieceType::monster))
    if (auto* m = board.as<ScriptedMonster>(id)) out.push_back(m);
  return out;
}

const Makers& busyMakers() {
  static const Makers table = [] {
    // A copy, so replacing the monster slot leaves the game's own table unchanged.
    Makers m = gameMakers();
    m[Slot::monster] = makers()[Slot::monster];
    return m;
  }();
  return table;
}

std::vector<ScriptedMonster*> toAndFro(Board& board) {
  std::vector<ScriptedMonster*> monsters = monstersOf(board);
  for (ScriptedMonster* m : monsters) {
    // Keeps these monsters from filling the shared log however long the board runs.
    m->log = nullptr;
    // Each monster has its own flag, flipped before use: it starts true, so the first reaction
    // steps to y + 1, the second to y - 1, and so on.
    m->script = [down = true](Board&, ScriptedMonster& self) mutable {
      down = !down;
      return self.reaction(0, down ? -1 : 1);
    };
  }
  return monsters;
}

} // namespace moves

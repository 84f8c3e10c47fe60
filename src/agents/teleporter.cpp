/*
 * Carries a hero or a jar from one pad to the pad of the next teleporter in the board's ring.
 * Setup ties each teleporter to an adjoining pad, check switches teleporters on by which pads are
 * occupied, and a push starts the trip. The trip runs through two events, "in" and "out", with
 * isTeleporting set between them. After "out" the whole ring is checked again, since the occupied
 * pads have changed.
 */
#include "agents/teleporter.h"

#include "agents/base.h"
#include "agents/emitter.h"
#include "boards/board.h"
#include "boards/dump.h"
#include "game.h"
#include "platform/gfx.h"
#include "platform/platform.h"
#include "sfx.h"
#include "states/jumpstate.h"
#include "states/teleportstate.h"
#include "states/walkstate.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double LOOP_VOLUME = 0.025;
constexpr double LOOP_FADE = 0.3;

// An empty continuation is left out, so `then` holds only what really has to run.
PieceEvent event(PieceId teleporter, const char* name, PieceId mover, const Continuation& then) {
  PieceEvent e{teleporter, name, mover, std::nullopt, {}};
  if (!then.empty()) e.then.push_back(then);
  return e;
}

// A pad nobody linked, or none at all, counts as free.
bool padOccupied(Board& board, PieceId teleporter) {
  const Teleporter* t = board.as<Teleporter>(teleporter);
  if (!t || t->base.isNone()) return false;
  const TeleporterPad* pad = board.as<TeleporterPad>(t->base);
  return pad && pad->isOccupied();
}

Dir opposite(Dir d) {
  switch (d) {
  case Dir::up:
    return Dir::down;
  case Dir::down:
    return Dir::up;
  case Dir::left:
    return Dir::right;
  case Dir::right:
    return Dir::left;
  }
  // Reached only for a value outside the four directions.
  return d;
}

// Where a teleporter stands in its board's ring.
std::pair<std::vector<PieceId>, size_t> ringOf(const Piece& t) {
  // The ring is the board's own order of teleporters. If this one is not in it, the index equals
  // the ring's size, which callers must test before using it.
  std::vector<PieceId> ring = t.board->getObjectsOfType(PieceType::teleporter);
  size_t at = 0;
  while (at < ring.size() && ring[at] != t.id)
    ++at;
  return {std::move(ring), at};
}

} // namespace

Teleporter::Teleporter(int cx, int cy) : sheet("teleport_portal", 16, 32) {
  x = cx;
  y = cy;
  type = PieceType::teleporter;
  layer = 3;
  offY = -18;
  block = true;
  dir = Dir::up;
  state = bareState(StateName::idle);
  emitter = std::make_shared<TeleporterGlow>();
  image = sheet.image;
  sheet.add("up", 1, 1);
  sheet.add("down", 1, 2);
  sheet.add("left", 1, 3);
  sheet.add("right", 1, 4);
}

// Only the four adjoining cells count, and y grows downwards: a piece at y + 1 is below. A
// diagonal, distant or shared cell gives nothing.
std::optional<Dir> Teleporter::getBaseDir(const Piece& p) const {
  if (p.x == x && p.y == y + 1) return Dir::down;
  if (p.x == x && p.y == y - 1) return Dir::up;
  if (p.x == x + 1 && p.y == y) return Dir::right;
  if (p.x == x - 1 && p.y == y) return Dir::left;
  return std::nullopt;
}

// `dir` points at the pad, so a mover enters the opposite way: from a pad above, it moves down.
Dir Teleporter::getEntryDir() const { return opposite(dir); }

PieceId Teleporter::getNext() const {
  auto [ring, at] = ringOf(*this);
  if (at >= ring.size()) return id;
  // The last one wraps to the first: in a ring of three, index 2 gives (2 + 1) % 3 = 0. A lone
  // teleporter is its own neighbour.
  return ring[(at + 1) % ring.size()];
}

PieceId Teleporter::getPrevious() const {
  auto [ring, at] = ringOf(*this);
  if (at >= ring.size()) return id;
  // The size is added before subtracting because the index is unsigned: at index 0 of three, (0 +
  // 3 - 1) % 3 = 2.
  return ring[(at + ring.size() - 1) % ring.size()];
}

// The mover must stand on this teleporter's own pad. A trip under way blocks a second one until
// its "out" event.
bool Teleporter::canTake(const Piece& mover) const {
  if (!on.value_or(false) || isTeleporting || base.isNone()) return false;
  const Piece& pad = board->piece(base);
  return mover.x == pad.x && mover.y == pad.y;
}

// The square root makes the flicker fast at first and slower later. Both directions start at 0.5;
// at t = 0.25 the sine is sin(10.5π) = 1, giving 1 when switching on and 0 when switching off.
double Teleporter::light(double t, bool up) {
  const double f = (1 + std::sin(2 * std::sqrt(t) * std::numbers::pi * 10.5)) / 2;
  return up ? f : 1 - f;
}

void Teleporter::setOn(bool now) {
  // A teleporter never set before counts as off, so a first call with false stores the value
  // without a flicker.
  const bool was = on.value_or(false);
  on = now;
  if (was == now) return;
  // A change mid-flicker starts a new one.
  switchedOn = now;
  flicker = 0;
  state = bareState(StateName::starting);
  // The glow takes the curve's first value now, without waiting for the next update.
  if (auto* glow = dynamic_cast<TeleporterGlow*>(emitter.get())) glow->a = light(0, now);
}

void Teleporter::update(double dt) {
  if (state && state->name == StateName::starting) {
    flicker += dt;
    if (flicker > FLICKER_TIME) {
      // Clamping makes the last light value the curve's exact end, however long the final frame
      // was.
      flicker = FLICKER_TIME;
      state = bareState(StateName::idle);
    }
    if (auto* glow = dynamic_cast<TeleporterGlow*>(emitter.get())) glow->a = light(flicker, switchedOn);
  }
  if (emitter && board) emitter->update(*board, dt);
}

void Teleporter::draw(int px, int py, double tint) {
  platform::get().graphics().setColor(255, 255, 255, 255);
  sheet.draw(dirName(dir), px + offX, py + offY);
  if (emitter) emitter->draw(px, py, tint);
}

// The first adjoining pad found is taken and any others are ignored. The link goes both ways,
// through `base` here and `teleporter` on the pad. With no pad `base` stays unset, and canTake
// then refuses every mover.
void Teleporter::doSetup(const Neighbours&) {
  for (PieceId padId : board->getObjectsOfType(PieceType::base)) {
    Piece& pad = board->piece(padId);
    const std::optional<Dir> side = getBaseDir(pad);
    if (!side) continue;
    dir = *side;
    pad.dir = *side;
    if (auto* p = dynamic_cast<TeleporterPad*>(&pad)) p->teleporter = id;
    base = padId;
    if (auto* glow = dynamic_cast<TeleporterGlow*>(emitter.get())) glow->offX = *side == Dir::right ? -1 : 0;
    return;
  }
}

MoveOutcome Teleporter::doPush(Board& b, PieceId moverId, Continuation onDone) {
  Piece& mover = b.piece(moverId);
  if (!canTake(mover)) return MoveOutcome::Refused;
  isTeleporting = true;
  rider = moverId;
  // The target is fixed at the start, so the "in" event uses the same one even if the ring changes
  // during the jump.
  next = getNext();
  const Continuation in = event(id, "in", moverId, onDone);
  if (mover.type == PieceType::jar)
    mover.state = std::make_shared<WalkState>(mover, x, y, in);
  else
    mover.state = std::make_shared<JumpState>(mover, x, y, in);
  // Never a move of its own: a hero's teleport costs nothing and the push
  // that sent a jar has counted its move already.
  return MoveOutcome::Refused;
}

void Teleporter::doOnEvent(Board& b, const PieceEvent& e) {
  // Every event sent to a teleporter must name its mover; the two made here do.
  const PieceId moverId = *e.other;
  Piece& mover = b.piece(moverId);
  if (e.event == "in") {
    const Teleporter* to = b.as<Teleporter>(next);
    // A target that is gone or has no pad sends the mover back to this teleporter's own pad.
    const Piece& pad = b.piece(to && !to->base.isNone() ? to->base : base);
    PieceEvent out = event(id, "out", moverId, Continuation{});
    // The continuation moves on to the second event, so it waits until the mover has come out.
    out.then = e.then;
    mover.state = std::make_shared<TeleportState>(mover, pad.x, pad.y, out);
  } else if (e.event == "out") {
    // The hero's teleport is no move: nobody waits for it.
    if (mover.type != PieceType::character) e.runThen(b);
    isTeleporting = false;
    rider = PieceId();
    next = PieceId();
    // Runs last, once the mover has reached its new pad, because the switching depends on which
    // pads are occupied.
    teleporter::check(b);
  }
}

void Teleporter::dumpOwn(Dump& d) const {
  d.field("base", base)
      .field("on", on ? (*on ? "true" : "false") : "-")
      .field("isTeleporting", isTeleporting)
      .field("rider", rider)
      .field("next", next)
      .field("flicker", flicker)
      .field("switchedOn", switchedOn);
}

void Teleporter::ownRefs(std::vector<PieceId>& out) const {
  for (PieceId p : {base, rider, next})
    if (!p.isNone()) out.push_back(p);
}

namespace teleporter {

// A teleporter is on when it can send (own pad taken, next one free) or receive (own pad free,
// previous one taken). In a ring of three with only the first pad taken, the first and second are
// on and the third is off. With two pads both taken, or with a lone teleporter, nothing is on.
void check(Board& board) {
  const bool was = game.teleporters.anyOn;
  game.teleporters.anyOn = false;
  const std::vector<PieceId> ring = board.getObjectsOfType(PieceType::teleporter);
  const size_t n = ring.size();
  for (size_t i = 0; i < n; ++i) {
    Teleporter* t = board.as<Teleporter>(ring[i]);
    if (!t) continue;
    const bool own = padOccupied(board, ring[i]);
    const bool nextFree = !padOccupied(board, ring[(i + 1) % n]);
    const bool previousTaken = padOccupied(board, ring[(i + n - 1) % n]);
    const bool now = (own && nextFree) || (!own && previousTaken);
    t->setOn(now);
    if (now) game.teleporters.anyOn = true;
  }
  // The sound changes only when the ring as a whole goes on or off, so repeated checks do not
  // restart the fade.
  if (game.teleporters.anyOn == was) return;
  if (auto loop = SFX.get("teleportloop"))
    SFX.fade(loop, game.teleporters.anyOn ? LOOP_VOLUME : 0, LOOP_FADE);
}

void stop() {
  // With this cleared, the next check that finds a teleporter on sees a change and fades the loop
  // in again.
  game.teleporters.anyOn = false;
  if (auto loop = SFX.get("teleportloop")) {
    // A fade under way would start it again.
    SFX.setVolume(loop, 0);
    loop->stop();
  }
}

} // namespace teleporter

Made makeTeleporter(const MakeArgs& a) { return a.board.addObject(std::make_unique<Teleporter>(a.x, a.y)); }

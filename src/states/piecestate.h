// The record a piece holds in `state` while it moves, waits or animates.
//
// A state is installed by plain assignment (`piece.state = ...`): the state it
// replaces is dropped and its `onDone` never runs. Callers rely on that (a
// monster's own walk replaces whatever an `enter` hook gave it).
//
// A state holds other pieces as ids and its completion as a Continuation, so
// `clone()` is a plain copy. A kind with data of its own overrides cloneImpl,
// dumpOwn and ownRefs.
#pragma once

#include "boards/continuation.h"
#include "boards/pieceid.h"
#include "states/statename.h"

#include <memory>
#include <vector>

class Dump;
class Piece;

class PieceState {
public:
  // The bare named state ("idle", "waiting" and the like): a name only.
  explicit PieceState(StateName name) : name(name) {}
  PieceState(const PieceState&) = default;
  PieceState& operator=(const PieceState&) = delete;
  virtual ~PieceState() = default;

  StateName name;
  // Set by a movement or timed state when it is over; the owner then puts its
  // rest state in place (Piece::updateState).
  bool ended = false;
  // Set by the timed animations of switch-like pieces; the piece moves on to
  // its next resting state.
  bool done = false;
  // While set the owner does not draw itself.
  bool invisible = false;
  Continuation onDone;
  double time = 0;
  double totalTime = 0;

  // Capability: a state without update is a label that does nothing.
  virtual bool hasUpdate() const { return false; }
  // Called by the owner from its own update, every frame. The state may end
  // itself, run its continuation, or install another state on `owner`.
  virtual void update(Piece& owner, double dt);

  // A copy of the same dynamic type (checked in debug builds).
  std::shared_ptr<PieceState> clone() const;
  std::string dump() const;
  // Every piece this state names, its continuation's included.
  void refs(std::vector<PieceId>& out) const;

protected:
  virtual std::shared_ptr<PieceState> cloneImpl() const { return std::make_shared<PieceState>(*this); }
  virtual void dumpOwn(Dump&) const {}
  virtual void ownRefs(std::vector<PieceId>&) const {}
};

using StatePtr = std::shared_ptr<PieceState>;

inline StatePtr bareState(StateName name) { return std::make_shared<PieceState>(name); }

#include "states/piecestate.h"

#include "boards/dump.h"

#include <cassert>
#include <typeinfo>

void PieceState::update(Piece&, double) { assert(!"update called on a state without one"); }

std::shared_ptr<PieceState> PieceState::clone() const {
  auto copy = cloneImpl();
  // A kind that forgot its own cloneImpl would come back sliced.
  assert(copy && typeid(*copy) == typeid(*this));
  return copy;
}

std::string PieceState::dump() const {
  Dump d;
  d.field("kind", typeid(*this).name())
      .field("name", stateText(name))
      .field("ended", ended)
      .field("done", done)
      .field("invisible", invisible)
      .field("time", time)
      .field("totalTime", totalTime)
      .raw("onDone", ::dump(onDone));
  dumpOwn(d);
  return "{" + d.text() + "}";
}

void PieceState::refs(std::vector<PieceId>& out) const {
  ownRefs(out);
  collectRefs(onDone, out);
}

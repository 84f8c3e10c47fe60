/*
 * Puts one of the map's standing effects on a cell as a piece that forwards updates and drawing to
 * its emitter. The maker checks the name and a potion's id first, so a bad map entry ends in an
 * error with no piece or emitter made.
 */
#include "agents/decoration.h"

#include "agents/emitter.h"
#include "boards/board.h"
#include "boards/dump.h"

#include <algorithm>

Decoration::Decoration(int cx, int cy, std::shared_ptr<Emitter> e, int l, double offset) {
  x = cx;
  y = cy;
  type = PieceType::emitter;
  layer = l;
  layerOffset = offset;
  emitter = std::move(e);
}

void Decoration::update(double dt) {
  if (emitter && board) emitter->update(*board, dt);
}

void Decoration::draw(int px, int py, double tint) {
  if (emitter) emitter->draw(px, py, tint);
}

void Decoration::dumpOwn(Dump& d) const { d.field("kind", kind); }

Made makeDecoration(const MakeArgs& a) {
  if (!isMapEffect(a.name))
    return MakeError{"unknown effect \"" + a.name +
                     "\" (a map may place torch, drool, potion, eyes, candles)"};
  EmitterArgs args;
  args.x = a.x;
  args.y = a.y;
  if (a.name == "potion") {
    // The id becomes part of a file name: a whole number from 1 only.
    const std::string& t = a.text;
    // At most six digits keeps stoi within int: "12" passes, while "0", "007" and "1234567" are
    // refused.
    const bool whole = !t.empty() && t.size() <= 6 && t[0] != '0' &&
                       std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!whole) return MakeError{"a potion needs an \"id\" that is a whole number of at least 1"};
    args.id = std::stoi(t);
  }
  std::shared_ptr<Emitter> e = makeEmitter(a.name, a.board, args);
  // An effect without a place of its own takes the default layer and offset.
  const EmitterPlace place = emitterPlace(a.name).value_or(EmitterPlace{});
  auto piece = std::make_unique<Decoration>(a.x, a.y, std::move(e), place.layer, place.layerOffset);
  piece->kind = a.name;
  return a.board.addObject(std::move(piece));
}

/*
 * Both per-frame methods only pass the call on to the emitter; an update also needs a board to
 * hand over.
 */
#include "agents/nothing.h"

#include "boards/emitter.h"

Blocker::Blocker(int cx, int cy, bool dontblock) {
  x = cx;
  y = cy;
  type = PieceType::nothing;
  layer = 1;
  block = !dontblock;
}

void Blocker::update(double dt) {
  if (emitter && board) emitter->update(*board, dt);
}

void Blocker::draw(int px, int py, double tint) {
  if (emitter) emitter->draw(px, py, tint);
}

/*
 * Lets a hero leave the stage downwards and runs whatever state the exit is in until that state is
 * done.
 */
#include "agents/passage.h"

#include "boards/board.h"

Passage::Passage(int cx, int cy) {
  x = cx;
  y = cy;
  type = PieceType::end;
  layer = 1;
}

void Passage::update(double dt) {
  StatePtr running = state.share();
  if (!running) return;
  if (running->hasUpdate()) running->update(*this, dt);
  // The state's update may have put another one in its place, so only the state that just ran is
  // cleared. The shared copy keeps it alive until this test.
  if (state == running && running->done) state = nullptr;
}

bool Passage::doTryLeave(Board& b, PieceId hero, Dir d) {
  // Only a hero leaves the stage, and never through a locked passage.
  if (b.piece(hero).type != PieceType::character || d != Dir::down || locked) return false;
  openExit(b, id, hero);
  return true;
}

Made makeExit(const MakeArgs& a) { return a.board.addObject(std::make_unique<Passage>(a.x, a.y)); }

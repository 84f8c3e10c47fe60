// The knock-out ("expelling"): the piece is thrown up and falls 10 rows,
// turning, drawn above everything.
#pragma once

#include "states/movementstate.h"

class ExpelledState : public MovementState {
public:
  // hdir: +1 or -1, the way it turns. Plays the piece's jumpSound, clears
  // its clipping, turns it to face down and moves it to layer 6.
  ExpelledState(Piece& object, int hdir, Continuation onDone = {});

  int hdir;
  double height = 5;

  void update(Piece& owner, double dt) override;

protected:
  std::shared_ptr<PieceState> cloneImpl() const override { return std::make_shared<ExpelledState>(*this); }
  void dumpOwn(Dump& d) const override;
};

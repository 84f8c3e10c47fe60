// A monster queued in the turn: once its own clock passes its start, it
// waits and hands its reaction to its move, which may give it a new state.
#pragma once

#include "boards/piece.h"
#include "states/piecestate.h"

class AboutToMoveState : public PieceState {
public:
  AboutToMoveState(MonsterReaction reaction, double threshold, double delay);

  MonsterReaction reaction;
  // Seconds of the state's clock (`time`) the monster waits.
  double threshold = 0;
  // Handed on to the move.
  double delay = 0;

  bool hasUpdate() const override { return true; }
  void update(Piece& owner, double dt) override;

protected:
  std::shared_ptr<PieceState> cloneImpl() const override { return std::make_shared<AboutToMoveState>(*this); }
  void dumpOwn(Dump& d) const override;
  void ownRefs(std::vector<PieceId>& out) const override;
};

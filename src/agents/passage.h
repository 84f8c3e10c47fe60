// The bottom exit: a hero on its cell who moves down leaves the stage. It
// draws nothing; the arrow below it shows the way.
#pragma once

#include "agents/door.h"

class Passage : public Exit {
public:
  Passage(int x, int y);
  void update(double dt) override;
  void draw(int, int, double) override {}
  Hooks hooks() const override { return {Hook::TryLeave, Hook::OnEvent}; }

protected:
  Passage(const Passage&) = default;
  std::unique_ptr<Piece> cloneImpl() const override { return std::unique_ptr<Piece>(new Passage(*this)); }
  bool doTryLeave(Board& board, PieceId hero, Dir dir) override;
};

Made makeExit(const MakeArgs& args);

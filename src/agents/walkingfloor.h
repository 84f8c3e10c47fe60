// The conveyor belt: whatever arrives on it is carried on, cell after cell,
// belt after belt, until a cell without a belt; a whole ride is one move.
// Fliers cross it and are never carried; slimes never plan a path over it.
#pragma once

#include "boards/makers.h"
#include "boards/piece.h"
#include "sprite.h"

#include <optional>
#include <string>

class Walkingfloor : public Piece {
public:
  static constexpr double SPEED = 1.3;
  static constexpr double SLIDE_TIME = 0.3165;

  Walkingfloor(int x, int y, Dir dir);

  // "h" for "left" and "right", "v" for "up" and "down".
  char orientation;
  int dX = 0, dY = 0;
  // A flier above it casts its shadow.
  bool receiveShadow() const override { return true; }
  // The sheet setup chose ("treadmill_h_left"); the plain one until then.
  std::string picture;
  SpriteSheet sheet;

  void update(double dt) override;
  void draw(int x, int y, double tint) override;
  Hooks hooks() const override {
    return {Hook::Setup, Hook::Enter, Hook::Step, Hook::Monsterblock, Hook::GetAnimation, Hook::OnEvent};
  }

protected:
  Walkingfloor(const Walkingfloor&) = default;
  std::unique_ptr<Piece> cloneImpl() const override {
    return std::unique_ptr<Piece>(new Walkingfloor(*this));
  }
  void dumpOwn(Dump& d) const override;
  void doSetup(const Neighbours& neighbours) override;
  MoveOutcome doEnter(Board& board, PieceId mover, Continuation onDone) override;
  bool doStep(Board& board, PieceId mover, std::optional<Continuation> onDone) override;
  bool doMonsterblock(PieceId monster) override;
  SheetAnimation doGetAnimation() override;
  void doOnEvent(Board& board, const PieceEvent& event) override;

private:
  void useSheet(const std::string& name);
};

namespace belt {
// The end of a move onto a cell: each piece there but the mover that has a
// step hook, heroes included, in board order, is stepped while `onDone` is
// still held; the first that takes it drops it; if still held at the end it
// runs.
void arrive(Board& board, PieceId mover, std::optional<Continuation> onDone);
} // namespace belt

// `name` is the belt's direction.
Made makeBelt(const MakeArgs& args);

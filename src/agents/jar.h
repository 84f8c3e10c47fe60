// The jar: the block of the puzzles. A hero walking into it pushes it one
// cell, it breaks under a mover that cannot push it, crushes what it rides
// into and melts in acid. The push is shared with the gem eater.
#pragma once

#include "boards/makers.h"
#include "boards/piece.h"
#include "sprite.h"

#include <string>
#include <utility>

class Jar : public Piece {
public:
  Jar(int x, int y);

  SpriteSheet sheet;
  std::string animation = "idle"; // "idle" or "broken"

  void update(double dt) override;
  void draw(int x, int y, double tint) override;
  Hooks hooks() const override;

protected:
  Jar(const Jar&) = default;
  std::unique_ptr<Piece> cloneImpl() const override { return std::unique_ptr<Piece>(new Jar(*this)); }
  void dumpOwn(Dump& d) const override;

  MoveOutcome doPush(Board& board, PieceId mover, Continuation onDone) override;
  MoveOutcome doEnter(Board& board, PieceId mover, Continuation onDone) override;
  void doAttack(PieceId target, std::optional<Continuation> onDone) override;
  bool doMonsterblock(PieceId monster) override;
  void doApplyEmitter(std::shared_ptr<Emitter> emitter, std::optional<PieceId> origin) override;
  SheetFrame doGetFrame() override;
  void doOnEvent(Board& board, const PieceEvent& event) override;
};

namespace jar {
// The cell two steps ahead of the mover, or its own cell for no direction.
std::pair<int, int> calcPos(const Piece& mover);
// Pushes `pushed` one cell ahead of `mover`, which stands next to it and
// faces it; `onDone` runs when the push state ends, then the arrival.
MoveOutcome push(Piece& pushed, Board& board, PieceId mover, Continuation onDone);
// The push's own completions ("arrival", "release") sent to the pushed
// piece; false for any other event.
bool onPushEvent(Piece& pushed, Board& board, const PieceEvent& event);
} // namespace jar

// Whether the piece is a monster that flies.
bool flies(const Board& board, PieceId piece);

Made makeJar(const MakeArgs& args);

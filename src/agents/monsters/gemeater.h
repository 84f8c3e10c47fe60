// The gem eater: all mouth, it hops after the nearest gem, key or hat, eats
// any hero or monster beside it, and is pushed like a jar; pushed at
// something edible, it jumps on it instead. A new one tells in a balloon
// how many moves it waits.
#pragma once

#include "agents/monsters/monster.h"
#include "lib/anim.h"

#include <memory>
#include <optional>
#include <string>

class GemEater : public Monster {
public:
  static constexpr double BALLOON_TIME = 1.1, DIGIT_TIME = 0.66;

  GemEater(int x, int y, Board& board, std::string race = "gemeater");

  anim::Animation picture;
  // Shown for a while after it is made; not among its animations, so the
  // phase set at creation leaves it at its first frame.
  struct Balloon {
    anim::Animation animation;
    double balloontimer = 0;
    int digitX = 0; // left edge of the digit's cell in the timer sheet
  };
  std::optional<Balloon> balloon;
  std::shared_ptr<const platform::gfx::Image> balloonImage, timerImage;

  void showBalloon();
  // A single picture: nothing to put out of step.
  void setAnimOffset() {}

  void update(double dt) override;
  void draw(int x, int y, double tint) override;
  Hooks hooks() const override;

protected:
  GemEater(const GemEater&) = default;
  std::unique_ptr<Piece> cloneImpl() const override { return std::unique_ptr<Piece>(new GemEater(*this)); }
  void dumpOwn(Dump& d) const override;

  std::optional<MonsterReaction> doReact() override;
  void doMove(const MonsterReaction& reaction, double delay) override;
  void doAttack(PieceId target, std::optional<Continuation> onDone) override;
  bool doStep(Board& board, PieceId mover, std::optional<Continuation> onDone) override;
  MoveOutcome doPush(Board& board, PieceId mover, Continuation onDone) override;
  SheetAnimation doGetAnimation() override { return {&picture, image}; }
  void doOnEvent(Board& board, const PieceEvent& event) override;
};

// The zombie, the plainest monster: it shambles toward the nearest hero,
// jumps on whatever it reaches and eats it, and is eaten in turn by what
// lands on it. It melts in acid and crumbles under a jar.
#pragma once

#include "agents/monsters/monster.h"
#include "lib/anim.h"

#include <array>
#include <optional>
#include <string>

class Zombie : public Monster {
public:
  Zombie(int x, int y, Board& board, std::string race = "zombie");

  using PerDir = std::array<anim::Animation, 4>;
  struct Animations {
    PerDir idle, ready, walk, jumping;
    anim::Animation eating, lying;
  };
  Animations animations;
  // The walk always uses the right-foot frames.
  std::string foot = "right";
  // The victim it is eating or has eaten.
  std::optional<PieceId> attacking;

  // The animation its state and countdown show.
  anim::Animation& currentAnimation();
  // Every animation it holds, for the phase set at creation.
  template <class Visit> void forEachAnimation(Visit visit) {
    for (PerDir* set : {&animations.idle, &animations.ready, &animations.walk, &animations.jumping})
      for (anim::Animation& a : *set)
        visit(a);
    visit(animations.eating);
    visit(animations.lying);
  }
  // Each animation to frame 1 + (initiative mod its frame count), so
  // zombies side by side shamble out of step.
  void setAnimOffset();

  void update(double dt) override;
  void draw(int x, int y, double tint) override;
  Hooks hooks() const override;

protected:
  Zombie(const Zombie&) = default;
  std::unique_ptr<Piece> cloneImpl() const override { return std::unique_ptr<Piece>(new Zombie(*this)); }
  void dumpOwn(Dump& d) const override;
  void ownRefs(std::vector<PieceId>& out) const override;

  std::optional<MonsterReaction> doReact() override;
  void doMove(const MonsterReaction& reaction, double delay) override;
  void doAttack(PieceId target, std::optional<Continuation> onDone) override;
  bool doStep(Board& board, PieceId mover, std::optional<Continuation> onDone) override;
  MoveOutcome doEnter(Board& board, PieceId mover, Continuation onDone) override;
  void doApplyEmitter(std::shared_ptr<Emitter> emitter, std::optional<PieceId> origin) override;
  SheetAnimation doGetAnimation() override;
  void doOnEvent(Board& board, const PieceEvent& event) override;
};

// The slime: it melts into a puddle, slides one cell leaving an acid pool
// behind, and rises again; beside a hero it slides onto it, rears up and
// engulfs it, then lies dead where it ate.
#pragma once

#include "agents/monsters/monster.h"
#include "boards/board.h"
#include "lib/anim.h"

#include <memory>
#include <optional>
#include <string>

class Slime : public Monster {
public:
  Slime(int x, int y, Board& board, std::string race = "slime");

  struct Animations {
    anim::Animation idle, ready, goingdown, goingup, moving, attacking, dead;
  };
  Animations animations;
  // The smear of a slide, while shown: its sheet, its animation and the
  // board pixel of the upper or left cell of the two it spans.
  struct Trail {
    std::shared_ptr<const platform::gfx::Image> sheet;
    anim::Animation animation;
    PixelPos pos;
  };
  std::optional<Trail> trail;
  std::shared_ptr<const platform::gfx::Image> attackImage, trailH, trailV;
  // The reaction a melt carries out once the slime is a puddle.
  std::optional<MonsterReaction> pending;

  anim::Animation& currentAnimation();
  template <class Visit> void forEachAnimation(Visit visit) {
    for (anim::Animation* a :
         {&animations.idle, &animations.ready, &animations.goingdown, &animations.goingup, &animations.moving,
          &animations.attacking, &animations.dead})
      visit(*a);
  }
  void setAnimOffset();

  // No pool where a gate, trapdoor, button or pool already is.
  void leaveAcid();
  // The slide by one cell, its trail across both cells, then `onDone`.
  void walk(Dir dir, int dx, int dy, Continuation onDone);
  void moveToCharacter(const MonsterReaction& reaction);
  void attackCharacter(PieceId target);

  // Its own melt, rise and attack hand their completion to it: the state
  // gives way to "idle" first. A walk ends itself.
  void update(double dt) override;
  void draw(int x, int y, double tint) override;
  Hooks hooks() const override;

protected:
  Slime(const Slime&) = default;
  std::unique_ptr<Piece> cloneImpl() const override { return std::unique_ptr<Piece>(new Slime(*this)); }
  void dumpOwn(Dump& d) const override;
  void ownRefs(std::vector<PieceId>& out) const override;

  std::optional<MonsterReaction> doReact() override;
  void doMove(const MonsterReaction& reaction, double delay) override;
  void doAttack(PieceId target, std::optional<Continuation> onDone) override;
  bool doStep(Board& board, PieceId mover, std::optional<Continuation> onDone) override;
  MoveOutcome doEnter(Board& board, PieceId mover, Continuation onDone) override;
  SheetAnimation doGetAnimation() override;
  void doOnEvent(Board& board, const PieceEvent& event) override;
};

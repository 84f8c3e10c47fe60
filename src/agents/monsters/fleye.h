// The flying eye: an eyeball on bat wings that flies over pits and jars,
// swoops on the hero beside it and carries its victim up and off the stage.
// It hovers above every other piece and casts a shadow on bare floor.
#pragma once

#include "agents/monsters/monster.h"
#include "lib/anim.h"

#include <array>
#include <memory>
#include <string>

class Fleye : public Monster {
public:
  static constexpr double REST_OFFY = -12;

  Fleye(int x, int y, Board& board, std::string race = "fleye");

  using PerDir = std::array<anim::Animation, 4>;
  struct Animations {
    PerDir idle, ready;
    anim::Animation attacking, carrying;
  };
  Animations animations;
  std::shared_ptr<const platform::gfx::Image> shadowImage;
  // Whether the shadow is drawn; worked out at creation and every update.
  bool castshadow = false;
  // Set by its first swoop: it never swoops twice.
  bool isAttacking = false;

  anim::Animation& currentAnimation();
  template <class Visit> void forEachAnimation(Visit visit) {
    for (PerDir* set : {&animations.idle, &animations.ready})
      for (anim::Animation& a : *set)
        visit(a);
    visit(animations.attacking);
    visit(animations.carrying);
  }
  void setAnimOffset();

  // Up and away with the target toward the hat's column, off the stage.
  void carry(PieceId target);

  void update(double dt) override;
  void draw(int x, int y, double tint) override;
  Hooks hooks() const override;

protected:
  Fleye(const Fleye&) = default;
  std::unique_ptr<Piece> cloneImpl() const override { return std::unique_ptr<Piece>(new Fleye(*this)); }
  void dumpOwn(Dump& d) const override;

  std::optional<MonsterReaction> doReact() override;
  void doMove(const MonsterReaction& reaction, double delay) override;
  void doAttack(PieceId target, std::optional<Continuation> onDone) override;
  bool doStep(Board& board, PieceId mover, std::optional<Continuation> onDone) override;
  MoveOutcome doEnter(Board& board, PieceId mover, Continuation onDone) override;
  bool doMonsterblock(PieceId) override { return true; }
  SheetAnimation doGetAnimation() override;
  void doOnEvent(Board& board, const PieceEvent& event) override;
};

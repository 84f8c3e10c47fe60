// The acid pool a slime leaves. A hero who steps in drowns; a jar or a
// zombie melts away with the pool; anything else crosses unharmed.
#pragma once

#include "boards/piece.h"
#include "sprite.h"

#include <cstdint>

enum class Drowning : uint8_t { absent, rising, done };

class AcidPool : public Piece {
public:
  static constexpr double DEFEAT_DELAY = 0.5, SKULL_DELAY = 1, MELT_TIME = 1;

  AcidPool(int x, int y);
  SpriteSheet skull;
  Drowning drowning = Drowning::absent;

  void update(double dt) override;
  void draw(int x, int y, double tint) override;
  Hooks hooks() const override { return {Hook::Step, Hook::OnEvent}; }
  // A mover's arrival steps no piece after the pool, when the pool took it.
  bool onStepBlock() const override { return true; }
  const anim::Animation& skullAnimation() const { return *skull.animation("rising"); }

protected:
  AcidPool(const AcidPool&) = default;
  std::unique_ptr<Piece> cloneImpl() const override { return std::unique_ptr<Piece>(new AcidPool(*this)); }
  void dumpOwn(Dump& d) const override;
  bool doStep(Board& board, PieceId mover, std::optional<Continuation> onDone) override;
  void doOnEvent(Board& board, const PieceEvent& event) override;
};

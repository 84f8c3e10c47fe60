// The hero: "tim" or "jess". It owns its look (sheets, per-direction
// animations, the walking foot, clipping to its cell), answers a piece that
// lands on it, runs into the other hero, and turns into particles.
#pragma once

#include "boards/makers.h"
#include "boards/piece.h"
#include "lib/anim.h"

#include <array>
#include <memory>
#include <string>

enum class Foot : uint8_t { right, left };

class Character : public Piece {
public:
  // The sprite stands this many pixels above its cell; the clip is 16 by 20
  // from there, so it reaches 13 below the cell's top.
  static constexpr int LIFT = 7;
  static constexpr int CLIP_W = 16, CLIP_H = 20;
  static constexpr double IDLE_FRAME = 0.1;
  static constexpr double WALK_FRAME = 0.15825;
  static constexpr double LYING_FRAME = 0.08;

  struct Result {
    std::unique_ptr<Character> hero;
    std::string error; // why the sheets cannot serve, naming the file
  };
  // The hero with the sheets of that sprite from the asset tree
  // ("assets/sprites/<sprite>.png" and "<sprite>_idle.png"), not yet on the board.
  static Result make(const std::string& sprite, int x, int y, Board& board);
  // The same with sheets already loaded.
  static Result make(const std::string& sprite, int x, int y, Board& board,
                     std::shared_ptr<const platform::gfx::Image> sheet,
                     std::shared_ptr<const platform::gfx::Image> idleSheet);

  // One per direction, indexed by Dir.
  using PerDir = std::array<anim::Animation, 4>;
  struct Animations {
    PerDir idle; // from the idle sheet
    PerDir jumping, carried, movingRightfoot, movingLeftfoot, sliding, done;
    anim::Animation lying;
  };

  std::string sprite;
  bool isGirl = false;
  Foot foot = Foot::right;
  std::shared_ptr<const platform::gfx::Image> idleImage;
  Animations animations;

  anim::Animation& idleAnimation(Dir d) { return animations.idle[size_t(d)]; }
  // The animation the current state shows, with its sheet.
  anim::Animation& currentAnimation();
  const platform::gfx::Image& currentSheet() const;

  void update(double dt) override;
  void draw(int x, int y, double tint) override;
  Hooks hooks() const override;
  // A new idle state.
  StatePtr restState() override;

protected:
  Character() = default;
  Character(const Character&) = default;
  std::unique_ptr<Piece> cloneImpl() const override { return std::unique_ptr<Piece>(new Character(*this)); }
  void dumpOwn(Dump& d) const override;

  bool doStep(Board& board, PieceId mover, std::optional<Continuation> onDone) override;
  void doAttack(PieceId target, std::optional<Continuation> onDone) override;
  void doApplyEmitter(std::shared_ptr<Emitter> emitter, std::optional<PieceId> origin) override;
  void doOnMovementDone() override;
  SheetAnimation doGetAnimation() override;
};

// The stage construction's maker for the "start" and "start2" tiles: name is
// the sprite, text the jump sound.
Made makeHero(const MakeArgs& args);

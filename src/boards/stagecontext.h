// What pieces may ask of the stage that owns their board. The stage screen
// implements it and hands it to its board; pieces reach it only through
// `board.stage()`, so a timer that fires while another screen is current
// still reaches the right stage, and a copied board reaches the copy's.
//
// Members come with the pieces that use them. Each has a default that does
// nothing, so a stage that has no camera yet still runs its pieces.
#pragma once

#include "boards/pieceid.h"

#include <optional>
#include <string_view>

// How the hero died, as the stage screen is told.
enum class DeathMode { acid, suicide, falling, carrying, eaten };
std::string_view deathModeText(DeathMode mode);

class StageContext {
public:
  virtual ~StageContext() = default;

  // The camera follows a piece, or looks at a fixed cell.
  virtual void cameraFollow(PieceId) {}
  virtual void cameraLookAt(double /*cellX*/, double /*cellY*/) {}
  virtual void cameraShake(double /*multiplier*/) {}
  // The hero died; none when the life ran out.
  virtual void onDeath(std::optional<DeathMode>) {}
  // The stage's chance: uniform in [0, 1), from the game's one seeded source.
  virtual double random();
};

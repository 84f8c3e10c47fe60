#include "states/fallingstate.h"

#include "boards/board.h"
#include "boards/dump.h"
#include "sfx.h"

#include <cmath>

namespace {
constexpr double FALL_TIME = 0.2;
}

FallingState::FallingState(double start) : PieceState(StateName::falling), startOffY(start) {
  totalTime = FALL_TIME;
}

void FallingState::update(Piece& owner, double dt) {
  time += dt;
  if (time > FALL_TIME && !ended) {
    time = FALL_TIME;
    ended = true;
    Board& board = *owner.board;
    board.removeObject(owner.id);
    if (owner.type == PieceType::character) {
      board.stage().cameraShake(1);
      board.stage().onDeath(DeathMode::falling);
    }
  }
  owner.offY = startOffY + std::floor(640 * time * time);
}

void FallingState::dumpOwn(Dump& d) const { d.field("startOffY", startOffY); }

void drop(Piece& piece) {
  SFX.play("falling");
  piece.state = std::make_shared<FallingState>(piece.offY);
}

bool isFalling(const Piece& piece) { return piece.state && piece.state->name == StateName::falling; }

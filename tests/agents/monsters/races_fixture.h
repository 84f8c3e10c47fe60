// The slime, the flying eye and the gem eater on a board of their own: the
// headless stage world with the game's sounds, the real heroes, and what
// the tests of the three races look at.
#pragma once

#include "support/stage_env.h"

#include "platform/headless/recording_graphics.h"

#include <memory>
#include <string>
#include <vector>

constexpr double DT = 1.0 / 64;

class Monster;
struct MonsterReaction;
// What the monster's countdown gives within three counted moves.
MonsterReaction reactionOf(Monster& m);

struct RaceEnv : StageEnv {
  explicit RaceEnv(int w = 8, int h = 6);

  template <class Race> Race& add(int x, int y) {
    const PieceId id = board->addObject(std::make_unique<Race>(x, y, *board));
    return *board->as<Race>(id);
  }
  // Frames of 1/64 s until `pred` holds, at most `limit`; how many ran.
  template <class Pred> int until(Pred pred, int limit = 640) {
    int n = 0;
    while (!pred() && n < limit) {
      frames(1, DT);
      ++n;
    }
    return n;
  }
  int count(const std::string& entry) const;
  // Plays of the sound file with that stem ("slime_attack").
  int played(const std::string& file) const;
  // The draws of one pass of the objects layer whose texture names `sheet`.
  std::vector<platform::headless::DrawRecord> drawsOf(const std::string& sheet);
  int onCell(int x, int y, PieceType type) const;
};

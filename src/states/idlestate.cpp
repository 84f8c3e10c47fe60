#include "states/idlestate.h"

#include "agents/character.h"
#include "boards/board.h"
#include "boards/dump.h"
#include "boards/stagecontext.h"

const IdleTable timmatrix = {{
    {"nothing", 1, 1, {0.99, 0.05, 0, 0}},
    {"blink", 1, 3, {0.8, 0.05, 0.075, 0.075}},
    {"letter", 3, 43, {0.5, 0.5, 0, 0}},
    {"hat", 43, 54, {0.5, 0.5, 0, 0}},
}};

const IdleTable jessmatrix = {{
    {"nothing", 1, 1, {0.98, 0.05, 0, 0}},
    {"blink", 1, 3, {0.85, 0.05, 0.05, 0.06}},
    {"dancing", 3, 17, {0.6, 0.4, 0, 0}},
    {"hair", 17, 48, {0.6, 0.4, 0, 0}},
}};

IdleState::IdleState(Character& hero)
    : PieceState(StateName::idle), table(hero.isGirl ? &jessmatrix : &timmatrix), lastDir(hero.dir) {
  hero.idleAnimation(hero.dir).gotoFrame(1);
}

void IdleState::update(Piece& owner, double) {
  Character& hero = static_cast<Character&>(owner);
  anim::Animation& a = hero.idleAnimation(hero.dir);
  if (lastDir != hero.dir) {
    // Turned: the new direction goes on from the same frame.
    a.gotoFrame(hero.idleAnimation(lastDir).position());
    lastDir = hero.dir;
  }
  if (a.position() != current().last) return;
  // Going to a frame restarts its clock, so a one-frame segment holds.
  const double r = owner.board->stage().random();
  double sum = 0;
  const auto& weights = current().weights;
  for (size_t i = 0; i < weights.size(); ++i) {
    sum += weights[i];
    if (sum > r) {
      segment = int(i);
      a.gotoFrame(current().first);
      return;
    }
  }
}

void IdleState::dumpOwn(Dump& d) const {
  d.field("table", table == &jessmatrix ? "jess" : "tim")
      .field("segment", segment)
      .field("lastDir", dirName(lastDir));
}

#include "states/abouttomovestate.h"

#include "boards/dump.h"

#include <utility>

AboutToMoveState::AboutToMoveState(MonsterReaction r, double th, double d)
    : PieceState(StateName::abouttomove), reaction(std::move(r)), threshold(th), delay(d) {}

void AboutToMoveState::update(Piece& owner, double dt) {
  time += dt;
  if (time <= threshold) return;
  // The move may install another state; this one lives on in the caller.
  owner.state = bareState(StateName::waiting);
  if (owner.has(Hook::Move)) owner.move(reaction, delay);
}

void AboutToMoveState::dumpOwn(Dump& d) const {
  d.field("monster", reaction.monster)
      .field("target", reaction.target)
      .field("dist", reaction.dist)
      .field("attack", reaction.attack)
      .field("dir", dirName(reaction.dir))
      .field("offsetX", reaction.offsetX)
      .field("offsetY", reaction.offsetY)
      .field("threshold", threshold)
      .field("delay", delay);
}

void AboutToMoveState::ownRefs(std::vector<PieceId>& out) const {
  out.push_back(reaction.monster);
  if (reaction.target) out.push_back(*reaction.target);
}

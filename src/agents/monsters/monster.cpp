#include "agents/monsters/monster.h"

#include "agents/nothing.h"
#include "boards/board.h"
#include "boards/dump.h"
#include "states/piecestate.h"

#include <utility>

Monster::Monster(int cx, int cy, std::string r, int init) : race(std::move(r)), initiative(init) {
  x = cx;
  y = cy;
  type = PieceType::monster;
  layer = 4;
  block = true;
  dir = Dir::down;
  state = bareState(StateName::idle);
}

void Monster::dumpOwn(Dump& d) const {
  d.field("race", race).field("initiative", initiative).field("walkblock", walkblock).field("isDead", isDead);
}

void Monster::ownRefs(std::vector<PieceId>& out) const {
  if (walkblock) out.push_back(*walkblock);
}

void Monster::doOnRemoveFromBoard(Board& board) {
  if (walkblock) {
    const PieceId claim = *walkblock;
    walkblock.reset();
    board.removeObject(claim);
  }
  isDead = true;
}

PieceId monster::block(Board& board, int x, int y) {
  return board.addObject(std::make_unique<Blocker>(x, y));
}

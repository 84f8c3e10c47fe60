#include "support/scripted_monster.h"

#include "boards/board.h"
#include "boards/dump.h"
#include "states/walkstate.h"

ScriptedMonster::ScriptedMonster(std::string n, Log* l, int cx, int cy, int init, std::string r)
    : Monster(cx, cy, std::move(r), init), name(std::move(n)), log(l) {}

MonsterReaction ScriptedMonster::reaction(int dx, int dy, std::optional<PieceId> target) const {
  MonsterReaction r;
  r.monster = id;
  r.target = target;
  r.attack = target.has_value();
  r.dist = target ? 1 : 2;
  r.offsetX = dx;
  r.offsetY = dy;
  r.dir = dx > 0 ? Dir::right : dx < 0 ? Dir::left : dy < 0 ? Dir::up : Dir::down;
  return r;
}

std::optional<MonsterReaction> ScriptedMonster::doReact() {
  log->push_back("react " + name);
  return script ? script(*board, *this) : std::nullopt;
}

void ScriptedMonster::doMove(const MonsterReaction& r, double delay) {
  log->push_back("move " + name + " delay " + Dump::number(delay) + (r.attack ? " attack" : ""));
  if (r.attack) return;
  dir = r.dir;
  state = std::make_shared<WalkState>(*this, x + r.offsetX, y + r.offsetY, Continuation{},
                                      WalkOptions{StateName::moving, walkTime});
}

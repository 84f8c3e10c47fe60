/*
 * Carries out what a test's script decides for a monster: doReact asks the script, doMove turns
 * the reaction into a timed walk, and doAttack only logs. Scripts can build their answers with
 * reaction().
 */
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
  // Horizontal wins over vertical, so (1, -1) faces right; no offset faces down.
  r.dir = dx > 0 ? Dir::right : dx < 0 ? Dir::left : dy < 0 ? Dir::up : Dir::down;
  return r;
}

std::optional<MonsterReaction> ScriptedMonster::doReact() {
  if (log) log->push_back("react " + name);
  // The script is handed the board by reference, so the monster must be on one.
  return script ? script(*board, *this) : std::nullopt;
}

void ScriptedMonster::doMove(const MonsterReaction& r, double delay) {
  if (log) log->push_back("move " + name + " delay " + Dump::number(delay) + (r.attack ? " attack" : ""));
  dir = r.dir;
  // An attack is a while on its own cell; a step walks to the next.
  const double dx = r.attack ? 0 : r.offsetX, dy = r.attack ? 0 : r.offsetY;
  // The delay is only logged; the walk is set at once and lasts walkTime.
  state =
      std::make_shared<WalkState>(*this, x + dx, y + dy, Continuation{},
                                  WalkOptions{r.attack ? StateName::attacking : StateName::moving, walkTime});
}

void ScriptedMonster::doAttack(PieceId target, std::optional<Continuation>) {
  if (log) log->push_back("attack " + name + " on " + Dump::id(target));
}

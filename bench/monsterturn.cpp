// The stage's side of one monsters' turn on a 30 by 30 stage with twenty
// scripted monsters: their reactions and claims, the sort by initiative,
// the staggered starts and the end of the turn. The path search belongs to
// the monsters and is not in it.
#include "support/movepieces.h"
#include "support/stage_gl.h"

#include "boards/nullstage.h"
#include "random.h"
#include "screens/gamescreen.h"

#include <benchmark/benchmark.h>

namespace {

// Every monster steps, down or right by turns, and logs nothing.
std::vector<ScriptedMonster*> scripted(GameScreen& s) {
  std::vector<ScriptedMonster*> monsters = moves::monstersOf(*s.stageBoard);
  int n = 0;
  for (ScriptedMonster* m : monsters) {
    m->log = nullptr;
    const int dx = n % 2 ? 1 : 0, dy = n % 2 ? 0 : 1;
    m->script = [dx, dy](Board&, ScriptedMonster& self) { return self.reaction(dx, dy); };
    ++n;
  }
  return monsters;
}

void BM_MonstersTurn(benchmark::State& state) {
  auto driver = bench::settledDriver(state, "3-1-11", moves::makers());
  if (!driver) return;
  auto s = driver->stage();
  std::vector<ScriptedMonster*> monsters = scripted(*s);
  Piece& hero = s->stageBoard->piece(s->controlled);
  for (auto _ : state) {
    s->monstersReact();
    s->endMonstersTurn();
    for (ScriptedMonster* m : monsters)
      m->state = bareState(StateName::idle);
    hero.state = hero.restState();
  }
  state.counters["monsters"] = double(monsters.size());
}
BENCHMARK(BM_MonstersTurn)->Unit(benchmark::kMicrosecond);

// The checkpoint's copy of that board after 300 turns: every claim removed
// but still in the arena.
void BM_CloneAfterTurns(benchmark::State& state) {
  auto driver = bench::settledDriver(state, "3-1-11", moves::makers());
  if (!driver) return;
  auto s = driver->stage();
  std::vector<ScriptedMonster*> monsters = scripted(*s);
  Piece& hero = s->stageBoard->piece(s->controlled);
  for (int turn = 0; turn < 300; ++turn) {
    s->monstersReact();
    s->endMonstersTurn();
    for (ScriptedMonster* m : monsters)
      m->state = bareState(StateName::idle);
    hero.state = hero.restState();
  }
  Random chance(3);
  NullStage owner(chance);
  for (auto _ : state)
    benchmark::DoNotOptimize(s->stageBoard->clone(owner));
  state.counters["arena"] = double(s->stageBoard->arenaSize());
}
BENCHMARK(BM_CloneAfterTurns)->Unit(benchmark::kMicrosecond);

} // namespace

// The checkpoint's copy of a stage screen and a restore from it, against
// 1 ms CPU each: the busy stage after 300 moves of its hero, and the boss
// arena after its seventh wave. And one frame of a 12-entry conjuring,
// against the busy stage's 2 ms.
#include "agents/monsters/bossfight.h"
#include "data.h"
#include "game.h"
#include "screens/gamescreen.h"
#include "support/movepieces.h"
#include "support/stage_gl.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using bench::StageOnGL;

// The busy stage after 300 hero moves, left and right, its scripted
// monsters stepping to and fro after each.
std::string busyAfter300(StageOnGL& on) {
  // The map is larger than the window: its panning tutorial, seen, stays
  // shut instead of holding the hero.
  Data = SaveData();
  Data.allowSaving = false;
  Data.setFlag(std::string(saveflag::TUTORIAL_PAN), true);
  if (std::string e = on.open("3-1-12", moves::busyMakers()); !e.empty()) return e;
  on.settle();
  GameScreen& s = *on.stage;
  moves::toAndFro(*s.stageBoard);
  s.nocurse = true;
  auto list = std::make_shared<MoveList>();
  for (int i = 0; i < 300; ++i)
    list->push_back(i % 2 ? Move::left : Move::right);
  s.options->solution = list;
  s.solution = list;
  // Played without drawing: only the state a copy takes matters here.
  for (int i = 0; i < 200000 && !(list->empty() && s.heroIdle() && !s.turnRunning()); ++i)
    game.update(1.0 / 64);
  if (!list->empty()) return "the 300 moves did not run";
  return "";
}

// The boss arena with waves 1 to 7 made, as their conjurings leave them.
std::string bossAfterWave7(StageOnGL& on) {
  if (std::string e = on.open("5-2-1", gameMakers()); !e.empty()) return e;
  on.settle();
  Board& b = *on.stage->stageBoard;
  for (int n = 1; n <= 7; ++n)
    for (const bossfight::Entry& e : *bossfight::wave(n)) {
      MakeResult r = make(b, std::string(bossfight::kindName(e.kind)), e.cell ? e.cell->x : 0,
                          e.cell ? e.cell->y : 0, n + 1);
      if (r.error) return r.error->text();
      b.piece(r.piece).visible = true;
    }
  for (int i = 0; i < 8; ++i)
    on.frame();
  return "";
}

template <class Ready> void copyBench(benchmark::State& state, Ready ready, const char* label) {
  auto gl = bench::stageGL(state);
  if (!gl) return;
  StageOnGL& on = *gl;
  if (std::string e = ready(on); !e.empty()) return state.SkipWithError(e.c_str());
  for (auto _ : state)
    benchmark::DoNotOptimize(on.stage->copy());
  state.counters["pieces"] = double(on.stage->stageBoard->objects().size());
  state.counters["arena"] = double(on.stage->stageBoard->arenaSize());
  state.SetLabel(label);
}

template <class Ready> void restoreBench(benchmark::State& state, Ready ready, const char* label) {
  auto gl = bench::stageGL(state);
  if (!gl) return;
  StageOnGL& on = *gl;
  if (std::string e = ready(on); !e.empty()) return state.SkipWithError(e.c_str());
  game.slot = on.stage->copy();
  for (auto _ : state)
    benchmark::DoNotOptimize(on.stage->getNextScreen(on.stage->options));
  state.counters["pieces"] = double(on.stage->stageBoard->objects().size());
  state.counters["arena"] = double(on.stage->stageBoard->arenaSize());
  state.SetLabel(label);
  game.slot.reset();
}

// The setup plays thousands of frames: one run each, of fixed length.
void BM_CopyBusyStage(benchmark::State& state) {
  copyBench(state, busyAfter300, "budget 1 ms CPU (busy stage, 300 moves)");
}
BENCHMARK(BM_CopyBusyStage)->Unit(benchmark::kMicrosecond)->Iterations(500);

void BM_RestoreBusyStage(benchmark::State& state) {
  restoreBench(state, busyAfter300, "budget 1 ms CPU (busy stage, 300 moves)");
}
BENCHMARK(BM_RestoreBusyStage)->Unit(benchmark::kMicrosecond)->Iterations(500);

void BM_CopyBossAfterWave7(benchmark::State& state) {
  copyBench(state, bossAfterWave7, "budget 1 ms CPU (boss arena, wave 7)");
}
BENCHMARK(BM_CopyBossAfterWave7)->Unit(benchmark::kMicrosecond)->Iterations(500);

void BM_RestoreBossAfterWave7(benchmark::State& state) {
  restoreBench(state, bossAfterWave7, "budget 1 ms CPU (boss arena, wave 7)");
}
BENCHMARK(BM_RestoreBossAfterWave7)->Unit(benchmark::kMicrosecond)->Iterations(500);

// Frames of a 12-entry conjuring on a plain room, each conjuring timed from
// its start to the frame its last piece shows (1.1 s, 71 frames); a new room
// and its conjuring are set up between, untimed. A whole conjuring runs
// first, untimed too, so no counted frame is the first to draw a flux.
void BM_ConjuringFrameGL(benchmark::State& state) {
  auto gl = bench::stageGL(state);
  if (!gl) return;
  StageOnGL& on = *gl;
  std::vector<GameScreen::ConjureEntry> twelve;
  for (int y = 1; y <= 4 && twelve.size() < 12; ++y)
    for (int x = 1; x <= 6 && twelve.size() < 12; ++x)
      if (!(x == 2 && y == 1) && !(x == 2 && y == 4))
        twelve.push_back({twelve.size() == 2       ? "magichat"
                          : twelve.size() % 3 == 1 ? "zombie"
                                                   : "jar",
                          x, y, std::nullopt});
  auto begin = [&]() -> std::string {
    if (std::string e = on.open("1-1-1", gameMakers()); !e.empty()) return e;
    on.settle();
    on.stage->conjure(twelve);
    return on.stage->isConjuring ? "" : "the conjuring did not start";
  };
  if (std::string e = begin(); !e.empty()) return state.SkipWithError(e.c_str());
  for (int i = 0; i < 1000 && on.stage->isConjuring; ++i)
    on.frame();
  if (on.stage->isConjuring) return state.SkipWithError("the conjuring did not end");
  int conjurings = 0;
  for (auto _ : state) {
    if (!on.stage->isConjuring) {
      state.PauseTiming();
      if (std::string e = begin(); !e.empty()) return state.SkipWithError(e.c_str());
      ++conjurings;
      state.ResumeTiming();
    }
    on.frame();
  }
  state.counters["conjurings"] = conjurings;
  state.SetLabel("budget 2 ms CPU (12-entry conjuring)");
}
// Five whole conjurings a run.
BENCHMARK(BM_ConjuringFrameGL)->Unit(benchmark::kMicrosecond)->Iterations(5 * 71);

} // namespace

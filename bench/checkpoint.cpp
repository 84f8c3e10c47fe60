// The checkpoint's copy of a stage screen and a restore from it, against
// 1 ms CPU each: the busy stage after 300 moves of its hero, and the boss
// arena after its seventh wave. And one frame of a 12-entry conjuring,
// against the busy stage's 2 ms.
#include "agents/monsters/bossfight.h"
#include "data.h"
#include "fonts.h"
#include "game.h"
#include "graphics.h"
#include "screens/gamescreen.h"
#include "startup.h"
#include "support/gl_window.h"
#include "support/movepieces.h"
#include "timer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr int W = 1280, H = 720;

// The game's own pieces, with monsters whose moves a script gives.
const Makers& busyMakers() {
  static const Makers table = [] {
    Makers m = gameMakers();
    m[Slot::monster] = moves::makers()[Slot::monster];
    return m;
  }();
  return table;
}

// A window, the game and the pipeline over the fixture tree.
struct OnGL {
  OnGL() : window(STAGE_FIXTURE_TREE, W, H) {
    if (!window.opened()) return;
    auto& p = window.host();
    Timer.clear();
    game = Game{};
    game.construct(W, H);
    makeFonts(p.assets());
    game.graphics = std::make_unique<GraphicsPipeline>(p.graphics(), p.assets(), W, H, game.s);
    game.graphics->resize(W, H, game.s);
    loadStageWorlds();
  }
  ~OnGL() {
    game = Game{};
    Fonts = {};
    Timer.clear();
  }
  // The stage at `address` on show and past its transition; the reason
  // when there is none.
  std::string open(const char* address, const Makers& makers) {
    auto made = GameScreen::create(*StageAddress::parse(address), nullptr, makers);
    if (!made.screen) return made.error->text();
    stage = made.screen;
    game.setScreen(stage, "nothing");
    for (int i = 0; i < 400 && game.transition; ++i)
      frame();
    return "";
  }
  void frame() {
    game.update(1.0 / 64);
    game.draw();
    window.host().graphics().endFrame();
  }
  support::OwnGLWindow window;
  std::shared_ptr<GameScreen> stage;
};

bool noDisplay(benchmark::State& state) {
  if (std::getenv("DISPLAY")) return false;
  state.SkipWithError("no display (run under xvfb-run)");
  return true;
}

// The busy stage after 300 hero moves, left and right, its scripted
// monsters stepping to and fro after each.
std::string busyAfter300(OnGL& on) {
  // The map is larger than the window: its panning tutorial, seen, stays
  // shut instead of holding the hero.
  Data = SaveData();
  Data.allowSaving = false;
  Data.setFlag(std::string(saveflag::TUTORIAL_PAN), true);
  if (std::string e = on.open("3-1-12", busyMakers()); !e.empty()) return e;
  GameScreen& s = *on.stage;
  for (ScriptedMonster* m : moves::monstersOf(*s.stageBoard)) {
    m->log = nullptr;
    m->script = [down = true](Board&, ScriptedMonster& self) mutable {
      down = !down;
      return self.reaction(0, down ? -1 : 1);
    };
  }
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
std::string bossAfterWave7(OnGL& on) {
  if (std::string e = on.open("5-2-1", gameMakers()); !e.empty()) return e;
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
  if (noDisplay(state)) return;
  OnGL on;
  if (!on.window.opened()) return state.SkipWithError("no GL 3.3 core window");
  if (std::string e = ready(on); !e.empty()) return state.SkipWithError(e.c_str());
  for (auto _ : state)
    benchmark::DoNotOptimize(on.stage->copy());
  state.counters["pieces"] = double(on.stage->stageBoard->objects().size());
  state.SetLabel(label);
}

template <class Ready> void restoreBench(benchmark::State& state, Ready ready, const char* label) {
  if (noDisplay(state)) return;
  OnGL on;
  if (!on.window.opened()) return state.SkipWithError("no GL 3.3 core window");
  if (std::string e = ready(on); !e.empty()) return state.SkipWithError(e.c_str());
  game.slot = on.stage->copy();
  for (auto _ : state)
    benchmark::DoNotOptimize(on.stage->getNextScreen(on.stage->options));
  state.counters["pieces"] = double(on.stage->stageBoard->objects().size());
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

// Frames of a 12-entry conjuring on a plain room, each new room's set-up
// left out of the timing.
void BM_ConjuringFrameGL(benchmark::State& state) {
  if (noDisplay(state)) return;
  OnGL on;
  if (!on.window.opened()) return state.SkipWithError("no GL 3.3 core window");
  std::vector<GameScreen::ConjureEntry> twelve;
  for (int y = 1; y <= 4 && twelve.size() < 12; ++y)
    for (int x = 1; x <= 6 && twelve.size() < 12; ++x)
      if (!(x == 2 && y == 1) && !(x == 2 && y == 4))
        twelve.push_back({twelve.size() == 2       ? "magichat"
                          : twelve.size() % 3 == 1 ? "zombie"
                                                   : "jar",
                          x, y, std::nullopt});
  for (auto _ : state) {
    if (!on.stage || !on.stage->isConjuring) {
      state.PauseTiming();
      if (std::string e = on.open("1-1-1", gameMakers()); !e.empty()) return state.SkipWithError(e.c_str());
      on.stage->conjure(twelve);
      state.ResumeTiming();
    }
    on.frame();
  }
  state.SetLabel("budget 2 ms CPU (12-entry conjuring)");
}
BENCHMARK(BM_ConjuringFrameGL)->Unit(benchmark::kMicrosecond);

} // namespace

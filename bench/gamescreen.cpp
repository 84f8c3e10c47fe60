// One frame of a stage screen (the update and both draw passes) with its HUD
// and camera, on GL under the X server through the render pipeline, against
// the busy stage's budget of 2 ms CPU: a dark stage, and a crowded one with
// its monsters always mid-turn.
#include "screens/gamescreen.h"
#include "agents/base.h"
#include "agents/jar.h"
#include "agents/monsters/fleye.h"
#include "agents/monsters/gemeater.h"
#include "agents/monsters/slime.h"
#include "agents/npcs/npc.h"
#include "agents/teleporter.h"
#include "agents/trigger.h"
#include "agents/walkingfloor.h"
#include "data.h"
#include "screens/gamescreen/tutorialpanels.h"
#include "states/piecestate.h"
#include "support/movepieces.h"
#include "support/stage_gl.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

using bench::StageOnGL;

void BM_StageFrameGL(benchmark::State& state) {
  auto gl = bench::settledStage(state, "2-1-1", gameMakers());
  if (!gl) return;
  StageOnGL& on = *gl;
  for (auto _ : state)
    on.frame();
  auto& g = on.window.host().graphics();
  state.counters["drawCalls"] = g.lastFrameStats().drawCalls;
  state.counters["quads"] = g.lastFrameStats().quads;
  state.SetLabel("budget 2 ms CPU (a dark stage)");
}
BENCHMARK(BM_StageFrameGL)->Unit(benchmark::kMicrosecond);

// The seven characters along row 16, each with its four triggers; vexlin
// shown, with the boss's pulsing ones.
int addCharacters(Board& board) {
  int x = 2, made = 0;
  for (NpcKind k : {NpcKind::vexlin, NpcKind::jess, NpcKind::hero, NpcKind::kim, NpcKind::brellum,
                    NpcKind::zonnick, NpcKind::todd}) {
    std::optional<PieceId> id = Npc::make(k, "hello", x, 16, board);
    if (id) {
      board.addObject(*id);
      const bool boss = k == NpcKind::vexlin;
      board.piece(*id).visible = true;
      for (auto [dx, dy] : {std::pair{-1, 0}, std::pair{0, -1}, std::pair{0, 1}, std::pair{1, 0}})
        board.addObject(std::make_unique<Trigger>(x + dx, 16 + dy, *id, boss));
      ++made;
    }
    x += 3;
  }
  return made;
}

// The busy stage on show with its characters added, its monsters stepping
// to and fro; none once the benchmark is skipped.
struct Busy {
  std::unique_ptr<StageOnGL> on;
  int characters = 0;
  std::vector<ScriptedMonster*> monsters;
};
Busy busyStage(benchmark::State& state) {
  Busy busy;
  busy.on = bench::settledStage(state, "3-1-12", moves::busyMakers(),
                                [&](GameScreen& s) { busy.characters = addCharacters(*s.stageBoard); });
  if (busy.on) busy.monsters = moves::toAndFro(*busy.on->stage->stageBoard);
  return busy;
}

// How many of the monsters are mid-walk.
int walkers(const std::vector<ScriptedMonster*>& monsters) {
  int n = 0;
  for (const ScriptedMonster* m : monsters)
    n += m->state && m->state->name == StateName::moving;
  return n;
}

// 24 by 18 with two heroes, twenty scripted monsters stepping to and fro,
// forty of the game's pickups, jars and levers, and the seven characters
// with their triggers: a new turn starts as soon as the last one ends, so
// every frame has monsters moving. The twenty start a tenth of a second
// apart and walk a third of one, so a turn lasts some 143 frames with about
// three walking at a time: `turns` is about frames / 143, `walking` the mean
// walkers a frame, and `stillFrames` the frames with none, one a turn (the
// frame its last walker arrives in). The scripted monsters draw nothing; the
// rest draws as in play.
void BM_BusyStageFrameGL(benchmark::State& state) {
  const Busy busy = busyStage(state);
  if (!busy.on) return;
  StageOnGL& on = *busy.on;
  GameScreen& s = *on.stage;
  int turns = 0, walking = 0, still = 0;
  for (auto _ : state) {
    if (s.heroIdle()) {
      s.monstersReact();
      ++turns;
    }
    on.frame();
    const int n = walkers(busy.monsters);
    walking += n;
    still += n == 0;
  }
  auto& g = on.window.host().graphics();
  state.counters["monsters"] = double(busy.monsters.size());
  state.counters["heroes"] = double(s.stageBoard->characters.size());
  state.counters["characters"] = busy.characters;
  state.counters["pieces"] = double(s.stageBoard->objects().size());
  state.counters["turns"] = turns;
  state.counters["walking"] = benchmark::Counter(walking, benchmark::Counter::kAvgIterations);
  state.counters["stillFrames"] = still;
  state.counters["drawCalls"] = g.lastFrameStats().drawCalls;
  state.SetLabel("budget 2 ms CPU (a busy stage)");
}
BENCHMARK(BM_BusyStageFrameGL)->Unit(benchmark::kMicrosecond);

// The busy stage above with 100 belts along its top rows, three jars riding
// round three loops of four of them for ever, and eight teleporters whose
// pads take turns holding a jar, so every one of them is lit.
void BM_BusyStageWithBeltsFrameGL(benchmark::State& state) {
  const Busy busy = busyStage(state);
  if (!busy.on) return;
  StageOnGL& on = *busy.on;
  GameScreen& s = *on.stage;
  Board& b = *s.stageBoard;
  // Rows 1 to 5, columns 1 to 20; the first three squares of the top rows
  // turn round on themselves.
  auto loopDir = [](int x, int y) -> std::optional<Dir> {
    if (y > 2 || x > 12 || (x - 1) % 4 > 1) return std::nullopt;
    const bool left = (x - 1) % 4 == 0;
    if (y == 1) return left ? Dir::right : Dir::down;
    return left ? Dir::up : Dir::left;
  };
  for (int y = 1; y <= 5; ++y)
    for (int x = 1; x <= 20; ++x)
      b.addObject(std::make_unique<Walkingfloor>(x, y, loopDir(x, y).value_or(Dir::right)));
  const std::vector<PieceId> belts = b.getObjectsOfType(PieceType::walkingfloor);
  auto beltAt = [&](double x, double y) -> std::optional<PieceId> {
    for (PieceId id : belts)
      if (b.piece(id).x == x && b.piece(id).y == y) return id;
    return std::nullopt;
  };
  for (PieceId id : belts) {
    Piece& p = b.piece(id);
    p.setup({beltAt(p.x, p.y - 1), beltAt(p.x, p.y + 1), beltAt(p.x - 1, p.y), beltAt(p.x + 1, p.y)});
  }
  for (int i = 0; i < 3; ++i) {
    const PieceId jar = b.addObject(std::make_unique<Jar>(1 + 4 * i, 1));
    b.piece(*beltAt(1 + 4 * i, 1)).step(b, jar, std::nullopt);
  }
  for (int i = 0; i < 8; ++i) {
    b.addObject(std::make_unique<TeleporterPad>(2 + 2 * i, 8));
    if (i % 2 == 0) b.addObject(std::make_unique<Jar>(2 + 2 * i, 8));
  }
  for (int i = 0; i < 8; ++i)
    b.piece(b.addObject(std::make_unique<Teleporter>(2 + 2 * i, 7))).setup({});
  teleporter::check(b);
  for (auto _ : state) {
    if (s.heroIdle()) s.monstersReact();
    on.frame();
  }
  int lit = 0, riding = 0;
  for (PieceId id : b.getObjectsOfType(PieceType::teleporter))
    lit += b.as<Teleporter>(id)->on.value_or(false);
  for (PieceId id : b.getObjectsOfType(PieceType::jar))
    riding += b.piece(id).state && b.piece(id).state->name == StateName::sliding;
  state.counters["belts"] = double(belts.size());
  state.counters["riding"] = riding;
  state.counters["lit"] = lit;
  state.counters["pieces"] = double(b.objects().size());
  state.SetLabel("budget 2 ms CPU (a busy stage with belts and teleporters)");
}
BENCHMARK(BM_BusyStageWithBeltsFrameGL)->Unit(benchmark::kMicrosecond);

// The busy stage again, while the screen replays a list (the hero walks
// left and right, refilled as it runs low) and a finger drags the view to
// and fro.
void BM_BusyStagePanAndReplayFrameGL(benchmark::State& state) {
  // The map is larger than the window: its panning tutorial, seen, stays shut.
  Data = SaveData();
  Data.allowSaving = false;
  Data.setFlag(std::string(saveflag::TUTORIAL_PAN), true);
  const Busy busy = busyStage(state);
  if (!busy.on) return;
  StageOnGL& on = *busy.on;
  GameScreen& s = *on.stage;
  // Each word costs a life: with the stage's three the hero would be out of
  // moves after three words and the rest of the run a game over.
  s.nocurse = true;
  auto list = std::make_shared<MoveList>();
  s.options->solution = list;
  s.solution = list;
  const Piece& hero = s.stageBoard->piece(s.controlled);
  s.startPan(hero.x, hero.y);
  int frames = 0, words = 0;
  for (auto _ : state) {
    if (list->size() < 4) {
      for (int i = 0; i < 64; ++i)
        list->push_back(i % 2 ? Move::left : Move::right);
      s.solution = list;
    }
    const size_t before = list->size();
    ++frames;
    s.panBy(frames % 120 < 60 ? 0.05 : -0.05, frames % 2 ? 0.02 : -0.02);
    on.frame();
    words += list->size() < before;
  }
  auto& g = on.window.host().graphics();
  state.counters["words"] = words;
  state.counters["drawCalls"] = g.lastFrameStats().drawCalls;
  state.SetLabel("budget 2 ms CPU (a busy stage, panned and replaying)");
  Data = SaveData();
}
BENCHMARK(BM_BusyStagePanAndReplayFrameGL)->Unit(benchmark::kMicrosecond);

// The checkpoint flag's stage with its tutorial panel forever sliding in
// (restarted before it comes to rest), against the same stage whose panel
// was closed before: the panel's part of a frame, budget 0.1 ms CPU.
void stageWithPanel(benchmark::State& state, bool panel) {
  Data = SaveData();
  Data.allowSaving = false;
  if (!panel) Data.setFlag(saveflag::tutorial(2, 1, 3), true);
  auto gl = bench::settledStage(state, "2-1-3", gameMakers());
  if (!gl) return;
  StageOnGL& on = *gl;
  auto shown = on.stage->tutorialPanels ? on.stage->tutorialPanels->tutorial : nullptr;
  if (panel != bool(shown)) {
    state.SkipWithError("the stage's panel is not as asked");
    return;
  }
  // The panel hides the HUD's controls: hidden in both, only the panel differs.
  on.stage->hud->setControlsVisible(false);
  for (auto _ : state) {
    if (shown && (!shown->motion || shown->motion->t > 0.9)) {
      shown->waitingInput = false;
      shown->motion = Tutorials::Motion{"showing", 0};
    }
    on.frame();
  }
  auto& g = on.window.host().graphics();
  state.counters["drawCalls"] = g.lastFrameStats().drawCalls;
  state.SetLabel(panel ? "panel sliding in: budget +0.1 ms CPU over the stage alone" : "the stage alone");
  Data = SaveData();
}

void BM_PanelSlidingInFrameGL(benchmark::State& state) { stageWithPanel(state, true); }
BENCHMARK(BM_PanelSlidingInFrameGL)->Unit(benchmark::kMicrosecond);

void BM_PanelClosedFrameGL(benchmark::State& state) { stageWithPanel(state, false); }
BENCHMARK(BM_PanelClosedFrameGL)->Unit(benchmark::kMicrosecond);

// The busy room with ten slimes, ten flying eyes and ten gem eaters of the
// game's own, always in the middle of a step: slimes sliding with their
// trails, eyes flying with their shadows, gem eaters hopping or standing
// under their balloons.
const Makers& racesMakers() {
  static const Makers table = [] {
    Makers m = gameMakers();
    m[Slot::monster] = [](const MakeArgs& a) {
      static const char* const RACES[] = {"slime", "fleye", "gemeater"};
      MakeArgs as = a;
      as.name = RACES[(a.x / 4 + a.y) % 3];
      return gameMakers()[Slot::monster](as);
    };
    return m;
  }();
  return table;
}

void BM_RacesStageFrameGL(benchmark::State& state) {
  auto gl = bench::settledStage(state, "3-1-12", racesMakers());
  if (!gl) return;
  StageOnGL& on = *gl;
  GameScreen& s = *on.stage;
  Board& b = *s.stageBoard;
  // Up to ten of each on the free rows below the pieces.
  std::map<std::string, int> count;
  for (PieceId id : b.getObjectsOfType(PieceType::monster))
    ++count[b.as<Monster>(id)->race];
  int x = 3;
  for (const char* race : {"slime", "fleye", "gemeater"})
    for (; count[race] < 10; ++count[race], x += 2) {
      MakeArgs a(b, 2 + x % 20, 13 + 2 * (x / 20));
      a.name = race;
      gameMakers()[Slot::monster](a);
    }
  std::vector<Monster*> monsters;
  for (PieceId id : b.getObjectsOfType(PieceType::monster))
    monsters.push_back(b.as<Monster>(id));
  // Every other gem eater stands still under its balloon, which shows
  // only at rest; the rest hop to and fro.
  std::map<Monster*, int> way;
  int eaters = 0;
  std::map<Monster*, bool> stands;
  for (Monster* m : monsters)
    if (dynamic_cast<GemEater*>(m)) stands[m] = eaters++ % 2 == 0;
  auto keepBusy = [&] {
    for (Monster* m : monsters) {
      auto* eater = dynamic_cast<GemEater*>(m);
      if (eater && !eater->balloon) eater->showBalloon();
      if (m->state->name != StateName::idle || (eater && stands[m])) continue;
      const int dx = (way[m] ^= 1) ? 1 : -1;
      if (auto* slime = dynamic_cast<Slime*>(m))
        slime->walk(dx > 0 ? Dir::right : Dir::left, dx, 0, Continuation{});
      else
        monster::moveto(b, *m, dx, 0);
    }
  };
  for (int i = 0; i < 64; ++i) {
    keepBusy();
    on.frame();
  }
  for (auto _ : state) {
    keepBusy();
    on.frame();
  }
  auto& g = on.window.host().graphics();
  int shadows = 0, trails = 0, balloons = 0;
  for (Monster* m : monsters) {
    if (auto* e = dynamic_cast<Fleye*>(m)) shadows += e->castshadow;
    if (auto* sl = dynamic_cast<Slime*>(m)) trails += bool(sl->trail);
    if (auto* ge = dynamic_cast<GemEater*>(m)) balloons += bool(ge->balloon);
  }
  state.counters["monsters"] = double(monsters.size());
  state.counters["shadows"] = shadows;
  state.counters["trails"] = trails;
  state.counters["balloons"] = balloons;
  state.counters["drawCalls"] = g.lastFrameStats().drawCalls;
  state.SetLabel("budget 2 ms CPU (thirty monsters of three races)");
}
BENCHMARK(BM_RacesStageFrameGL)->Unit(benchmark::kMicrosecond);

} // namespace

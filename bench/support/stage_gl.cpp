/*
 * Brings up the process-wide game on a real GL window, or a stage in a headless driver, for
 * benchmarks to measure. On GL, settledStage goes through stageGL, open, the optional prepare and
 * settle, in that order. A failed step marks the benchmark skipped and yields null, so callers
 * return at once on null. The globals game, Fonts and Timer are shared, so only one StageOnGL may
 * live at a time.
 */
#include "support/stage_gl.h"

#include "fonts.h"
#include "game.h"
#include "graphics.h"
#include "startup.h"
#include "timer.h"

#include <cstdlib>

namespace bench {

StageOnGL::StageOnGL() : window(STAGE_FIXTURE_TREE, W, H) {
  if (!window.opened()) {
    error = "no GL 3.3 core window";
    return;
  }
  auto& p = window.host();
  Timer.clear();
  game = Game{};
  game.construct(W, H);
  makeFonts(p.assets());
  game.graphics = std::make_unique<GraphicsPipeline>(p.graphics(), p.assets(), W, H, game.s);
  game.graphics->resize(W, H, game.s);
  loadStageWorlds();
}

// The global game holds a pipeline built on this window's graphics, so it is emptied here, before
// the window member is destroyed after the body.
StageOnGL::~StageOnGL() {
  stage.reset();
  game = Game{};
  Fonts = {};
  Timer.clear();
}

std::string StageOnGL::open(const char* address, const Makers& makers) {
  // The parse result is dereferenced at once, so the address must be a valid one.
  auto made = GameScreen::create(*StageAddress::parse(address), nullptr, makers);
  if (!made.screen) return made.error->text();
  stage = made.screen;
  game.setScreen(stage, "nothing");
  return "";
}

void StageOnGL::settle() {
  // The cap is 400 frames of 1/64 s, 6.25 s of game time; a longer transition is still running on
  // return.
  for (int i = 0; i < 400 && game.transition; ++i)
    frame();
}

void StageOnGL::frame() {
  // 1/64 is exact in binary, so the step itself carries no rounding.
  game.update(1.0 / 64);
  game.draw();
  window.host().graphics().endFrame();
}

namespace {
bool noDisplay(benchmark::State& state) {
  if (std::getenv("DISPLAY")) return false;
  state.SkipWithError("no display (run under xvfb-run)");
  return true;
}
} // namespace

std::unique_ptr<StageOnGL> stageGL(benchmark::State& state) {
  if (noDisplay(state)) return nullptr;
  auto on = std::make_unique<StageOnGL>();
  if (!on->error.empty()) {
    state.SkipWithError(on->error.c_str());
    return nullptr;
  }
  return on;
}

std::unique_ptr<StageOnGL> settledStage(benchmark::State& state, const char* address, const Makers& makers,
                                        const std::function<void(GameScreen&)>& prepare) {
  auto on = stageGL(state);
  if (!on) return nullptr;
  if (std::string e = on->open(address, makers); !e.empty()) {
    state.SkipWithError(e.c_str());
    return nullptr;
  }
  if (prepare) prepare(*on->stage);
  on->settle();
  return on;
}

std::unique_ptr<support::StageDriver> settledDriver(benchmark::State& state, const char* address,
                                                    const Makers& makers) {
  auto driver = std::make_unique<support::StageDriver>(STAGE_FIXTURE_TREE);
  const std::string error = driver->load(*StageAddress::parse(address), nullptr, makers);
  if (!error.empty() || !driver->settle()) {
    // An empty error here means the load succeeded and settle failed.
    state.SkipWithError(error.empty() ? "the stage did not show" : error.c_str());
    return nullptr;
  }
  return driver;
}

} // namespace bench

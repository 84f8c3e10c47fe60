// The stage benchmarks' common opening: a GL window under the X server, the
// game with its fonts, render pipeline and worlds over the fixture tree, and
// a stage screen on show past its transition; or, headless, the stage
// driver's stage.
#pragma once

#include "boards/makers.h"
#include "screens/gamescreen.h"
#include "support/gl_window.h"
#include "support/stagedriver.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bench {

inline constexpr int W = 1280, H = 720;

// A window, the game and the pipeline over the fixture tree; `error` says
// why there is none. Everything is undone when it goes.
class StageOnGL {
public:
  StageOnGL();
  ~StageOnGL();
  StageOnGL(const StageOnGL&) = delete;
  StageOnGL& operator=(const StageOnGL&) = delete;

  // Builds the stage at `address` and makes it the screen with no
  // transition of its own; its StageError's text, or "".
  std::string open(const char* address, const Makers& makers);
  // Frames until the screen's showing transition is over.
  void settle();
  // One whole frame: the update, both draw passes and the swap.
  void frame();

  std::string error;
  support::OwnGLWindow window;
  std::shared_ptr<GameScreen> stage;
};

// The GL set-up, or none once the benchmark is skipped (no display, no
// window).
std::unique_ptr<StageOnGL> stageGL(benchmark::State& state);
// The stage at `address` on GL, `prepare` run on it before its transition,
// settled; none once the benchmark is skipped with the reason.
std::unique_ptr<StageOnGL> settledStage(benchmark::State& state, const char* address, const Makers& makers,
                                        const std::function<void(GameScreen&)>& prepare = nullptr);
// The same stage headless through the stage driver.
std::unique_ptr<support::StageDriver> settledDriver(benchmark::State& state, const char* address,
                                                    const Makers& makers);

} // namespace bench

// One headless frame of the shell with the first screen and a busy timer
// registry: budget 0.1 ms of CPU and no allocation in a steady frame.
#include "alloc_count.h"
#include "fonts.h"
#include "game.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/recording_graphics.h"
#include "screens/startscreen.h"
#include "support/plainpipeline.h"
#include "timer.h"

#include <benchmark/benchmark.h>

#include <string>

static void BM_ShellFrame(benchmark::State& state) {
  platform::headless::HeadlessPlatform headless{platform::AssetTree(QUORVATH_SOURCE_DIR),
                                                platform::SaveFolder("")};
  auto graphics = std::make_shared<platform::headless::RecordingGraphics>();
  headless.installGraphics(graphics);
  platform::set(&headless);
  makeFonts(headless.assets());
  game = Game{};
  game.construct(1280, 720);
  game.graphics = std::make_unique<PlainPipeline>();
  game.resize(1280, 720);
  game.setScreen(StartScreen::make(), "nothing");
  Timer.clear();
  for (int i = 0; i < 200; ++i)
    Timer.add("pending" + std::to_string(i), 1e9, [] {});

  const auto frame = [&] {
    game.update(1.0 / 60);
    game.draw();
    graphics->endFrame();
    graphics->forget();
  };
  for (auto _ : state)
    frame();
  alloccount::count(state, frame);
  state.SetLabel("budget 0.1 ms CPU, 0 allocations");
  Timer.clear();
  game = Game{};
  platform::set(nullptr);
}
BENCHMARK(BM_ShellFrame);

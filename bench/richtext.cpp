// A 300-letter page of rich text on the headless back end, as an intro or
// credit page is used. Budgets: newText and arrange under 0.1 ms; update and
// draw mid-reveal under 0.1 ms a frame (each letter one glyph draw).
#include "lib/richtext.h"
#include "fonts.h"
#include "game.h"
#include "platform/files.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/recording_graphics.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

struct Scene {
  platform::headless::HeadlessPlatform host{platform::AssetTree(QUORVATH_SOURCE_DIR),
                                            platform::SaveFolder("")};
  std::shared_ptr<platform::headless::RecordingGraphics> gfx =
      std::make_shared<platform::headless::RecordingGraphics>(800, 720);
  std::string page;

  Scene() {
    host.installGraphics(gfx);
    platform::set(&host);
    makeFonts(host.assets());
    // Every effect, newlines and spaces to wrap at: 300 letters.
    const std::string words[] = {"_tower_ ", "#scurse#s ", "#fgems#f ", "$mirror$ ",  "#rlight#r ",
                                 "*wrong* ", "#bblink#b ", "#jbold#j ", "#wwhite#w\n"};
    size_t letters = 0;
    for (size_t i = 0; letters < 300; ++i) {
      const std::string& w = words[i % 9];
      page += w;
      letters += richtext::newText(w)->letters.size();
    }
    while (richtext::newText(page)->letters.size() > 300)
      page.pop_back();
  }
  ~Scene() { platform::set(nullptr); }
};

void BM_NewTextAndArrangeOfAPage(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    auto t = richtext::newText(scene.page);
    t->width = 120;
    t->spacing.y = 12;
    t->arrange();
    benchmark::DoNotOptimize(t->lines);
  }
  state.SetLabel("budget 0.1 ms CPU");
}
BENCHMARK(BM_NewTextAndArrangeOfAPage)->Unit(benchmark::kMicrosecond);

void BM_UpdateAndDrawOfAPageMidReveal(benchmark::State& state) {
  Scene scene;
  auto t = richtext::newText(scene.page);
  t->width = 120;
  t->arrange();
  // A very slow reveal stays mid-page however long the benchmark runs.
  t->addEffect(richtext::newEffect("scroll", 150, 0.001));
  for (auto _ : state) {
    t->update(1.0 / 60);
    t->draw();
    scene.gfx->endFrame();
    scene.gfx->forget();
  }
  state.SetLabel("budget 0.1 ms CPU");
}
BENCHMARK(BM_UpdateAndDrawOfAPageMidReveal)->Unit(benchmark::kMicrosecond);

} // namespace

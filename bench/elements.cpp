// The element tree with 1,000 mixed widgets on the headless back end.
// Budgets: update and draw of the whole tree under 0.5 ms a frame; setPos on
// the root (every widget follows) under 0.1 ms. Labels size themselves only
// when their text, font or scale change, never per frame. An eight-entry menu
// unfolding and folding (update, layout, draw) under 0.05 ms a frame.
#include "element.h"
#include "elements/image.h"
#include "elements/label.h"
#include "elements/line.h"
#include "elements/marqueelabel.h"
#include "elements/menu.h"
#include "elements/pattern.h"
#include "elements/rectangle.h"
#include "elements/sprite.h"
#include "fonts.h"
#include "game.h"
#include "platform/files.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/recording_graphics.h"
#include "support/gl_window.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The shipped assets on the recording back end at scale 5.
struct Host {
  platform::headless::HeadlessPlatform host{platform::AssetTree(QUORVATH_SOURCE_DIR),
                                            platform::SaveFolder("")};
  std::shared_ptr<platform::headless::RecordingGraphics> gfx =
      std::make_shared<platform::headless::RecordingGraphics>(800, 720);
  ElementPtr root = std::make_shared<Element>();

  Host() {
    host.installGraphics(gfx);
    platform::set(&host);
    game.s = 5;
    makeFonts(host.assets());
  }
  ~Host() { platform::set(nullptr); }
};

// Ten groups of a hundred: labels, marquees, images, patterns, sprites,
// rectangles and lines.
void addThousandWidgets(Element& root) {
  {
    for (int g = 0; g < 10; ++g) {
      auto group = std::make_shared<Element>();
      root.add(group);
      group->setPos(g * 16, g * 8);
      for (int i = 0; i < 20; ++i) {
        std::optional<double> wrap;
        if (i % 2) wrap = 60;
        auto l = std::make_shared<Label>("Stage " + std::to_string(i) + " of the tower", wrap);
        group->add(l);
        l->setPos(i * 5, i * 7);
      }
      for (int i = 0; i < 10; ++i)
        group->add(std::make_shared<MarqueeLabel>("a viewer whose name is far too long", 40.0));
      for (int i = 0; i < 20; ++i) {
        auto im = std::make_shared<Image>("assets/sprites/panel.png");
        group->add(im);
        im->setPos(i * 9, 30);
      }
      for (int i = 0; i < 10; ++i)
        group->add(std::make_shared<Pattern>("assets/sprites/panel.png", 5));
      for (int i = 0; i < 20; ++i) {
        auto sp = std::make_shared<Sprite>("panel", 4, 4);
        sp->add("spin", 1, "1-2", 0.1);
        sp->play("spin");
        group->add(sp);
      }
      for (int i = 0; i < 10; ++i)
        group->add(std::make_shared<Rectangle>(40, 20, Color{0.5, 0.5, 0.5, 1}));
      for (int i = 0; i < 10; ++i)
        group->add(std::make_shared<Line>(30, 10));
    }
    root.setScale(5);
  }
}

struct Scene : Host {
  Scene() { addThousandWidgets(*root); }
};

// The same widgets on the GL back end in a real window.
struct GLScene {
  platform::gl::SdlPlatform* gl = support::sharedGLWindow(800, 720, QUORVATH_BINARY_DIR "/gl-bench-save");
  ElementPtr root = std::make_shared<Element>();
  GLScene() {
    if (!gl || !gl->hasGraphics()) {
      gl = nullptr;
      return;
    }
    platform::set(gl);
    game.s = 5;
    makeFonts(gl->assets());
    addThousandWidgets(*root);
  }
};

void BM_UpdateAndDraw1000Widgets(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    scene.root->update(1.0 / 60);
    scene.root->draw();
    scene.gfx->endFrame();
    scene.gfx->forget();
  }
  state.SetLabel("budget 0.5 ms CPU");
}
BENCHMARK(BM_UpdateAndDraw1000Widgets)->Unit(benchmark::kMicrosecond);

// The same frame on GL: updating, drawing and every draw call it makes, up
// to the frame's end; the frame is then presented untimed.
void BM_UpdateAndDraw1000WidgetsOnGL(benchmark::State& state) {
  GLScene scene;
  if (!scene.gl) {
    state.SkipWithError("no GL window (DISPLAY unset or no GL 3.3 core)");
    return;
  }
  auto& g = scene.gl->graphics();
  scene.gl->present();
  platform::gfx::FrameStats stats;
  for (auto _ : state) {
    scene.root->update(1.0 / 60);
    scene.root->draw();
    g.endFrame();
    state.PauseTiming();
    stats = g.lastFrameStats();
    scene.gl->present();
    state.ResumeTiming();
  }
  state.counters["drawCalls"] = stats.drawCalls;
  state.SetLabel("budget 0.5 ms CPU, 10 draw calls");
}
BENCHMARK(BM_UpdateAndDraw1000WidgetsOnGL)->Unit(benchmark::kMicrosecond);

void BM_SetPosOnTheRootOf1000Widgets(benchmark::State& state) {
  Scene scene;
  double x = 0;
  for (auto _ : state) {
    scene.root->setPos(x, 0);
    x = x > 100 ? 0 : x + 1;
    benchmark::DoNotOptimize(scene.root->elements.back()->x);
  }
  state.SetLabel("budget 0.1 ms CPU");
}
BENCHMARK(BM_SetPosOnTheRootOf1000Widgets)->Unit(benchmark::kMicrosecond);

void BM_EightEntryMenuUnfoldingAndFolding(benchmark::State& state) {
  Host scene;
  std::vector<Menu::Entry> entries;
  for (int i = 1; i <= 8; ++i)
    entries.push_back({.text = "Floor " + std::to_string(i)});
  auto menu = std::make_shared<Menu>(std::move(entries));
  scene.root->add(menu);
  scene.root->setScale(5);
  menu->setPos(20, 20);
  bool opening = true;
  for (auto _ : state) {
    if (!menu->state) {
      menu->show(opening);
      opening = !opening;
    }
    scene.root->update(1.0 / 64);
    scene.root->draw();
    scene.gfx->endFrame();
    scene.gfx->forget();
  }
  state.SetLabel("budget 0.05 ms CPU");
}
BENCHMARK(BM_EightEntryMenuUnfoldingAndFolding)->Unit(benchmark::kMicrosecond);

} // namespace

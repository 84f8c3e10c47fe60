// The conversation box revealing a 150-letter line with bold and blinking
// letters: its update and draw a frame, on the recorder (budget) and on GL
// under the X server (reported).
#include "fonts.h"
#include "game.h"
#include "graphics.h"
#include "guis/gamegui.h"
#include "locale.h"
#include "platform/files.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/recording_graphics.h"
#include "support/gl_window.h"
#include "support/quiet_host.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace {

constexpr int W = 1280, H = 720, S = 5;

// 150 letters: two bold names and a blinking warning.
const std::string LINE =
    "So you climbed all the way up here, _little one_. Mind the #bslime on the stairs#b, "
    "and tell _the keeper_ that the gems are counted twice, every single night.";

// Runs the timed loop for both benchmarks. The caller owns g and assets and passes its own way to
// end a frame, so the recorder can also drop what it recorded.
void boxFrames(benchmark::State& state, platform::gfx::Graphics& g, const platform::AssetTree& assets,
               const std::function<void()>& endFrame) {
  game = Game{};
  game.s = S;
  game.graphics = std::make_unique<GraphicsPipeline>(g, assets, W, H, S);
  makeFonts(assets);
  localization::StringTable en;
  en.conversations["bench"] = localization::ConversationLines{LINE};
  // One table fills all three places, so the line is found whichever of them is consulted.
  Locale = LocaleTables(en, en, en);
  auto host = std::make_shared<QuietHost>();
  auto hud = GameGui::make({}, host);
  hud->setScale(S);
  hud->resize(W, H);
  const Conversation cursor("bench");
  hud->setConversation(cursor);
  // This reference points into the HUD and must not be used after hud.reset() below.
  auto& box = *hud->box;
  for (auto _ : state) {
    // A new reveal whenever the line is out.
    if (!std::get<gamegui::InConversation>(hud->state).conversationShowing) hud->setConversation(cursor);
    // Only the box is stepped and drawn, so the rest of the HUD stays out of the timing. The fixed
    // step of a sixtieth of a second keeps the reveal's pace independent of the machine's speed.
    box.update(1.0 / 60);
    box.draw();
    endFrame();
  }
  state.counters["letters"] = double(box.text->letters.size());
  // Taken from the last frame ended, not a mean over the run, so it reflects how far the reveal
  // had got by then.
  state.counters["drawCalls"] = g.lastFrameStats().drawCalls;
  // The HUD goes first, then the globals it was built with, all while the caller's graphics and
  // assets are still alive.
  hud.reset();
  Locale = LocaleTables();
  Fonts = {};
  game = Game{};
}

void BM_ConversationBoxRecorded(benchmark::State& state) {
  platform::headless::HeadlessPlatform host{platform::AssetTree(QUORVATH_SOURCE_DIR),
                                            platform::SaveFolder("")};
  auto rec = std::make_shared<platform::headless::RecordingGraphics>(W, H);
  host.installGraphics(rec);
  platform::set(&host);
  // Without forget the recorded draws would pile up from one iteration to the next.
  boxFrames(state, *rec, host.assets(), [&] {
    rec->endFrame();
    rec->forget();
  });
  state.SetLabel("budget 0.15 ms CPU");
  // The host is a local, so the global pointer to it is cleared before it is destroyed.
  platform::set(nullptr);
}
BENCHMARK(BM_ConversationBoxRecorded)->Unit(benchmark::kMicrosecond);

void BM_ConversationBoxGL(benchmark::State& state) {
  auto* p = support::sharedGLWindow(W, H, QUORVATH_BINARY_DIR "/gl-bench-save");
  if (!p || !p->hasGraphics()) {
    state.SkipWithError("no GL window (DISPLAY unset or no GL 3.3 core)");
    return;
  }
  auto& g = p->graphics();
  boxFrames(state, g, p->assets(), [&] { g.endFrame(); });
  state.SetLabel("no budget: reported");
}
BENCHMARK(BM_ConversationBoxGL)->Unit(benchmark::kMicrosecond);

} // namespace

// The drawing layer: submitting a frame of sprites through the GL batcher,
// and wrapping and laying out a label's text.
#include "platform/gfx.h"
#include "platform/files.h"
#include "support/gl_window.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace platform::gfx;

// The GL back end in a real window (under Xvfb in CI), or none.
Graphics* glGraphics() {
  auto* p = support::sharedGLWindow(640, 480, QUORVATH_BINARY_DIR "/gl-bench-save");
  return p && p->hasGraphics() ? &p->graphics() : nullptr;
}

// 10,000 quads of one 16 by 16 sprite sheet, each with its own frame,
// position and colour.
void drawTenThousand(Graphics& g, const Image& sheet) {
  for (int i = 0; i < 10000; ++i) {
    g.setColor(float(i % 255), 200, 255, 255);
    const Quad q{float(i % 4 * 16), float(i / 4 % 4 * 16), 16, 16};
    g.draw(sheet, q, float(i * 7 % 620), float(i * 13 % 460), 0, 2, 2);
  }
}

std::shared_ptr<const Image> sheet64() {
  return Image::fromPixels(64, 64, std::vector<Rgba8>(64 * 64, Rgba8{170, 170, 170, 255}));
}

// Ten thousand quads a frame. With timeFlush false only building the batch
// is timed: every draw call transformed and appended; the flush (upload and
// draw call) runs the vertex stage on this thread with software GL, which is
// the GPU's work. With timeFlush true the whole frame is timed: building, the
// upload and the one draw call, without waiting for the picture (no readback,
// no swap).
void tenThousandQuads(benchmark::State& state, bool timeFlush) {
  Graphics* g = glGraphics();
  if (!g) {
    state.SkipWithError("no GL window (DISPLAY unset or no GL 3.3 core)");
    return;
  }
  auto sheet = sheet64();
  g->endFrame();
  for (auto _ : state) {
    drawTenThousand(*g, *sheet);
    if (!timeFlush) state.PauseTiming();
    g->endFrame();
    if (!timeFlush) state.ResumeTiming();
  }
  state.counters["drawCalls"] = g->lastFrameStats().drawCalls;
  state.counters["quads"] = g->lastFrameStats().quads;
}

void BM_TenThousandQuadsBuild(benchmark::State& state) { tenThousandQuads(state, false); }
BENCHMARK(BM_TenThousandQuadsBuild)->Unit(benchmark::kMillisecond);

void BM_TenThousandQuadsFrame(benchmark::State& state) { tenThousandQuads(state, true); }
BENCHMARK(BM_TenThousandQuadsFrame)->Unit(benchmark::kMillisecond);

std::string text300() {
  std::string t;
  const char* words[] = {"the", "tower", "keeps", "its", "jars", "and", "levers", "under", "a", "curse"};
  for (int i = 0; t.size() < 300; ++i) {
    t += words[i % 10];
    t += ' ';
  }
  t.resize(300);
  return t;
}

// A label of 300 characters: wrapped at 120 and laid out, as it is each
// frame it is drawn.
void BM_WrapAndLayout300(benchmark::State& state) {
  platform::AssetTree assets(QUORVATH_SOURCE_DIR);
  auto font = Font::load(assets, "assets/fonts/quorvath.bdf");
  if (!font.ok()) {
    state.SkipWithError(font.error.c_str());
    return;
  }
  const std::string text = text300();
  std::vector<GlyphPlacement> glyphs;
  for (auto _ : state) {
    glyphs.clear();
    const WrappedText w = font.value->wrap(text, 120);
    benchmark::DoNotOptimize(w.width);
    font.value->layout(text, 120.f, Align::Center, glyphs);
    benchmark::DoNotOptimize(glyphs.data());
  }
}
BENCHMARK(BM_WrapAndLayout300)->Unit(benchmark::kMicrosecond);

} // namespace

// The drawing layer: submitting a frame of sprites through the GL batcher,
// and wrapping and laying out a label's text.
#include "platform/gfx.h"
#include "platform/files.h"
#include "support/gl_window.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace platform::gfx;

// The GL back end in a real window (under Xvfb in CI), or none.
platform::gl::SdlPlatform* glPlatform() {
  auto* p = support::sharedGLWindow(640, 480, QUORVATH_BINARY_DIR "/gl-bench-save");
  return p && p->hasGraphics() ? p : nullptr;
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

// The vertex bytes of ten thousand quads: four corners of position, texture
// coordinate and colour each.
constexpr size_t QUAD_BYTES = 10000 * 4 * 8 * sizeof(float);

// This thread's CPU time: a busy machine's other work does not count.
double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Seconds a plain copy of the frame's vertex bytes takes, the floor of any
// batch build.
double memcpySeconds(int64_t copies) {
  std::vector<char> from(QUAD_BYTES, 1), to(QUAD_BYTES);
  const double start = threadSeconds();
  for (int64_t i = 0; i < copies; ++i) {
    std::memcpy(to.data(), from.data(), QUAD_BYTES);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  return (threadSeconds() - start) / double(copies);
}

// Ten thousand quads a frame. With timeFlush false only building the batch
// is timed: every draw call transformed and appended, and the counter
// vsMemcpy gives that time over a copy of the same bytes measured in the
// same run (budget 5). With timeFlush true the flush is timed too: the
// upload and the one draw call as the driver takes them on this thread.
// Either way the frame is then presented untimed, so the driver draws it
// and frees what it queued.
void tenThousandQuads(benchmark::State& state, bool timeFlush) {
  auto* p = glPlatform();
  if (!p) {
    state.SkipWithError("no GL window (DISPLAY unset or no GL 3.3 core)");
    return;
  }
  Graphics* g = &p->graphics();
  auto sheet = sheet64();
  p->present();
  double built = 0;
  FrameStats stats;
  for (auto _ : state) {
    const double start = threadSeconds();
    drawTenThousand(*g, *sheet);
    if (!timeFlush) {
      built += threadSeconds() - start;
      state.PauseTiming();
    }
    g->endFrame();
    if (timeFlush) state.PauseTiming();
    stats = g->lastFrameStats();
    p->present();
    state.ResumeTiming();
  }
  state.counters["drawCalls"] = stats.drawCalls;
  state.counters["quads"] = stats.quads;
  if (!timeFlush && state.iterations() > 0) {
    state.counters["vsMemcpy"] = built / double(state.iterations()) / memcpySeconds(state.iterations());
    state.SetLabel("budget 5x memcpy");
  } else {
    state.SetLabel("budget 8 ms CPU");
  }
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
  state.SetLabel("budget 20 us");
}
BENCHMARK(BM_WrapAndLayout300)->Unit(benchmark::kMicrosecond);

} // namespace

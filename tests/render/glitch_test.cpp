// Glitch bursts: when they come, how long they last, what the screen hears.
#include "glitch.h"
#include "random.h"
#include "shell_fixture.h"

#include <gtest/gtest.h>

namespace {

class GlitchScreen : public RecordingScreen {
public:
  using RecordingScreen::RecordingScreen;
  void onGlitch(double m) override { heard.push_back(m); }
  bool hasOnGlitch() const override { return withHook; }
  std::vector<double> heard;
  bool withHook = true;
};

struct Burst {
  double start = 0, end = -1;
  double m = 0;
};

// Runs the effect for the given seconds at a small dt, noting each burst by
// the glitch values the pipeline receives.
std::vector<Burst> run(Glitch& glitch, RecordingPipeline& pipe, double seconds, double dt) {
  std::vector<Burst> bursts;
  size_t seen = 0;
  double clock = 0;
  for (int i = 0; clock < seconds; ++i) {
    clock = (i + 1) * dt;
    glitch.update(dt);
    for (; seen < pipe.glitches.size(); ++seen) {
      // A strength starts a burst, the 0 after it ends it.
      const double v = pipe.glitches[seen];
      if (seen % 2 == 0)
        bursts.push_back({clock, -1, v});
      else
        bursts.back().end = clock;
    }
  }
  return bursts;
}

TEST(Glitch, BurstsComeAndGoWithinTheirTimes) {
  constexpr double dt = 1.0 / 1000;
  for (uint64_t seed : {1u, 2u, 3u, 42u, 1234u}) {
    resetShell();
    ShellLog log;
    auto pipe = std::make_unique<RecordingPipeline>(&log);
    auto* recorder = pipe.get();
    game.graphics = std::move(pipe);
    auto screen = std::make_shared<GlitchScreen>(&log, "floor");
    game.screen = screen;
    Random random(seed);
    Glitch glitch(1, random);
    const auto bursts = run(glitch, *recorder, 60, dt);
    ASSERT_GT(bursts.size(), 10u);
    EXPECT_GE(bursts[0].start, 1.0);
    EXPECT_LE(bursts[0].start, 3.0 + dt);
    for (size_t i = 0; i < bursts.size(); ++i) {
      const Burst& b = bursts[i];
      EXPECT_GE(b.m, 0);
      EXPECT_LT(b.m, 0.75);
      if (b.end < 0) continue; // the last one may still run
      EXPECT_GE(b.end - b.start, 0.15 - dt) << i;
      EXPECT_LE(b.end - b.start, 0.6 + 2 * dt) << i;
      if (i + 1 < bursts.size()) {
        EXPECT_GE(bursts[i + 1].start - b.end, 1.0 - dt) << i;
        EXPECT_LT(bursts[i + 1].start - b.end, 3.0 + dt) << i;
      }
    }
    // Cleared after each burst: strengths and zeros alternate.
    for (size_t i = 0; i < recorder->glitches.size(); ++i)
      EXPECT_EQ(recorder->glitches[i] == 0, i % 2 == 1) << i;
    ASSERT_EQ(screen->heard.size(), bursts.size());
    for (size_t i = 0; i < bursts.size(); ++i)
      EXPECT_EQ(screen->heard[i], bursts[i].m);
  }
  resetShell();
}

TEST(Glitch, AScreenWithoutTheHookIsSkippedAndStopClearsABurst) {
  resetShell();
  ShellLog log;
  auto pipe = std::make_unique<RecordingPipeline>(&log);
  auto* recorder = pipe.get();
  game.graphics = std::move(pipe);
  auto screen = std::make_shared<GlitchScreen>(&log, "floor");
  screen->withHook = false;
  game.screen = screen;
  Random random(5);
  Glitch glitch(1, random);
  while (recorder->glitches.empty())
    glitch.update(0.01);
  EXPECT_TRUE(screen->heard.empty());
  EXPECT_TRUE(glitch.hasToClear);
  glitch.stop();
  EXPECT_EQ(recorder->glitches.back(), 0);
  EXPECT_FALSE(glitch.hasToClear);
  // Nothing more to clear when the burst's time runs out.
  for (int i = 0; i < 50; ++i)
    glitch.update(0.01);
  EXPECT_EQ(recorder->glitches.size(), 2u);

  // With no screen at all a burst still goes to the pipeline.
  game.screen.reset();
  Glitch bare(1, random);
  for (int i = 0; i < 400; ++i)
    bare.update(0.01);
  EXPECT_GT(recorder->glitches.size(), 2u);
  resetShell();
}

TEST(Glitch, TheHookMaySwitchScreensAndTheScreenItCalledStaysAlive) {
  resetShell();
  ShellLog log;
  game.graphics = std::make_unique<RecordingPipeline>(&log);
  struct Leaving : GlitchScreen {
    using GlitchScreen::GlitchScreen;
    void onGlitch(double m) override {
      game.screen.reset(); // drops the only other reference
      heard.push_back(m);
    }
  };
  std::weak_ptr<GlitchScreen> watch;
  {
    auto s = std::make_shared<Leaving>(&log, "leaving");
    watch = s;
    game.screen = s;
  }
  Random random(8);
  Glitch glitch(1, random);
  for (int i = 0; i < 400 && game.screen; ++i)
    glitch.update(0.01);
  EXPECT_EQ(game.screen, nullptr);
  EXPECT_TRUE(watch.expired());
  resetShell();
}

} // namespace

#include "timer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Timers {
  TimerRegistry timers;
  std::vector<std::string> fired;
  std::function<void()> record(const std::string& what) {
    return [this, what] { fired.push_back(what); };
  }
};

struct TimerFixture : ::testing::Test, Timers {};

TEST_F(TimerFixture, FiresOnceWhenElapsedTimeReachesItsLength) {
  timers.add("a", 0.25, record("a"));
  timers.update(0.125);
  EXPECT_TRUE(fired.empty());
  timers.update(0.125);
  EXPECT_EQ(fired, std::vector<std::string>{"a"});
  timers.update(1);
  EXPECT_EQ(fired.size(), 1u);
  EXPECT_EQ(timers.size(), 0u);
}

TEST_F(TimerFixture, ReplacementAndRemoval) {
  struct Case {
    const char* what;
    std::function<void(Timers&)> setup;
    std::vector<std::string> expected;
  };
  std::vector<Case> cases{
      {"same name replaces; the first never fires",
       [](Timers& f) {
         f.timers.add("t", 0.125, f.record("first"));
         f.timers.add("t", 0.125, f.record("second"));
       },
       {"second"}},
      {"remove by the old record removes the newer timer",
       [](Timers& f) {
         auto old = f.timers.add("t", 0.125, f.record("old"));
         f.timers.add("t", 0.125, f.record("new"));
         f.timers.remove(old);
       },
       {}},
      {"a cleared ondone runs out silently",
       [](Timers& f) { f.timers.add("t", 0.125, f.record("x"))->ondone = nullptr; },
       {}},
      {"a zero-second timer fires at the next pass",
       [](Timers& f) { f.timers.add("t", 0, f.record("zero")); },
       {"zero"}},
      {"removing an absent name does nothing",
       [](Timers& f) {
         f.timers.add("t", 0.125, f.record("kept"));
         f.timers.remove("nobody");
       },
       {"kept"}},
      {"timers due together fire in registration order",
       [](Timers& f) {
         f.timers.add("zz", 0.125, f.record("zz"));
         f.timers.add("aa", 0.125, f.record("aa"));
         f.timers.add("mm", 0.0625, f.record("mm"));
       },
       {"zz", "aa", "mm"}},
  };
  for (auto& c : cases) {
    Timers f;
    c.setup(f);
    f.timers.update(0.125);
    EXPECT_EQ(f.fired, c.expected) << c.what;
  }
}

TEST_F(TimerFixture, ChangesDuringAPass) {
  // Made in a callback: waits for the next frame even with 0 s.
  timers.add("maker", 0.125, [this] { timers.add("made", 0, record("made")); });
  // Removed mid-pass by an earlier timer: never fires.
  timers.add("killer", 0.125, [this] { timers.remove("victim"); });
  timers.add("victim", 0.125, record("victim"));
  timers.update(0.125);
  EXPECT_TRUE(fired.empty());
  timers.update(0.0625);
  EXPECT_EQ(fired, std::vector<std::string>{"made"});
}

TEST_F(TimerFixture, ATimerThatRegistersItselfAgainSurvives) {
  int count = 0;
  std::function<void()> again;
  again = [&] {
    ++count;
    if (count < 3) timers.add("loop", 0.125, again);
  };
  timers.add("loop", 0.125, again);
  for (int i = 0; i < 5; ++i)
    timers.update(0.125);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(timers.size(), 0u);
}

// Timers wait in the order they run out, yet each fires on its own frame:
// a length of a whole number of frames on exactly that frame, however long
// the clock has run, and a long timer registered first does not hold back
// a short one.
TEST_F(TimerFixture, EachTimerFiresOnTheFrameItRunsOut) {
  constexpr double DT = 1.0 / 60;
  for (int warmup : {0, 7, 100000}) {
    Timers f;
    for (int i = 0; i < warmup; ++i)
      f.timers.update(DT);
    std::vector<std::pair<int, int>> firedAt; // frames, frame fired
    int frame = 0;
    for (int frames : {600, 30, 1, 60, 45})
      f.timers.add("t" + std::to_string(frames), frames * DT,
                   [&, frames] { firedAt.emplace_back(frames, frame); });
    for (frame = 1; frame <= 600; ++frame)
      f.timers.update(DT);
    const std::vector<std::pair<int, int>> want{{1, 1}, {30, 30}, {45, 45}, {60, 60}, {600, 600}};
    EXPECT_EQ(firedAt, want) << "after " << warmup << " frames";
    EXPECT_EQ(f.timers.size(), 0u);
  }
}

TEST(BindWeak, RunsOnlyWhileTheObjectLives) {
  int hits = 0;
  auto obj = std::make_shared<int>(7);
  auto action = bindWeak(obj, [&](int& v) { hits += v; });
  action();
  obj.reset();
  action();
  EXPECT_EQ(hits, 7);
}

} // namespace

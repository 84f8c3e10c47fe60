#include "lib/anim.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using anim::Animation;
using anim::Columns;
using anim::Grid;
using anim::Rect;

// A sheet of 4 by 2 frames of 16 by 16.
const Grid sheet(16, 16, 64, 32);

std::vector<int> columnsOf(const anim::Frames& frames) {
  std::vector<int> out;
  for (const auto& f : frames)
    out.push_back(f.x / 16 + 1);
  return out;
}

TEST(AnimGrid, CountsColumnsAndRows) {
  EXPECT_EQ(sheet.columns, 4);
  EXPECT_EQ(sheet.rows, 2);
  const Grid odd(16, 16, 40, 20); // leftover texels make no frame
  EXPECT_EQ(odd.columns, 2);
  EXPECT_EQ(odd.rows, 1);
}

struct SpecCase {
  Columns cols;
  int row;
  std::vector<int> want;
};

TEST(AnimGrid, SelectsFramesBySpec) {
  const SpecCase cases[] = {
      {3, 1, {3}},
      {"2", 2, {2}},
      {"1-4", 1, {1, 2, 3, 4}},
      {"4-1", 1, {4, 3, 2, 1}},
      {"2-2", 1, {2}},
      {{"1-2", 4, "3-2"}, 2, {1, 2, 4, 3, 2}},
  };
  for (const auto& c : cases) {
    auto frames = sheet.frames(c.cols, c.row);
    EXPECT_EQ(columnsOf(frames), c.want) << c.cols.describe();
    for (const auto& f : frames) {
      EXPECT_EQ(f.y, (c.row - 1) * 16);
      EXPECT_EQ(f.w, 16);
      EXPECT_EQ(f.h, 16);
    }
  }
  auto joined = sheet.frames("1-2", 1) + sheet.frames(4, 2);
  ASSERT_EQ(joined.size(), 3u);
  EXPECT_EQ(joined[2], (Rect{48, 16, 16, 16}));
}

TEST(AnimGrid, BadSpecsThrowNamingTheSpec) {
  const std::pair<Columns, int> bad[] = {
      {5, 1},    {0, 1},       {"1-5", 1},   {"", 1}, {"a", 1}, {"1-", 1},
      {"-2", 1}, {"1-2-3", 1}, {"1 - 2", 1}, {1, 3},  {1, 0},
  };
  for (const auto& [cols, row] : bad) {
    try {
      sheet.frames(cols, row);
      ADD_FAILURE() << "accepted " << cols.describe() << " row " << row;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(cols.describe()), std::string::npos) << e.what();
    }
  }
}

// Durations of 0.125 add exactly in binary, so frame boundaries do not flicker.
TEST(AnimClock, FramesFollowTheClock) {
  struct Step {
    double dt;
    int frame;
    int wraps;
  };
  Animation fwd(sheet.frames("1-4", 1), 0.125);
  const Step steps[] = {{0, 1, 0}, {0.125, 2, 0}, {0.0625, 2, 0}, {0.0625, 3, 0}, {0.25, 1, 1}};
  for (const auto& s : steps) {
    EXPECT_EQ(fwd.update(s.dt), s.wraps);
    EXPECT_EQ(fwd.position(), s.frame) << "at " << fwd.timer();
  }
  Animation back(sheet.frames("4-1", 1), 0.125);
  back.update(0.125);
  EXPECT_EQ(back.position(), 2);
  EXPECT_EQ(back.currentFrame().x, 48 - 16); // the sheet's third column
}

TEST(AnimClock, AtTenthOfSecondFourFramesTakeFourTenths) {
  Animation a(sheet.frames("1-4", 1), 0.1);
  EXPECT_DOUBLE_EQ(a.totalDuration(), 0.4);
  a.update(0.05);
  EXPECT_EQ(a.position(), 1);
  a.update(0.1);
  EXPECT_EQ(a.position(), 2);
  a.update(0.2);
  EXPECT_EQ(a.position(), 4);
}

TEST(AnimClock, ListDurationsAndWrongLengthThrows) {
  Animation a(sheet.frames("1-3", 1), std::vector<double>{0.5, 0.25, 0.25});
  a.update(0.375);
  EXPECT_EQ(a.position(), 1);
  a.update(0.125);
  EXPECT_EQ(a.position(), 2);
  a.update(0.25);
  EXPECT_EQ(a.position(), 3);
  EXPECT_THROW(Animation(sheet.frames("1-3", 1), std::vector<double>{0.5, 0.25}), std::invalid_argument);
  EXPECT_THROW(Animation(sheet.frames("1-2", 1), std::vector<double>{0.5, 0.25, 0.1}), std::invalid_argument);
}

TEST(AnimClock, OneUpdateCrossesFramesAndWrapsMoreThanOnce) {
  Animation a(sheet.frames("1-4", 1), 0.25); // one lap is 1 s
  a.update(0.25);
  EXPECT_EQ(a.update(2.5), 2); // from frame 2 through two laps to frame 3 of the third
  EXPECT_EQ(a.position(), 4);
  EXPECT_DOUBLE_EQ(a.timer(), 0.75);
}

TEST(AnimClock, GotoFramePutsTheClockAtTheFrameStart) {
  Animation a(sheet.frames("1-4", 1), std::vector<double>{0.25, 0.5, 0.25, 0.25});
  a.update(0.125);
  a.gotoFrame(3);
  EXPECT_EQ(a.position(), 3);
  EXPECT_DOUBLE_EQ(a.timer(), 0.75);
  a.update(0.125);
  EXPECT_EQ(a.position(), 3);
  a.update(0.125);
  EXPECT_EQ(a.position(), 4);
}

TEST(AnimClock, PauseAtEndShowsLastFrameThenResumeWraps) {
  Animation a(sheet.frames("1-4", 1), 0.25);
  a.update(0.25);
  a.pauseAtEnd();
  EXPECT_TRUE(a.paused());
  EXPECT_EQ(a.position(), 4);
  EXPECT_EQ(a.update(5), 0);
  EXPECT_EQ(a.position(), 4);
  a.resume();
  EXPECT_EQ(a.update(0.125), 1);
  EXPECT_EQ(a.position(), 1);

  a.pause();
  a.update(0.5);
  EXPECT_EQ(a.position(), 1);
}

TEST(AnimClock, PlayOnceStopsOnTheLastFrame) {
  Animation a(sheet.frames("1-4", 1), 0.25);
  a.playOnce = true;
  EXPECT_EQ(a.update(0.75), 0);
  EXPECT_EQ(a.position(), 4);
  EXPECT_EQ(a.update(0.5), 1);
  EXPECT_TRUE(a.paused());
  EXPECT_EQ(a.position(), 4);
}

TEST(AnimClock, FlipsLeaveTheRectangles) {
  Animation a(sheet.frames("1-2", 2), 0.25);
  const auto before = a.frames();
  a.flipH();
  a.flipV();
  EXPECT_TRUE(a.flippedH());
  EXPECT_TRUE(a.flippedV());
  EXPECT_EQ(a.frames(), before);
  a.flipH();
  EXPECT_FALSE(a.flippedH());
}

TEST(AnimClock, CopyAdvancesOnItsOwn) {
  Animation a(sheet.frames("1-4", 1), 0.25);
  a.update(0.25);
  Animation b = a;
  b.update(0.5);
  EXPECT_EQ(a.position(), 2);
  EXPECT_EQ(b.position(), 4);
  b.flipH();
  EXPECT_FALSE(a.flippedH());
}

} // namespace

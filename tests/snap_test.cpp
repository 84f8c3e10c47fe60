#include "game.h"

#include <gtest/gtest.h>

namespace {

struct SnapCase {
  int s;
  double v, want;
};

TEST(Snap, RoundsDownToMultiplesOfTheScale) {
  const SnapCase cases[] = {
      {5, 7.5, 5},   {5, -3, -5}, {5, 10, 10},   {5, 0, 0},
      {5, 4.999, 0}, {4, -4, -4}, {4, -0.5, -4}, {1, 2.7, 2},
  };
  const int saved = game.s;
  for (const auto& c : cases) {
    game.s = c.s;
    EXPECT_DOUBLE_EQ(SNAP(c.v), c.want) << "s=" << c.s << " v=" << c.v;
  }
  game.s = 4;
  auto [x, y] = SNAPXY(9, -1);
  EXPECT_DOUBLE_EQ(x, 8);
  EXPECT_DOUBLE_EQ(y, -4);
  game.s = saved;
}

} // namespace

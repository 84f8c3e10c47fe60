/*
 * Checks that a stage's written address and its parsed form convert into each other without loss,
 * and that loosely written text is refused. Moves get the same round trip through their names. The
 * last test covers the options record, where an absent value differs from zero and a copy shares
 * its move list.
 */
#include "boards/stageoptions.h"
#include "screens/gamescreen/stageaddress.h"

#include <gtest/gtest.h>

namespace {

TEST(StageAddress, ReadsWhatItWrites) {
  struct Case {
    const char* text;
    int world;
    FloorKey floor;
    int stage;
    const char* floorText;
  };
  for (const Case& c : {Case{"1-1-1", 1, FloorKey{1}, 1, "1"}, Case{"5-3-12", 5, FloorKey{3}, 12, "3"},
                        Case{"2-special-1", 2, FloorKey::special(), 1, "special"}}) {
    SCOPED_TRACE(c.text);
    auto a = StageAddress::parse(c.text);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->world, c.world);
    EXPECT_EQ(a->floor, c.floor);
    EXPECT_EQ(a->stage, c.stage);
    EXPECT_EQ(a->floorText(), c.floorText);
    EXPECT_EQ(a->text(), c.text);
  }
}

TEST(StageAddress, RefusesWhatIsNoStage) {
  // World 5 is read above and 6 is refused here, as is a zero in any of the three places. Signs,
  // leading zeros, a trailing space and a capital in "special" are refused too.
  for (const char* text : {"", "1-x-1", "0-1-1", "6-1-1", "1-1", "1-1-1-1", "1-0-1", "1-1-0", "-1-1-1",
                           "1--1", "01-1-1", "1-1-1 ", "+1-1-1", "1-Special-1", "99999-1-1"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(StageAddress::parse(text));
  }
}

TEST(Moves, TextsReadBack) {
  for (Move m : {Move::up, Move::down, Move::left, Move::right, Move::change})
    EXPECT_EQ(moveFromText(moveText(m)), m);
  EXPECT_EQ(moveText(Move::change), "change");
  EXPECT_FALSE(moveFromText("Up"));
  EXPECT_FALSE(moveFromText(""));
}

TEST(StageOptions, AbsentZoomIsNotZero) {
  StageOptions o;
  EXPECT_FALSE(o.boardScaleOffset);
  EXPECT_FALSE(o.attempts);
  // The optional now holds 0 and still tests true, since the check asks for presence, not value.
  o.boardScaleOffset = 0;
  EXPECT_TRUE(o.boardScaleOffset);
  // Copies of the record share one move list.
  o.solution = std::make_shared<MoveList>(MoveList{Move::up});
  StageOptions copy = o;
  copy.solution->push_back(Move::left);
  EXPECT_EQ(o.solution->size(), 2u);
}

} // namespace

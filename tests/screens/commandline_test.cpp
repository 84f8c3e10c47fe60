/*
 * Starts the game through StageDriver with a text for --stage and checks the screen that comes up
 * and what went to stderr. Stderr is captured around the driver's construction, where the text is
 * judged; settle() must then succeed before where() is compared. Two tests go below the driver and
 * call stageFromCommandLine and readCommandLine directly.
 */
#include "data.h"
#include "game.h"
#include "sfx.h"
#include "startup.h"
#include "support/stagedriver.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using support::StageDriver;

TEST(StageFromTheCommandLine, AGoodAddressStartsThatStage) {
  struct Case {
    const char* text;
    int world;
  };
  // The middle part need not be a number, as in 1-special-1; the first part picks the palette and
  // the music.
  for (const Case& c : {Case{"1-1-2", 1}, Case{"1-special-1", 1}, Case{"2-1-1", 2}}) {
    SCOPED_TRACE(c.text);
    testing::internal::CaptureStderr();
    StageDriver d(STAGE_FIXTURE_TREE, 1, 1280, 720, c.text);
    ASSERT_TRUE(d.settle());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(d.where(), std::string("stage ") + c.text);
    EXPECT_EQ(d.paletteWorld(), c.world);
    auto s = d.stage();
    ASSERT_TRUE(s);
    // A dark stage plays "darkness" in place of its world's track.
    EXPECT_EQ(SFX.music, s->dark ? SFX.get("darkness") : game.music[c.world]);
    ASSERT_TRUE(SFX.music);
    EXPECT_TRUE(SFX.music->isPlaying());
    EXPECT_TRUE(SFX.music->isLooping());
  }
}

TEST(StageFromTheCommandLine, AWonStageStartsAsWon) {
  StageDriver d(STAGE_FIXTURE_TREE);
  StageStart fresh = stageFromCommandLine("1-1-1");
  ASSERT_TRUE(fresh.screen) << fresh.error;
  // Written between the two starts, so only the second sees the stage as won.
  Data.write(1, "1", 1);
  StageStart won = stageFromCommandLine("1-1-1");
  ASSERT_TRUE(won.screen) << won.error;
  auto x = [](const std::shared_ptr<Screen>& s) {
    auto& g = static_cast<GameScreen&>(*s);
    return g.board().piece(g.character()).x;
  };
  EXPECT_EQ(x(fresh.screen), 2);
  EXPECT_EQ(x(won.screen), 6) << "the completed variant of the map";
  EXPECT_TRUE(static_cast<GameScreen&>(*won.screen).options->played);
}

TEST(StageFromTheCommandLine, WhatIsNoStageSaysWhyAndShowsTheFirstScreen) {
  struct Case {
    const char* text;
    const char* reason;
  };
  // The first three fail as addresses, the empty text included. 1-1-9 is well formed but its map
  // is missing, and 1-4-1 has no start tile.
  for (const Case& c :
       {Case{"1-x-1", "--stage 1-x-1: not a stage address"},
        Case{"0-1-1", "--stage 0-1-1: not a stage address"}, Case{"", "--stage : not a stage address"},
        Case{"1-1-9", "assets/worlds/1/1/map9.tmx"}, Case{"1-4-1", "no start tile"}}) {
    SCOPED_TRACE(c.text);
    testing::internal::CaptureStderr();
    StageDriver d(STAGE_FIXTURE_TREE, 1, 1280, 720, c.text);
    // Taken before settle(), so the message must be out once the constructor returns.
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(d.settle());
    EXPECT_EQ(d.where(), "start");
    EXPECT_EQ(err.rfind("quorvath: ", 0), 0u) << err;
    EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
}

TEST(StageFromTheCommandLine, OtherArgumentsChangeNothing) {
  const char* withStage[] = {"quorvath", "-debug", "--stage", "1-1-2", "--fullscreen", "extra"};
  CommandLine a = readCommandLine(6, withStage);
  ASSERT_TRUE(a.has("--stage"));
  EXPECT_EQ(a.given.at("--stage"), "1-1-2");
  // Only --stage is kept, with its value; the other arguments leave no entry.
  EXPECT_EQ(a.given.size(), 1u);
  // An address without --stage before it counts for nothing.
  const char* without[] = {"quorvath", "-debug", "1-1-2"};
  EXPECT_TRUE(readCommandLine(3, without).given.empty());
  EXPECT_NE(usageText().find("--stage WORLD-FLOOR-STAGE"), std::string::npos);

  testing::internal::CaptureStderr();
  StageDriver d(STAGE_FIXTURE_TREE);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  ASSERT_TRUE(d.settle());
  EXPECT_EQ(d.where(), "start");
}

} // namespace

// Stage construction with the game's own maker table makes real zombies:
// in board order, each with the initiative of its start cell and its
// animations set out of step by it.
#include "stagefixture.h"

#include "agents/monsters/zombie.h"
#include "game.h"
#include "platform/files.h"
#include "platform/headless/headless_platform.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

namespace {

TEST(ConstructionOfMonsters, ZombiesInBoardOrderWithTheirInitiativeAndPhases) {
  platform::headless::HeadlessPlatform host(platform::AssetTree(QUORVATH_SOURCE_DIR),
                                            platform::SaveFolder(""));
  platform::set(&host);
  StageText s;
  s.ground = {"#########", "#1111111#", "#1111111#", "#1111111#", "#1111111#", "#########"};
  s.events = {".........", "..z......", ".....z...", ".S.......", "..z......", "........."};
  s.legend = {{'S', {{"core", "start"}}}, {'z', {{"monster", "zombie"}}}};
  StageResult r = build(s, {}, gameMakers());
  platform::set(nullptr);
  ASSERT_TRUE(r.board) << r.error->text();
  Board& b = *r.board;

  struct Want {
    double x, y;
    int initiative; // x + y * 9
    int idle, walk; // the frame each animation starts on
  };
  // Column by column, and down each column.
  const Want wants[] = {{2, 1, 11, 4, 2}, {2, 4, 38, 3, 1}, {5, 2, 23, 4, 2}};
  const std::vector<PieceId> monsters = b.getObjectsOfType(PieceType::monster);
  ASSERT_EQ(monsters.size(), std::size(wants));
  for (size_t i = 0; i < monsters.size(); ++i) {
    SCOPED_TRACE(i);
    const Zombie* z = b.as<Zombie>(monsters[i]);
    ASSERT_TRUE(z);
    const Want& w = wants[i];
    EXPECT_EQ(std::pair(z->x, z->y), std::pair(w.x, w.y));
    EXPECT_EQ(z->race, "zombie");
    EXPECT_EQ(z->initiative, w.initiative);
    EXPECT_EQ(z->reaction, 3);
    EXPECT_EQ(z->state->name, StateName::idle);
    for (const auto* set : {&z->animations.idle, &z->animations.ready})
      for (const anim::Animation& a : *set)
        EXPECT_EQ(a.position(), w.idle);
    for (const anim::Animation& a : z->animations.walk)
      EXPECT_EQ(a.position(), w.walk);
    EXPECT_EQ(z->animations.eating.position(), w.walk);
    EXPECT_EQ(z->animations.jumping[0].position(), 1) << "one frame only";
    EXPECT_TRUE(b.getColl(int(w.x), int(w.y)).blocker()) << "a zombie closes its cell";
  }
}

} // namespace

// The boss fight's wave table, checked against the counts and orders of the
// fight's design, which serve as a second source for the entry lists.
#include "agents/monsters/bossfight.h"
#include "support/stage_env.h"

#include "agents/acid.h"
#include "agents/collectable.h"
#include "agents/emitter.h"
#include "agents/flux.h"
#include "agents/hat.h"
#include "agents/jar.h"
#include "agents/monsters/fleye.h"
#include "agents/monsters/gemeater.h"
#include "agents/monsters/slime.h"
#include "agents/monsters/zombie.h"
#include "agents/nothing.h"
#include "agents/npcs/npc.h"
#include "agents/trigger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace {

using bossfight::Cell;
using bossfight::Entry;
using bossfight::Kind;
using bossfight::Wave;

Wave waveOf(int n) {
  const std::optional<Wave> w = bossfight::wave(n);
  EXPECT_TRUE(w) << "wave " << n;
  return w.value_or(Wave());
}

char letter(Kind k) {
  switch (k) {
  case Kind::vexlin:
    return 'V';
  case Kind::zombie:
    return 'Z';
  case Kind::slime:
    return 'S';
  case Kind::fleye:
    return 'F';
  case Kind::jar:
    return 'J';
  case Kind::magichat:
    return 'H';
  }
  return '?';
}

int count(Wave w, Kind k) {
  return int(std::count_if(w.begin(), w.end(), [&](const Entry& e) { return e.kind == k; }));
}

// Some of the design's own facts, checked while compiling.
constexpr bool ringsTheAntagonist() {
  const Wave w = *bossfight::wave(4);
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy) {
      if (!dx && !dy) continue;
      bool found = false;
      for (const Entry& e : w)
        found |= e.kind == Kind::zombie && e.cell == Cell{4 + dx, 5 + dy};
      if (!found) return false;
    }
  return true;
}
static_assert(ringsTheAntagonist());
static_assert(bossfight::wave(12)->size() == 1 && bossfight::wave(12)->front().cell == Cell{4, 5});
static_assert(!bossfight::wave(13)->front().cell);
static_assert(!bossfight::wave(0) && !bossfight::wave(14));

TEST(BossWaves, EachWaveHasTheDesignsCountsOrderAndCells) {
  struct Row {
    int wave;
    int zombies, slimes, eyes, jars;
    const char* order; // the kinds as the design lists them
  };
  const Row rows[] = {
      {1, 2, 0, 0, 0, "VZZ"},
      {2, 4, 0, 0, 0, "VZZZZ"},
      {3, 8, 0, 0, 0, "VZZZZZZZZ"},
      {4, 8, 0, 0, 0, "VZZZZZZZZ"},
      {5, 0, 0, 0, 2, "VJJ"},
      {6, 6, 3, 0, 4, "VZZZJJJSZZSJSZ"},
      {7, 0, 0, 0, 27, "VJJJJJJJJJJJJJJJJJJJJJJJJJJJ"},
      {8, 2, 0, 5, 7, "VJJJJJJJZZFFFFF"},
      {9, 5, 3, 0, 8, "VZZZZZSSSJJJJJJJJ"},
      {10, 0, 0, 9, 10, "VFFFFFFFFFJJJJJJJJJJ"},
      {11, 0, 3, 4, 10, "VSSSFFFFJJJJJJJJJJ"},
      {12, 0, 0, 0, 0, "V"},
      {13, 0, 0, 0, 0, "H"},
  };
  std::map<Kind, int> totals;
  for (const Row& row : rows) {
    SCOPED_TRACE("wave " + std::to_string(row.wave));
    const Wave w = waveOf(row.wave);
    std::string order;
    for (const Entry& e : w)
      order += letter(e.kind);
    EXPECT_EQ(order, row.order);
    EXPECT_EQ(count(w, Kind::zombie), row.zombies);
    EXPECT_EQ(count(w, Kind::slime), row.slimes);
    EXPECT_EQ(count(w, Kind::fleye), row.eyes);
    EXPECT_EQ(count(w, Kind::jar), row.jars);
    // Waves 1 to 12 begin with the antagonist, once; the last is the hat.
    if (row.wave <= 12) {
      ASSERT_FALSE(w.empty());
      EXPECT_EQ(w.front().kind, Kind::vexlin);
      EXPECT_EQ(count(w, Kind::vexlin), 1);
    }
    std::set<std::pair<int, int>> taken;
    for (const Entry& e : w) {
      ++totals[e.kind];
      if (e.kind == Kind::magichat) {
        EXPECT_FALSE(e.cell) << "the hat lands before the hero";
        continue;
      }
      ASSERT_TRUE(e.cell);
      const auto [x, y] = *e.cell;
      EXPECT_TRUE(x >= 1 && x <= 7 && y >= 2 && y <= 8) << "(" << x << ", " << y << ") is off the arena";
      EXPECT_TRUE(taken.insert({x, y}).second) << "(" << x << ", " << y << ") given twice";
    }
  }
  EXPECT_EQ(totals[Kind::vexlin], 12);
  EXPECT_EQ(totals[Kind::zombie], 35);
  EXPECT_EQ(totals[Kind::slime], 9);
  EXPECT_EQ(totals[Kind::fleye], 18);
  EXPECT_EQ(totals[Kind::jar], 68);
  EXPECT_EQ(totals[Kind::magichat], 1);

  // Wave 5's two jars flank the antagonist on row 8.
  const Wave five = waveOf(5);
  EXPECT_EQ(five[0].cell, (Cell{4, 8}));
  EXPECT_EQ(five[1].cell, (Cell{3, 8}));
  EXPECT_EQ(five[2].cell, (Cell{5, 8}));
  // The kinds' texts are the ones make takes.
  EXPECT_EQ(bossfight::kindName(Kind::fleye), "fleye");
  EXPECT_EQ(bossfight::kindName(Kind::magichat), "magichat");
}

TEST(BossWaves, OnlyWavesOneToThirteenExist) {
  for (int n : {-1, 0, 14, 1000})
    EXPECT_FALSE(bossfight::wave(n)) << n;
  for (int n : {1, 13})
    EXPECT_TRUE(bossfight::wave(n)) << n;
  EXPECT_EQ(waveOf(1).front().cell, (Cell{6, 6}));
  EXPECT_EQ(waveOf(13).front().kind, Kind::magichat);
  EXPECT_EQ(bossfight::Level{}.level, 1);
}

// Between waves the monsters, acid pools and jars go, each through its own
// removal; the heroes, the characters and every particle holder stay.
TEST(BossWaves, OnNextLevelClearsMonstersAcidAndJarsOnly) {
  StageEnv env(10, 10);
  env.stage.randoms.assign(1000, 0.5); // the acid's particles
  Board& b = *env.board;
  auto add = [&](std::unique_ptr<Piece> p) { return b.addObject(std::move(p)); };
  std::vector<PieceId> gone, kept;

  const PieceId tim = env.hero("tim", 1, 1), jess = env.hero("jess", 2, 1);
  // A button under a jar: the jar's removal is no leave, so it stays pressed.
  const PieceId button = env.plain("button", 3, 3, PieceType::button, {Hook::Leave, Hook::Step});
  const PieceId pressing = add(std::make_unique<Jar>(3, 3));
  // A jar melting in its pool, and a second pool.
  const PieceId pool = add(std::make_unique<AcidPool>(5, 3));
  const PieceId melting = add(std::make_unique<Jar>(5, 3));
  ASSERT_TRUE(b.piece(pool).step(b, melting, Continuation{}));
  ASSERT_EQ(b.piece(melting).state->name, StateName::done);
  const PieceId pool2 = add(std::make_unique<AcidPool>(6, 3));
  gone.insert(gone.end(), {pressing, pool, melting, pool2});

  // A zombie holding a claim, one jumping on a stand-in victim, and the other
  // races.
  const PieceId claimer = add(std::make_unique<Zombie>(1, 5, b));
  b.as<Monster>(claimer)->walkblock = monster::block(b, 1, 6);
  const PieceId victim = env.plain("victim", 4, 6);
  const PieceId eater = add(std::make_unique<Zombie>(4, 5, b));
  b.piece(eater).attack(victim, std::nullopt);
  ASSERT_EQ(b.piece(eater).state->name, StateName::jumping);
  const PieceId slime = add(std::make_unique<Slime>(6, 6, b));
  const PieceId eye = add(std::make_unique<Fleye>(7, 6, b));
  const PieceId gemeater = add(std::make_unique<GemEater>(8, 6, b));
  const std::vector<PieceId> monsters = {claimer, eater, slime, eye, gemeater};
  gone.insert(gone.end(), monsters.begin(), monsters.end());

  kept.insert(kept.end(), {tim, jess, button, victim});
  kept.push_back(add(std::make_unique<Hat>(7, 2)));
  kept.push_back(add(std::make_unique<Collectable>(8, 2, Collectable::MAGIC_HAT)));
  kept.push_back(
      add(std::make_unique<Sparkle>(7, 3, std::make_shared<RecordingEmitter>(std::make_shared<Log>()))));
  auto remains = std::make_unique<Blocker>(8, 3, true);
  remains->emitter = std::make_shared<Acid>();
  kept.push_back(add(std::move(remains)));
  const std::optional<PieceId> vexlin = Npc::make(NpcKind::vexlin, "bossfight", 4, 8, b, 2);
  ASSERT_TRUE(vexlin);
  kept.push_back(b.addObject(*vexlin));
  kept.push_back(add(std::make_unique<Trigger>(3, 8, *vexlin, true)));
  kept.push_back(add(std::make_unique<Trigger>(5, 8, *vexlin, true)));
  kept.push_back(add(std::make_unique<Flux>(6, 8)));
  env.log.clear();

  bossfight::onNextLevel(b);

  for (PieceId id : gone)
    EXPECT_FALSE(b.isOnBoard(id)) << Dump::id(id) << " " << typeName(b.piece(id).type);
  for (PieceId id : kept)
    EXPECT_TRUE(b.isOnBoard(id)) << Dump::id(id) << " " << typeName(b.piece(id).type);
  for (PieceId id : monsters)
    EXPECT_TRUE(b.as<Monster>(id)->isDead) << Dump::id(id);
  for (PieceType t : {PieceType::monster, PieceType::acid, PieceType::jar})
    EXPECT_TRUE(b.getObjectsOfType(t).empty()) << typeName(t);
  // Every piece left is one kept: the claim went with its monster.
  std::vector<PieceId> left = b.objects(), want = kept;
  std::sort(left.begin(), left.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(left, want);
  EXPECT_TRUE(std::none_of(env.log.begin(), env.log.end(), [](const std::string& l) {
    return l.rfind("leave button", 0) == 0;
  })) << "the button was told of the jar's going";

  // A second clearing finds nothing.
  const std::string before = b.dump();
  bossfight::onNextLevel(b);
  EXPECT_EQ(b.dump(), before);
}

} // namespace

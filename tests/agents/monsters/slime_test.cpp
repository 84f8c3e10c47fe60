// The slime: where it leaves acid, its melt, slide and rise step by step,
// the paths it takes, its attack on a hero, how it draws, and the jar that
// crushes it.
#include "races_fixture.h"

#include "agents/acid.h"
#include "agents/hat.h"
#include "agents/hatch.h"
#include "agents/jar.h"
#include "agents/monsters/slime.h"
#include "agents/nothing.h"
#include "agents/walkingfloor.h"
#include "boards/dump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Each row puts one kind of piece under the slime and lets it melt, once to step away and once to
// attack. Gates, trapdoors, buttons and existing acid keep a pool from being laid; the other kinds
// don't.
TEST(Slime, LeavesAcidWhereNoSwitchOrPoolIsAlready) {
  struct Row {
    const char* what;
    PieceType type;
    bool pool;
  };
  const std::vector<Row> rows = {
      {"gate", PieceType::device, false},        {"trapdoor", PieceType::device, false},
      {"button", PieceType::button, false},      {"acid", PieceType::acid, false},
      {"teleporter pad", PieceType::base, true}, {"trigger", PieceType::trigger, true},
      {"sparkle holder", PieceType::none, true}, {"bare floor", PieceType::nothing, true},
  };
  for (const Row& row : rows)
    for (bool attack : {false, true}) {
      SCOPED_TRACE(std::string(row.what) + (attack ? ", attacking" : ", stepping"));
      RaceEnv env;
      Slime& s = env.add<Slime>(3, 3);
      // The bare floor row adds no piece at all; its type only marks that case.
      if (row.type != PieceType::nothing) env.plain(row.what, 3, 3, row.type);
      // A hero on the next cell makes the reaction an attack, one two cells away makes it a step.
      const PieceId tim = env.hero("tim", attack ? 4 : 5, 3);
      (void)tim;
      // The acid row already has a piece of that type on the cell, so the pool is judged by the
      // change in the count: 1 before and 1 after is no new pool.
      const int before = env.onCell(3, 3, PieceType::acid);
      s.move(reactionOf(s), 0);
      // The pool is laid as the melt ends, so the first state after it is the moment to look.
      env.until([&] { return s.state->name != StateName::goingdown; });
      EXPECT_EQ(env.onCell(3, 3, PieceType::acid) - before, row.pool ? 1 : 0);
      if (row.pool) {
        EXPECT_NE(env.board->as<AcidPool>(env.board->getObjects(3, 3).back()), nullptr);
      }
    }
}

TEST(Slime, MeltsSlidesAndRisesEachAtItsUpdate) {
  struct Row {
    const char* what;
    int heroX, heroY;
    Dir dir;
    const char* sheet;
    int row;
    PixelPos anchor;
  };
  // The trail's picture spans two cells and is anchored at the upper or left one. From cell (3,
  // 3), at pixel (48, 48), sliding right or down keeps that corner, while left moves it to x 32
  // and up moves it to y 32.
  const std::vector<Row> rows = {
      {"right", 6, 3, Dir::right, "slimetrail_h", 2, {48, 48}},
      {"left", 1, 3, Dir::left, "slimetrail_h", 1, {32, 48}},
      {"down", 3, 5, Dir::down, "slimetrail_v", 1, {48, 48}},
      {"up", 3, 1, Dir::up, "slimetrail_v", 2, {48, 32}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    RaceEnv env(8, 7);
    Board& b = *env.board;
    Slime& s = env.add<Slime>(3, 3);
    env.hero("tim", row.heroX, row.heroY);
    const MonsterReaction r = reactionOf(s);
    // The path's first step is taken from the reaction, so the floor piece that logs the arrival
    // lies on the cell the slime will really enter.
    const int tx = 3 + r.offsetX, ty = 3 + r.offsetY;
    env.plain("floor", tx, ty, PieceType::nothing, {Hook::Step});
    env.clearSounds();
    s.move(r, 0);
    EXPECT_EQ(s.state->name, StateName::goingdown);
    EXPECT_EQ(s.getAnimation().animation, &s.animations.goingdown);
    EXPECT_EQ(s.animations.goingdown.position(), 1);
    EXPECT_EQ(env.played("slime_liquify"), 1);
    // Frame 4 shows after 14 updates (0.21 s): the melt is over at the next.
    env.frames(14, DT);
    EXPECT_EQ(s.state->name, StateName::goingdown);
    EXPECT_EQ(s.animations.goingdown.position(), 4);
    EXPECT_FALSE(s.trail);
    EXPECT_EQ(env.onCell(3, 3, PieceType::acid), 0);
    env.frames(1, DT);
    EXPECT_EQ(s.state->name, StateName::moving);
    EXPECT_EQ(s.dir, row.dir);
    EXPECT_EQ(env.onCell(3, 3, PieceType::acid), 1);
    EXPECT_EQ(env.played("slime_movement"), 1);
    ASSERT_TRUE(s.trail);
    EXPECT_EQ(s.trail->pos, row.anchor);
    EXPECT_NE(s.trail->sheet->name().find(row.sheet), std::string::npos) << s.trail->sheet->name();
    const anim::Rect first = s.trail->animation.frame(1);
    const bool across = row.dir == Dir::left || row.dir == Dir::right;
    // The row counts from 1 in the sheet. Right is row 2 of 16-pixel rows, giving the rect 0, 16,
    // 32, 16; up is row 2 of 32-pixel rows, giving 0, 32, 16, 32.
    EXPECT_EQ(first, (anim::Rect{0, (row.row - 1) * (across ? 16 : 32), across ? 32 : 16, across ? 16 : 32}));
    EXPECT_EQ(s.trail->animation.frameCount(), 6);
    // The slide lasts 0.3 s: 19 updates under way, over at the 20th.
    env.frames(19, DT);
    EXPECT_EQ(s.state->name, StateName::moving);
    EXPECT_TRUE(s.trail);
    env.frames(1, DT);
    // Position, state and trail all change in the update that ends the slide, and the floor's step
    // hook has run by then.
    EXPECT_EQ(s.x, tx);
    EXPECT_EQ(s.y, ty);
    EXPECT_EQ(s.state->name, StateName::goingup);
    EXPECT_FALSE(s.trail);
    EXPECT_EQ(env.count("step floor by " + Dump::id(s.id)), 1);
    // The rise: its first update came with the arrival, so frame 4 shows
    // after 13 more and it is idle at the next; nothing runs twice.
    env.frames(13, DT);
    EXPECT_EQ(s.state->name, StateName::goingup);
    env.frames(1, DT);
    EXPECT_EQ(s.state->name, StateName::idle);
    env.frames(60, DT);
    EXPECT_EQ(env.count("step floor by " + Dump::id(s.id)), 1);
    EXPECT_EQ(env.onCell(3, 3, PieceType::acid), 1);
    // The slime leaves acid where it set out from, not where it arrives.
    EXPECT_EQ(env.onCell(tx, ty, PieceType::acid), 0);
    EXPECT_EQ(env.played("slime_liquify"), 1);
    (void)b;
  }
}

// The third react is the one that would act, so the ready look must appear after the second, and
// only while the slime is idle.
TEST(Slime, ShowsReadyTheMoveBeforeItActs) {
  RaceEnv env;
  Slime& s = env.add<Slime>(3, 3);
  env.hero("tim", 6, 3);
  EXPECT_EQ(s.getAnimation().animation, &s.animations.idle);
  EXPECT_FALSE(s.react());
  EXPECT_EQ(s.getAnimation().animation, &s.animations.idle);
  EXPECT_FALSE(s.react());
  EXPECT_EQ(s.getAnimation().animation, &s.animations.ready);
  // Setting a bare state leaves the countdown where it was, one move before acting, which shows
  // that a waiting slime falls back to the idle look regardless of it.
  s.state = bareState(StateName::waiting);
  EXPECT_EQ(s.getAnimation().animation, &s.animations.idle);
  s.state = bareState(StateName::dead);
  EXPECT_EQ(s.getAnimation().animation, &s.animations.dead);
  EXPECT_EQ(s.animations.ready.frameCount(), 15);
  EXPECT_EQ(s.animations.dead.frame(1), (anim::Rect{0, 32, 16, 16}));
  EXPECT_EQ(s.animations.moving.frame(1), (anim::Rect{16, 32, 16, 16}));
}

TEST(Slime, PathsAvoidOpenTrapdoorsAndBeltsButCrossAcid) {
  // A corridor with one way through at x = 4: what stands there decides.
  enum What { trapdoor, closedTrapdoor, belt, acid };
  struct Row {
    const char* what;
    What put;
    bool crosses;
  };
  for (Row row : {Row{"open trapdoor", trapdoor, false}, Row{"closed trapdoor", closedTrapdoor, true},
                  Row{"belt", belt, false}, Row{"acid pool", acid, true}}) {
    SCOPED_TRACE(row.what);
    RaceEnv env(9, 5);
    Board& b = *env.board;
    for (int x = 0; x < 9; ++x) {
      // Closing rows 1 and 3 leaves row 2 as the only way, so a path to the hero exists only if
      // the slime accepts what stands at x = 4.
      b.collGrid.set(x, 1, 20);
      b.collGrid.set(x, 3, 20);
    }
    Slime& s = env.add<Slime>(2, 2);
    const PieceId tim = env.hero("tim", 7, 2);
    if (row.put == trapdoor || row.put == closedTrapdoor) {
      // A trapdoor starts open; switched on, it closes.
      const PieceId h = b.addObject(std::make_unique<Hatch>(4, 2, 1));
      if (row.put == closedTrapdoor) b.piece(h).operate(true);
      // One second of updates lets the trapdoor finish its movement before the path is asked for.
      env.frames(64, DT);
    } else if (row.put == belt) {
      b.addObject(std::make_unique<Walkingfloor>(4, 2, Dir::up));
    } else {
      b.addObject(std::make_unique<AcidPool>(4, 2));
    }
    // An empty result means that no path was found.
    EXPECT_EQ(monster::getMovement(b, s, b.piece(tim)).has_value(), row.crosses);
  }
}

// On an open board the belt at (3, 2) blocks only the straight line, so a path must still be found
// and its first step has to be up or down.
TEST(Slime, GoesAroundWhatIsClosedToSlimes) {
  RaceEnv env(8, 6);
  Board& b = *env.board;
  Slime& s = env.add<Slime>(2, 2);
  const PieceId tim = env.hero("tim", 5, 2);
  b.addObject(std::make_unique<Walkingfloor>(3, 2, Dir::left));
  const std::optional<monster::Step> step = monster::getMovement(b, s, b.piece(tim));
  ASSERT_TRUE(step);
  EXPECT_EQ(step->dx, 0) << "not straight over the fence";
}

TEST(Slime, EngulfsAHeroAndLiesDeadWhereItAte) {
  for (const char* sprite : {"tim", "jess"}) {
    SCOPED_TRACE(sprite);
    RaceEnv env;
    Board& b = *env.board;
    Slime& s = env.add<Slime>(3, 3);
    const PieceId hero = env.hero(sprite, 4, 3);
    // Added after the slime, this piece follows it in board order, so the slime ends up last only
    // if the attack moves it there.
    const PieceId later = env.plain("later", 1, 1);
    const MonsterReaction r = reactionOf(s);
    ASSERT_TRUE(r.attack);
    // The hero's cell is claimed by hand here, so the test can follow one known claim through the
    // whole attack.
    const PieceId claim = monster::block(b, 4, 3);
    s.walkblock = claim;
    s.move(r, 0);
    env.until([&] { return s.state->name == StateName::moving; });
    EXPECT_EQ(env.onCell(3, 3, PieceType::acid), 1) << "a pool before the attack too";
    env.clearSounds();
    env.log.clear();
    env.until([&] { return s.state->name == StateName::attacking; });
    // Last in board order on layer 5, its claim and life its own.
    EXPECT_EQ(s.layer, 5);
    EXPECT_EQ(b.objects().back(), s.id);
    EXPECT_LT(std::find(b.objects().begin(), b.objects().end(), later) - b.objects().begin(),
              std::find(b.objects().begin(), b.objects().end(), s.id) - b.objects().begin());
    // A monster removed from the board loses its claim and counts as dead, so the change of layer
    // and order must bring about neither.
    EXPECT_EQ(s.walkblock, claim);
    EXPECT_TRUE(b.isOnBoard(claim));
    EXPECT_FALSE(s.isDead);
    EXPECT_FALSE(s.trail);
    EXPECT_EQ(s.offY, -13);
    EXPECT_EQ(env.count("camera hit"), 1);
    EXPECT_EQ(env.played("slime_attack"), 1);
    EXPECT_EQ(b.piece(hero).state->name, StateName::waiting);
    EXPECT_EQ(s.getAnimation().sheet, s.attackImage);
    // Gone at about 0.16 s, a hat flying off tim only.
    env.frames(8, DT); // 0.125 s
    // Times run from the start of the attack: 8 updates are 0.125 s, before the hero vanishes, and
    // 4 more make 0.1875 s, after it.
    EXPECT_TRUE(b.isOnBoard(hero));
    env.frames(4, DT); // 0.1875 s
    EXPECT_FALSE(b.isOnBoard(hero));
    const std::vector<PieceId> hats = b.getObjectsOfType(PieceType::hat);
    EXPECT_EQ(hats.size(), sprite == std::string("tim") ? 1u : 0u);
    if (!hats.empty()) {
      EXPECT_EQ(b.piece(hats[0]).x, 4);
      EXPECT_EQ(b.piece(hats[0]).state->name, StateName::flying);
    }
    // The death at about 0.8 s, told once, with a shake; the husk stays.
    env.frames(36, DT); // 0.75 s
    // 48 updates in, the hero is long gone from the board but the stage hasn't been told; the
    // report waits for the end of the attack.
    EXPECT_EQ(env.count("death eaten"), 0);
    EXPECT_EQ(s.state->name, StateName::attacking);
    env.frames(6, DT); // 0.84 s
    EXPECT_EQ(env.count("death eaten"), 1);
    EXPECT_EQ(env.count("shake 1"), 1);
    EXPECT_EQ(s.state->name, StateName::dead);
    EXPECT_EQ(s.offY, -1);
    // Nearly 2 s more show that the dead state is final: no second report, and the slime stays on
    // the board with the dead frame from its ordinary sheet.
    env.frames(120, DT);
    EXPECT_EQ(env.count("death eaten"), 1);
    EXPECT_TRUE(b.isOnBoard(s.id));
    EXPECT_EQ(s.getAnimation().animation, &s.animations.dead);
    EXPECT_EQ(s.getAnimation().sheet, s.image);
  }
}

TEST(Slime, DrawsItsTrailUnclippedAndItsFrameInItsCellsWindow) {
  RaceEnv env;
  Board& b = *env.board;
  b.setDrawScale(3);
  // The odd camera offset and the scale of 3 keep a missing translation or scaling from going
  // unnoticed in the numbers below.
  b.setCam(-5, 2, 1);
  Slime& s = env.add<Slime>(3, 3);
  env.hero("tim", 6, 3);
  s.move(reactionOf(s), 0);
  env.until([&] { return s.state->name == StateName::moving; });
  env.frames(5, DT);
  const auto trail = env.drawsOf("slimetrail_h");
  const auto body = env.drawsOf("/slime.png");
  ASSERT_EQ(trail.size(), 1u);
  ASSERT_EQ(body.size(), 1u);
  EXPECT_FALSE(trail[0].state.scissor);
  // Drawn through the camera's translation of (-5, 2).
  EXPECT_EQ(trail[0].transform.tx, -5 + 48);
  EXPECT_EQ(trail[0].transform.ty, 2 + 48 - 2);
  ASSERT_TRUE(body[0].state.scissor);
  const PixelPos at = b.getPos(s);
  const auto& clip = *body[0].state.scissor;
  // The scissor is in screen pixels, so it has to include both camera and scale by itself: the
  // cell's position plus the camera offset, times 3.
  EXPECT_EQ(clip.x, std::lround((-5 + at.x) * 3.0));
  EXPECT_EQ(clip.y, std::lround((2 + at.y - 7) * 3.0));
  // The window is 16 by 20 board pixels, from 7 above the cell's top to 13 below it, hence 48 by
  // 60 on screen.
  EXPECT_EQ(clip.w, 48);
  EXPECT_EQ(clip.h, 60);
  // The frame is drawn 2 px up, so the clip's last row (cell row 12) cuts
  // off the frame's row 15.
  EXPECT_EQ(body[0].transform.ty, 2 + at.y - 2);
  EXPECT_EQ(clip.y + clip.h, std::lround((2 + at.y + 13) * 3.0));
  ASSERT_TRUE(body[0].quad);
  // The quad is the first frame of the moving animation, at (16, 32) in the sheet.
  EXPECT_EQ(body[0].quad->x, 16);
  EXPECT_EQ(body[0].quad->y, 32);
  // Attacking, the frame comes from the attack sheet, in the same window.
  s.state = bareState(StateName::attacking);
  s.offY = -13;
  const auto attack = env.drawsOf("slimeattack");
  ASSERT_EQ(attack.size(), 1u);
  // The attack offset of -13 adds to the usual lift of 2 px, giving 15 up.
  EXPECT_EQ(attack[0].transform.ty, 2 + at.y - 15);
  ASSERT_TRUE(attack[0].state.scissor);
  // The window belongs to the cell and doesn't follow the offset, so it is the same as during the
  // slide.
  EXPECT_EQ(*attack[0].state.scissor, clip);
  // Hidden, it draws nothing at all.
  s.visible = false;
  // The short name matches the body, trail and attack sheets alike, so one query covers them all.
  EXPECT_TRUE(env.drawsOf("slime").empty());
}

TEST(Slime, AJarCarriedIntoItCrushesIt) {
  RaceEnv env;
  Board& b = *env.board;
  Slime& s = env.add<Slime>(3, 3);
  const PieceId jar = b.addObject(std::make_unique<Jar>(2, 3));
  // Entering is answered by the slime, but it is the jar that starts to jump; the slime is removed
  // within the 20 updates that follow.
  EXPECT_EQ(s.enter(b, jar, PieceEvent{s.id, "unused", std::nullopt, std::nullopt, {}}),
            MoveOutcome::Started);
  EXPECT_EQ(b.piece(jar).state->name, StateName::jumping);
  env.frames(20, DT);
  EXPECT_FALSE(b.isOnBoard(s.id));
  EXPECT_TRUE(s.isDead);
  EXPECT_EQ(b.piece(jar).x, 3);
  const PieceId hero = env.hero("tim", 4, 4);
  // Only the jar gets in this way: a hero asking to enter the slime is refused.
  EXPECT_EQ(s.enter(b, hero, Nothing{}), MoveOutcome::Refused);
}

} // namespace

// The flying eye: where it flies and what it leaves alone, when its shadow
// shows, the swoop, the carry off the stage, and how it draws.
#include "races_fixture.h"

#include "agents/button.h"
#include "agents/collectable.h"
#include "agents/jar.h"
#include "agents/monsters/fleye.h"
#include "agents/monsters/slime.h"
#include "agents/monsters/zombie.h"
#include "agents/nothing.h"
#include "agents/walkingfloor.h"
#include "boards/dump.h"

#include <gtest/gtest.h>

namespace {

// Each row puts one thing under an eye at 3, 3 and compares the flag after an update with a fresh
// call of getCastShadow, so the stored and the computed answer must agree.
TEST(Fleye, CastsItsShadowOnlyOnBareFloorAClaimOrABelt) {
  struct Row {
    const char* what;
    double eyeX;
    bool shadow;
  };
  const std::vector<Row> rows = {
      {"alone", 3, true},
      {"over a claim", 3, true},
      {"over a belt", 3, true},
      {"over a pit", 3, false},
      {"over a jar", 3, false},
      {"over a button", 3, false},
      {"over a sparkle", 3, false},
      {"rounded back to its cell", 3.4, true},
      {"rounded on to the jar's", 3.6, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    RaceEnv env;
    Board& b = *env.board;
    const std::string w = row.what;
    // These set-ups come before the eye is added, because its constructor already works out the
    // shadow from what lies in the cell.
    if (w == "over a claim") monster::block(b, 3, 3);
    if (w == "over a belt") b.addObject(std::make_unique<Walkingfloor>(3, 3, Dir::right));
    if (w == "over a pit") b.collGrid.set(3, 3, 8);
    if (w == "over a jar") b.addObject(std::make_unique<Jar>(3, 3));
    if (w == "over a button") b.addObject(std::make_unique<FloorButton>(3, 3, 1));
    if (w == "over a sparkle") b.addObject(std::make_unique<Sparkle>(3, 3, nullptr));
    if (w.starts_with("rounded")) b.addObject(std::make_unique<Jar>(4, 3));
    env.hero("tim", 3, 3); // heroes never count
    Fleye& eye = env.add<Fleye>(3, 3);
    // The eye starts on column 3 in every row, and in the rounded rows the jar waits on column 4.
    // So both of those begin with a shadow, even the one that loses it later.
    EXPECT_EQ(eye.castshadow, w.starts_with("rounded") || row.shadow) << "worked out at creation";
    // The position is set directly, as if in mid-flight: 3.4 rounds to column 3, which is bare,
    // and 3.6 to column 4, where the jar stands.
    eye.x = row.eyeX;
    env.frames(1, DT);
    EXPECT_EQ(eye.castshadow, row.shadow);
    EXPECT_EQ(monster::getCastShadow(b, eye), row.shadow);
  }
}

TEST(Fleye, FliesOverPitsAndJarsWhereOthersFindNoWay) {
  // A corridor whose only cells between are a pit and a jar.
  RaceEnv env(9, 5);
  Board& b = *env.board;
  // Rows 1 and 3 are closed along their full width, which leaves row 2 as the only way from column
  // 2 to the hero on column 7, through the pit on 4 and the jar on 5.
  for (int x = 0; x < 9; ++x) {
    b.collGrid.set(x, 1, 20);
    b.collGrid.set(x, 3, 20);
  }
  b.collGrid.set(4, 2, 9);
  b.addObject(std::make_unique<Jar>(5, 2));
  const PieceId tim = env.hero("tim", 7, 2);
  Fleye& eye = env.add<Fleye>(2, 2);
  const std::optional<monster::Step> flight = monster::getMovement(b, eye, b.piece(tim));
  ASSERT_TRUE(flight);
  EXPECT_EQ(flight->dx, 1);
  // The eye goes first so that the slime can start from the very same cell, with only the pit and
  // the jar to stop it.
  b.removeObject(eye.id);
  Slime& slime = env.add<Slime>(2, 2);
  EXPECT_FALSE(monster::getMovement(b, slime, b.piece(tim)));
}

TEST(Fleye, OtherMonstersGoAroundIt) {
  RaceEnv env;
  Board& b = *env.board;
  Fleye& eye = env.add<Fleye>(3, 2);
  Zombie& z = env.add<Zombie>(2, 2);
  const PieceId tim = env.hero("tim", 5, 2);
  EXPECT_TRUE(eye.monsterblock(z.id));
  const std::optional<monster::Step> step = monster::getMovement(b, z, b.piece(tim));
  ASSERT_TRUE(step);
  // The straight way along row 2 would give a dx of 1. A step with no sideways part means that the
  // zombie leaves the row to get round the eye on column 3.
  EXPECT_EQ(step->dx, 0);
}

TEST(Fleye, ItsStepsRunNoStepHooks) {
  RaceEnv env;
  Board& b = *env.board;
  Fleye& eye = env.add<Fleye>(2, 2);
  env.plain("button", 3, 2, PieceType::button, {Hook::Step});
  env.plain("trapdoor", 4, 2, PieceType::device, {Hook::Step});
  b.addObject(std::make_unique<Walkingfloor>(5, 2, Dir::down));
  env.clearSounds();
  monster::moveto(b, eye, 1, 0);
  EXPECT_EQ(env.played("fleye_move"), 1);
  // With the move above, this makes four steps, from column 2 to 6, crossing the button, the
  // trapdoor and the belt in turn. The 30 frames between them let one step end before the next
  // begins.
  for (int i = 0; i < 3; ++i) {
    env.frames(30, DT);
    monster::moveto(b, eye, 1, 0);
  }
  // The extra frames leave time for a belt's carry to show, had one been started.
  env.frames(60, DT);
  EXPECT_EQ(eye.x, 6) << "over the belt, not carried down it";
  EXPECT_EQ(eye.y, 2);
  for (const std::string& line : env.log)
    EXPECT_EQ(line.rfind("step ", 0), std::string::npos) << line;
}

TEST(Fleye, AJarPushedUnderItStaysThereUnheeded) {
  RaceEnv env;
  Board& b = *env.board;
  const PieceId tim = env.hero("tim", 1, 3);
  b.piece(tim).dir = Dir::right;
  const PieceId jar = b.addObject(std::make_unique<Jar>(2, 3));
  Fleye& eye = env.add<Fleye>(3, 3);
  EXPECT_EQ(b.piece(jar).push(b, tim, Nothing{}), MoveOutcome::Started);
  env.frames(40, DT);
  EXPECT_EQ(b.piece(jar).x, 3);
  EXPECT_TRUE(b.isOnBoard(jar));
  EXPECT_EQ(eye.state->name, StateName::idle);
  // The eye has not moved, yet its shadow is gone: the flag follows what comes into the cell
  // below, not just the eye's own flight.
  EXPECT_FALSE(eye.castshadow);
  EXPECT_EQ(eye.step(b, jar, std::nullopt), false);
  EXPECT_EQ(eye.state->name, StateName::idle);
  EXPECT_EQ(eye.enter(b, jar, Nothing{}), MoveOutcome::Refused);
}

TEST(Fleye, SwoopsBackThenAtItsTargetOnce) {
  // The target to the right: the eye draws back, is level at u = 0.65 and
  // 18 px toward it at u = 1; r and r' add up to 2 px of shake.
  RaceEnv env;
  Board& b = *env.board;
  Fleye& eye = env.add<Fleye>(3, 3);
  const PieceId target = env.add<Zombie>(4, 3).id;
  // Two numbers go to each of the four frames below, the first for x and the second for y. The
  // expected offsets fit floor(18 * D + 2 * r) and floor(-12 + 2 * r'): in the second frame -5.4 +
  // 0 gives -6 and -12 + 0 stays, in the third 0 + 1.2 gives 1 and -12 + 1.98 gives -11.
  env.stage.randoms = {0.25, 0.75, 0, 0, 0.6, 0.99, 0.25, 0.25};
  env.clearSounds();
  eye.attack(target, std::nullopt);
  EXPECT_TRUE(eye.isAttacking);
  EXPECT_EQ(eye.state->name, StateName::attacking);
  // The target is held from the moment of the attack, not from the moment it is reached, so it
  // cannot walk off during the swoop.
  EXPECT_EQ(b.piece(target).state->name, StateName::waiting);
  EXPECT_TRUE(b.as<Monster>(target)->noScissor);
  EXPECT_EQ(env.played("fleye_attack"), 1);
  struct Step {
    double dt;
    double offX, offY;
  };
  // u = 0: D = 0; u = 0.325: D = -0.30; u = 0.65: D = 0; u = 1 (a hair
  // short of it, so the swoop is not yet over): D = 1.
  for (Step s : {Step{0, 0, -11}, Step{0.1625, -6, -12}, Step{0.1625, 1, -11}, Step{0.17499999, 18, -12}}) {
    env.frames(1, s.dt);
    EXPECT_EQ(eye.offX, s.offX);
    EXPECT_EQ(eye.offY, s.offY);
    EXPECT_EQ(eye.state->name, StateName::attacking);
  }
  eye.attack(target, std::nullopt);
  EXPECT_EQ(env.played("fleye_attack"), 1) << "a second attack is ignored";
  EXPECT_EQ(eye.state->name, StateName::attacking);
  // The eight scripted numbers belong to the four frames above, so more are supplied before the
  // frame that goes over into the carry.
  env.stage.randoms.assign(100, 0.5);
  env.frames(1, DT);
  EXPECT_EQ(eye.state->name, StateName::carrying);
}

TEST(Fleye, CarriesItsVictimOffTheStageTowardTheHatsColumn) {
  enum Case { timFree, jessFree, noFreeCell };
  struct Row {
    const char* what;
    Case c;
    Dir facing;
    double offX05, offY05, offX1, offY1;
    bool hat;
  };
  // From column 3 with the camera at y = -40; the hat's column is 0 (the
  // first free cell) or, with none free, 1 + floor(0.5 * 8) = 5.
  const std::vector<Row> rows = {
      {"tim, a free cell", timFree, Dir::left, -20, -37, -64, -84, true},
      {"jess, a free cell", jessFree, Dir::left, -20, -37, -64, -84, false},
      {"no free cell", noFreeCell, Dir::right, 4, -37, 16, -84, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    RaceEnv env;
    Board& b = *env.board;
    env.stage.cameraAt = -40;
    Fleye& eye = env.add<Fleye>(3, 2);
    const PieceId hero = env.hero(row.c == jessFree ? "jess" : "tim", 3, 3);
    if (row.c == noFreeCell) {
      // Every cell but the eye's and the hero's is closed, so the search for a place for the hat
      // comes up empty.
      for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
          if (!(x == 3 && (y == 2 || y == 3))) b.collGrid.set(x, y, 20);
      env.plain("floor", 3, 3); // the hero's cell holds a piece too
    }
    // This must be queued before carry, which picks the column at once: the hero's facing, checked
    // right after the call, already depends on it.
    env.stage.randoms.push_front(row.c == noFreeCell ? 0.5 : 0.0);
    eye.carry(hero);
    Piece& h = b.piece(hero);
    EXPECT_EQ(h.dir, row.facing);
    EXPECT_FALSE(h.scissor);
    EXPECT_EQ(h.state->name, StateName::carried);
    EXPECT_EQ(eye.x, 3);
    EXPECT_EQ(eye.y, 3);
    EXPECT_EQ(eye.offY, -12);
    env.clearSounds();
    env.frames(32, DT); // t = 0.5
    EXPECT_FALSE(eye.castshadow);
    EXPECT_EQ(eye.offX, row.offX05);
    EXPECT_EQ(eye.offY, row.offY05);
    EXPECT_EQ(h.offX, eye.offX);
    // The victim hangs 16 px, one cell, below the eye through the whole flight: at t = 0.5 the eye
    // is at -37 and the hero at -21.
    EXPECT_EQ(h.offY, eye.offY + 16);
    env.frames(32, DT); // t = 1
    EXPECT_EQ(eye.offX, row.offX1);
    EXPECT_EQ(eye.offY, row.offY1);
    EXPECT_TRUE(b.isOnBoard(hero));
    EXPECT_EQ(env.count("death carrying"), 0);
    // Five passes of the wings in the second: one flap each.
    EXPECT_EQ(env.played("fleye_wing"), 5);
    // At t = 1 exactly, after 64 frames, both are still on the board; the carry ends on the first
    // frame past it. The death, the hat and both removals then come together.
    env.frames(1, DT);
    EXPECT_FALSE(b.isOnBoard(hero));
    EXPECT_FALSE(b.isOnBoard(eye.id));
    // Leaving the board does not destroy the piece, so the reference can still be read here.
    EXPECT_TRUE(eye.isDead);
    EXPECT_EQ(env.count("death carrying"), 1);
    const std::vector<PieceId> hats = b.getObjectsOfType(PieceType::hat);
    // A hat falls only for tim, and only where a free cell was found. It lands in the cell whose
    // column the eye flew toward.
    ASSERT_EQ(hats.size(), row.hat ? 1u : 0u);
    if (row.hat) {
      EXPECT_EQ(b.piece(hats[0]).x, 0);
      EXPECT_EQ(b.piece(hats[0]).y, 0);
      EXPECT_EQ(b.piece(hats[0]).state->name, StateName::falling);
    }
    env.frames(60, DT);
    EXPECT_EQ(env.count("death carrying"), 1);
  }
}

TEST(Fleye, ACarriedZombieDrawsUnclippedAndGoesUntold) {
  RaceEnv env;
  Board& b = *env.board;
  Fleye& eye = env.add<Fleye>(3, 2);
  Zombie& z = env.add<Zombie>(3, 3);
  eye.attack(z.id, std::nullopt);
  // The swoop uses 32 of these frames, so the carry is some 8 frames old when the drawing is
  // looked at. The 70 frames further down are enough for the remainder of its 65.
  env.frames(40, DT);
  ASSERT_EQ(eye.state->name, StateName::carrying);
  const auto drawn = env.drawsOf("zombie");
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_FALSE(drawn[0].state.scissor);
  env.frames(70, DT);
  EXPECT_FALSE(b.isOnBoard(z.id));
  EXPECT_TRUE(z.isDead);
  EXPECT_FALSE(b.isOnBoard(eye.id));
  EXPECT_EQ(env.count("death carrying"), 0);
  EXPECT_TRUE(b.getObjectsOfType(PieceType::hat).empty());
}

TEST(Fleye, AHeroBeltedIntoItSlidesUnderAndIsCarriedOffOnce) {
  RaceEnv env;
  Board& b = *env.board;
  Fleye& eye = env.add<Fleye>(3, 3);
  // The eye takes the hero in but drops the completion handed to it: the counts at the end show
  // that neither of its two steps ran, and the carry's own death is the only one told.
  const PieceId tim = env.hero("tim", 2, 3);
  // The mover's completion would charge the move and tell of an eating.
  EXPECT_EQ(eye.enter(b, tim, Seq{{StageMoveDone{}, ReportDeath{DeathMode::eaten}}}), MoveOutcome::Started);
  EXPECT_EQ(b.piece(tim).state->name, StateName::sliding);
  env.until([&] { return eye.state->name == StateName::attacking; }, 64);
  EXPECT_EQ(b.piece(tim).x, 3);
  env.until([&] { return !b.isOnBoard(tim); }, 200);
  env.frames(10, DT);
  EXPECT_EQ(env.count("death carrying"), 1);
  EXPECT_EQ(env.count("death eaten"), 0);
  EXPECT_EQ(env.count("stage move done"), 0);
  const PieceId jar = b.addObject(std::make_unique<Jar>(5, 5));
  EXPECT_EQ(eye.enter(b, jar, Nothing{}), MoveOutcome::Refused);
}

TEST(Fleye, DrawsItsShadowThenItselfAboveEveryPiece) {
  RaceEnv env;
  Board& b = *env.board;
  b.setDrawScale(3);
  Fleye& eye = env.add<Fleye>(3, 3);
  // The jar stands one row lower than the eye, so drawing by rows alone would put it on top. The
  // order expected below has it first all the same.
  b.addObject(std::make_unique<Jar>(3, 4));
  env.frames(1, DT);
  const size_t before = env.g->draws().size();
  b.draw(DrawLayer::objects);
  std::vector<std::string> order;
  for (size_t i = before; i < env.g->draws().size(); ++i) {
    const auto& d = env.g->draws()[i];
    order.push_back(d.textureName.substr(d.textureName.rfind('/') + 1));
    EXPECT_FALSE(d.state.scissor && d.textureName.find("fleye") != std::string::npos);
    // Both the shadow's and the eye's texture names match, so the two must share one position:
    // column 3 at 16 px a cell gives 48.
    if (d.textureName.find("fleye") != std::string::npos) {
      EXPECT_EQ(d.transform.tx, 48);
      EXPECT_EQ(d.transform.ty, 48 - 7 - 12);
    }
  }
  EXPECT_EQ(order, (std::vector<std::string>{"jar.png", "fleye_shadow.png", "fleye.png"}));
  eye.castshadow = false;
  b.collGrid.set(3, 3, 8); // over a pit: the next update keeps it off
  env.frames(1, DT);
  EXPECT_TRUE(env.drawsOf("fleye_shadow").empty());
  EXPECT_EQ(env.drawsOf("fleye.png").size(), 1u);
  // No frame runs after this, so the flag has to be heeded by the drawing itself and not by an
  // update.
  eye.visible = false;
  EXPECT_TRUE(env.drawsOf("fleye").empty());
}

} // namespace

#include "support/stage_env.h"

#include "agents/character.h"
#include "agents/hat.h"
#include "boards/dump.h"
#include "boards/gameboard.h"
#include "game.h"
#include "platform/gfx.h"
#include "states/expelledstate.h"
#include "states/idlestate.h"
#include "states/jumpstate.h"
#include "states/pushstate.h"
#include "states/teleportstate.h"
#include "states/walkstate.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Names = std::vector<std::string>;
using platform::gfx::DrawKind;
using platform::gfx::Image;
using platform::gfx::IntRect;

Character& heroOf(StageEnv& env, PieceId id) { return *env.board->as<Character>(id); }

// --- Idle ---------------------------------------------------------------------

struct IdleFixture : ::testing::Test {
  StageEnv env;
  PieceId tim = env.hero("tim", 1, 1);
  PieceId jess = env.hero("jess", 3, 1);
  Character& t = heroOf(env, tim);
  Character& j = heroOf(env, jess);
  std::shared_ptr<IdleState> idle(Character& h) {
    return std::dynamic_pointer_cast<IdleState>(h.state.share());
  }
};

TEST_F(IdleFixture, TheWeightsPickTheFirstRowWhoseRunningSumExceedsR) {
  struct Case {
    bool girl;
    int segment, frame;
    double r;
    std::string next;
    int nextFrame;
  };
  const std::vector<Case> cases = {
      {false, 0, 1, 0.989, "nothing", 1}, {false, 0, 1, 0.99, "blink", 1}, // equal to the sum: the next row
      {false, 1, 3, 0.93, "hat", 43},     {false, 1, 3, 0.1, "nothing", 1},
      {false, 2, 43, 0.5, "blink", 1}, // equal again
      {false, 3, 54, 0.49, "nothing", 1}, {true, 0, 1, 0.979, "nothing", 1},
      {true, 0, 1, 0.98, "blink", 1},     {true, 1, 3, 0.96, "hair", 17},
      {true, 1, 3, 0.87, "blink", 1},     {true, 1, 3, 0.92, "dancing", 3},
      {true, 2, 17, 0.6, "blink", 1},
  };
  for (const Case& c : cases) {
    Character& h = c.girl ? j : t;
    auto s = idle(h);
    ASSERT_TRUE(s);
    s->segment = c.segment;
    h.idleAnimation(h.dir).gotoFrame(c.frame);
    env.stage.randoms = {c.r};
    s->update(h, 0.01);
    EXPECT_EQ(s->current().name, c.next) << c.r;
    EXPECT_EQ(h.idleAnimation(h.dir).position(), c.nextFrame) << c.r;
    EXPECT_TRUE(env.stage.randoms.empty());
  }
}

TEST_F(IdleFixture, FrameOneHoldsAndTheChanceIsTakenEveryUpdate) {
  env.stage.randoms.assign(400, 0.5);
  env.frames(200, 1.0 / 60);
  EXPECT_EQ(t.idleAnimation(Dir::down).position(), 1);
  EXPECT_EQ(j.idleAnimation(Dir::down).position(), 1);
  EXPECT_EQ(env.stage.randomsTaken, 400);
}

TEST_F(IdleFixture, NoChanceIsTakenBeforeASegmentsLastFrame) {
  auto s = idle(t);
  s->segment = 2; // "letter"
  t.idleAnimation(Dir::down).gotoFrame(10);
  env.board->removeObject(jess);
  env.frames(10, 0.1);
  EXPECT_EQ(t.idleAnimation(Dir::down).position(), 20);
  EXPECT_EQ(env.stage.randomsTaken, 0);
}

TEST_F(IdleFixture, AHeroThatTurnsGoesOnFromTheSameFrame) {
  env.board->removeObject(jess);
  auto s = idle(t);
  s->segment = 2;
  t.idleAnimation(Dir::down).gotoFrame(20);
  t.dir = Dir::left;
  t.update(0.01);
  EXPECT_EQ(t.idleAnimation(Dir::left).position(), 20);
  EXPECT_EQ(s->lastDir, Dir::left);
  t.dir = Dir::up;
  t.update(0.01);
  EXPECT_EQ(t.idleAnimation(Dir::up).position(), 20);
}

TEST_F(IdleFixture, ANewIdleStateStartsFromNothingOnFrameOne) {
  t.idleAnimation(Dir::right).gotoFrame(30);
  t.dir = Dir::right;
  t.state = t.restState();
  EXPECT_EQ(idle(t)->current().name, "nothing");
  EXPECT_EQ(t.idleAnimation(Dir::right).position(), 1);
  EXPECT_EQ(idle(j)->table, &jessmatrix);
  EXPECT_EQ(idle(t)->table, &timmatrix);
}

// --- Making the hero ---------------------------------------------------------------

TEST(HeroMake, FieldsOfANewHero) {
  StageEnv env;
  Character& t = heroOf(env, env.hero("tim", 2, 3));
  Character& j = heroOf(env, env.hero("jess", 4, 3));
  EXPECT_EQ(t.type, PieceType::character);
  EXPECT_EQ(t.layer, 4);
  EXPECT_TRUE(t.block);
  EXPECT_TRUE(t.scissor);
  EXPECT_EQ(t.dir, Dir::down);
  EXPECT_EQ(t.foot, Foot::right);
  EXPECT_EQ(t.walkSound, "step");
  EXPECT_FALSE(t.isGirl);
  EXPECT_TRUE(j.isGirl);
  EXPECT_EQ(t.state->name, StateName::idle);
  EXPECT_EQ(t.animations.idle[0].frameCount(), 54);
  EXPECT_EQ(j.animations.idle[0].frameCount(), 48);
}

TEST(HeroMake, AnIdleSheetTooShortForItsTableIsRefused) {
  StageEnv env;
  auto main = Image::fromPixels(64, 80, std::vector<platform::gfx::Rgba8>(64 * 80));
  auto idle = Image::fromPixels(16 * 47, 64, std::vector<platform::gfx::Rgba8>(16 * 47 * 64));
  Character::Result r = Character::make("jess", 0, 0, *env.board, main, idle);
  EXPECT_FALSE(r.hero);
  EXPECT_EQ(r.error, "assets/sprites/jess_idle.png: 47 frames in 4 rows, the idle table needs 48");
  auto enough = Image::fromPixels(16 * 48, 64, std::vector<platform::gfx::Rgba8>(16 * 48 * 64));
  EXPECT_TRUE(Character::make("jess", 0, 0, *env.board, main, enough).hero);
  EXPECT_FALSE(Character::make("tim", 0, 0, *env.board, main, enough).hero);
}

TEST(HeroMake, TheStageMakerSetsTheJumpSound) {
  StageEnv env;
  MakeArgs args{*env.board, 2, 1};
  args.name = "jess";
  args.text = "jumpjessica";
  Made m = makeHero(args);
  ASSERT_TRUE(std::holds_alternative<PieceId>(m));
  const PieceId made = std::get<PieceId>(m);
  EXPECT_TRUE(env.board->isOnBoard(made));
  EXPECT_EQ(env.board->piece(made).jumpSound, "jumpjessica");
  args.name = "nobody";
  Made refused = makeHero(args);
  ASSERT_TRUE(std::holds_alternative<MakeError>(refused));
  EXPECT_NE(std::get<MakeError>(refused).text.find("assets/sprites/nobody.png"), std::string::npos);
  EXPECT_EQ(gameMakers()[Slot::hero], &makeHero);
}

// --- Pictures --------------------------------------------------------------------

TEST(HeroAnimation, EachStateNameShowsItsPicture) {
  struct Case {
    StateName name;
    Dir dir;
    bool idleSheet;
    int frameX, frameY; // first frame, sheet pixels
  };
  const std::vector<Case> cases = {
      {StateName::moving, Dir::right, false, 0, 32},   {StateName::pushing, Dir::up, false, 0, 16},
      {StateName::jumping, Dir::left, false, 16, 48},  {StateName::lying, Dir::up, false, 0, 64},
      {StateName::carried, Dir::right, false, 32, 64}, {StateName::carried, Dir::left, false, 48, 64},
      {StateName::carried, Dir::up, false, 0, 16},     {StateName::sliding, Dir::down, false, 0, 0},
      {StateName::done, Dir::left, false, 0, 48},      {StateName::idle, Dir::right, true, 0, 0},
      {StateName::idle, Dir::down, true, 0, 16},       {StateName::springing, Dir::up, true, 0, 32},
      {StateName::waitingjar, Dir::left, true, 0, 48}, {StateName::teleporting, Dir::down, true, 0, 16},
      {StateName::expelling, Dir::down, true, 0, 16},  {StateName::waiting, Dir::right, true, 0, 0},
  };
  StageEnv env;
  Character& h = heroOf(env, env.hero("tim", 1, 1));
  for (const Case& c : cases) {
    h.state = bareState(c.name);
    h.dir = c.dir;
    SheetAnimation a = h.getAnimation();
    ASSERT_TRUE(a.animation);
    EXPECT_EQ(a.sheet, c.idleSheet ? h.idleImage : h.image) << stateText(c.name);
    EXPECT_EQ(a.animation->frame(1).x, c.frameX) << stateText(c.name) << " " << dirName(c.dir);
    EXPECT_EQ(a.animation->frame(1).y, c.frameY) << stateText(c.name) << " " << dirName(c.dir);
  }
  // The walk shows the current foot.
  h.state = bareState(StateName::moving);
  h.dir = Dir::down;
  h.foot = Foot::left;
  EXPECT_EQ(h.getAnimation().animation->frame(1).x, 32);
}

TEST(HeroAnimation, ThePictureStandsStillUnderABareState) {
  StageEnv env;
  Character& h = heroOf(env, env.hero("tim", 1, 1));
  h.state = bareState(StateName::lying);
  env.frames(10, 0.05);
  EXPECT_EQ(h.animations.lying.position(), 1);
  EXPECT_EQ(h.animations.lying.timer(), 0);
  // Under a state with an update the walk advances.
  h.state = std::make_shared<WalkState>(h, 2, 1);
  env.frames(1, 0.2);
  EXPECT_EQ(h.animations.movingRightfoot[size_t(Dir::down)].position(), 2);
}

TEST(HeroFoot, APushFlipsTheFootAndAHopASlideOrATeleportDoNot) {
  StageEnv env;
  Board& b = *env.board;
  Character& h = heroOf(env, env.hero("tim", 1, 1));
  PieceId jar = env.plain("jar", 2, 1, PieceType::jar);
  env.stage.randoms.assign(50, 0.5);
  auto runOut = [&] { env.frames(8, 0.1); };
  h.animations.movingLeftfoot[size_t(Dir::down)].gotoFrame(2);
  h.state = std::make_shared<PushState>(h, jar, 2, 1);
  runOut();
  EXPECT_EQ(h.foot, Foot::left);
  EXPECT_EQ(h.animations.movingLeftfoot[size_t(Dir::down)].position(), 1);
  h.state = std::make_shared<JumpState>(h, 2, 1);
  runOut();
  h.state = std::make_shared<WalkState>(h, 3, 1, Continuation{}, WalkOptions{StateName::sliding});
  runOut();
  h.state = std::make_shared<TeleportState>(h, 5, 4);
  runOut();
  EXPECT_EQ(h.foot, Foot::left);
  EXPECT_EQ(h.x, 5);
  h.onMovementDone();
  EXPECT_EQ(h.foot, Foot::right);
  (void)b;
}

// --- What others do to the hero ---------------------------------------------------

TEST(HeroHooks, AMoverWithAnAttackAttacksTheHeroAndNoCompletionRuns) {
  StageEnv env;
  PieceId hero = env.hero("tim", 1, 1);
  PieceId monster = env.plain("monster", 1, 1, PieceType::monster, {Hook::Attack});
  PieceId jar = env.plain("jar", 1, 1, PieceType::jar);
  Piece& h = env.board->piece(hero);
  EXPECT_TRUE(h.step(*env.board, monster, Continuation{ReportDeath{DeathMode::eaten}}));
  EXPECT_TRUE(h.step(*env.board, jar, std::nullopt));
  EXPECT_EQ(env.log, Names{"attack monster on " + Dump::id(hero)});
}

TEST(HeroHooks, HeroIntoHeroKnocksBothOutAndReportsOneSuicideAtTheEnd) {
  StageEnv env;
  Board& b = *env.board;
  PieceId tim = env.hero("tim", 2, 2);
  PieceId jess = env.hero("jess", 3, 2);
  Character& t = heroOf(env, tim);
  Character& j = heroOf(env, jess);
  t.dir = Dir::right;
  j.dir = Dir::left;
  env.clearSounds();
  t.attack(jess, std::nullopt);
  EXPECT_EQ(env.log, (Names{"look 2,2", "shake 1"}));
  EXPECT_EQ(t.state->name, StateName::expelling);
  EXPECT_EQ(j.state->name, StateName::expelling);
  EXPECT_EQ(std::static_pointer_cast<ExpelledState>(t.state.share())->hdir, 1);
  EXPECT_EQ(std::static_pointer_cast<ExpelledState>(j.state.share())->hdir, -1);
  EXPECT_EQ(env.sounds(), (Names{"play jumptim", "play jumpjessica"}));
  EXPECT_EQ(b.objects().back(), jess);
  env.frames(5, 0.1);
  EXPECT_EQ(env.log.size(), 2u);
  env.stage.randoms.assign(20, 0.5);
  env.frames(1, 0.1);
  EXPECT_EQ(env.log, (Names{"look 2,2", "shake 1", "death suicide"}));
  EXPECT_EQ(t.y, 12);
  EXPECT_EQ(j.y, 12);
  env.frames(5, 0.1);
  EXPECT_EQ(std::count(env.log.begin(), env.log.end(), "death suicide"), 1);
}

TEST(HeroHooks, AHeroTurnedToParticlesIsNotDrawnButItsParticlesAre) {
  StageEnv env;
  Character& h = heroOf(env, env.hero("tim", 1, 1));
  h.dir = Dir::left;
  auto log = std::make_shared<Log>();
  auto emitter = std::make_shared<RecordingEmitter>(log);
  h.applyEmitter(emitter, std::nullopt);
  EXPECT_EQ(h.state->name, StateName::done);
  // The frame it stood in: the idle sheet's, facing left.
  const anim::Rect idle = h.idleAnimation(Dir::left).currentFrame();
  EXPECT_EQ(*log, Names{"emitter feed " + std::to_string(idle.x) + "," + std::to_string(idle.y)});
  EXPECT_EQ(emitter->fed.sheet, h.idleImage);
  EXPECT_EQ(emitter->fed.holder, PieceType::character);
  log->clear();
  env.frames(2, 0.1);
  env.g->forget();
  h.draw(16, 16, 1);
  EXPECT_EQ(*log, (Names{"emitter update 0.1", "emitter update 0.1", "emitter draw 16,16"}));
  EXPECT_TRUE(env.g->drawsOf(DrawKind::Quad).empty());
}

// --- Drawing -----------------------------------------------------------------------

TEST(HeroDraw, TheFrameStandsSevenPixelsUpClippedToItsColumn) {
  struct Case {
    double camX, camY, scale;
    int px, py;
    double offX, offY;
    IntRect clip;
  };
  const std::vector<Case> cases = {
      {0, 0, 1, 16, 32, 0, 0, {16, 25, 16, 20}},
      {-8.5, 4.25, 3, 32, 16, 0, 10, {(-9 + 32) * 3, (4 + 16 - 7) * 3, 48, 60}},
      {-40, -16, 2, 64, 48, 2, -1, {48, 50, 32, 40}},
  };
  for (const Case& c : cases) {
    StageEnv env;
    Character& h = heroOf(env, env.hero("tim", 1, 1));
    env.board->setCam(c.camX, c.camY, 1);
    env.board->setDrawScale(c.scale);
    h.offX = c.offX;
    h.offY = c.offY;
    h.draw(c.px, c.py, 1);
    auto images = env.g->drawsOf(DrawKind::Quad);
    ASSERT_EQ(images.size(), 1u);
    const auto& d = *images[0];
    EXPECT_EQ(d.state.scissor, std::optional(c.clip));
    EXPECT_FLOAT_EQ(d.bounds().x0, float(c.px + c.offX));
    EXPECT_FLOAT_EQ(d.bounds().y0, float(c.py - 7 + c.offY));
    EXPECT_FLOAT_EQ(d.bounds().x1, float(c.px + c.offX + 16));
    EXPECT_EQ(d.color, (platform::gfx::Color{255, 255, 255, 255}));
    EXPECT_EQ(d.texture, h.idleImage.get());
    EXPECT_EQ(env.g->scissor(), std::nullopt); // the clip is taken off again
  }
}

TEST(HeroDraw, NoClipWithoutScissorAndNothingWhileDoneOrInvisible) {
  StageEnv env;
  Character& h = heroOf(env, env.hero("tim", 1, 1));
  h.scissor = false;
  h.r = 1.5;
  h.draw(16, 16, 1);
  ASSERT_EQ(env.g->drawsOf(DrawKind::Quad).size(), 1u);
  EXPECT_EQ(env.g->last().state.scissor, std::nullopt);
  // Turned about the frame's top-left corner.
  EXPECT_FLOAT_EQ(env.g->last().quads[0].corner[0].x, 16);
  EXPECT_FLOAT_EQ(env.g->last().quads[0].corner[0].y, 9);
  env.g->forget();
  h.state = bareState(StateName::done);
  h.draw(16, 16, 1);
  auto st = std::make_shared<TeleportState>(h, 3, 3);
  h.state = st;
  st->invisible = true;
  h.draw(16, 16, 1);
  EXPECT_TRUE(env.g->drawsOf(DrawKind::Quad).empty());
}

} // namespace

// --- A board with no stage -------------------------------------------------------

// The idle state and the hat ask the stage for chance; without a stage the
// board's own answers, from the source it was given and no other.
TEST(NoStage, AHeroAndAHatPlayASecondOnTheSourceTheBoardWasGiven) {
  StageEnv env; // the platform, the sheets and the sounds
  Random given(1234);
  Board board(std::make_shared<GridMap>(6, 4), given);
  board.collGrid = CollGrid(6, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x)
      board.collGrid.set(x, y, 0);
  Character::Result r = Character::make("tim", 1, 1, board);
  ASSERT_TRUE(r.hero) << r.error;
  board.characters.push_back(board.addObject(std::move(r.hero)));
  PieceId hat = board.addObject(std::make_unique<Hat>(3, 2, StateName::flying));
  ASSERT_FALSE(board.hasStage());
  const Random gameBefore = game.random;

  for (int i = 0; i < 60; ++i)
    board.update(1.0 / 60);
  board.draw();

  // The hat landed 7 or 8 pixels in, on a number the board drew.
  EXPECT_FALSE(board.piece(hat).state);
  EXPECT_TRUE(board.piece(hat).offX == 7 || board.piece(hat).offX == 8);
  // `given` has moved on by the draws made: a fresh source of the same seed
  // reaches the same next number after some of them.
  Random replay(1234);
  const double next = given.next();
  int drawn = 0;
  while (replay.next() != next && drawn < 1000)
    ++drawn;
  EXPECT_GT(drawn, 1); // the hat's landing and the idle segments
  EXPECT_LT(drawn, 1000);
  Random gameAfter = game.random;
  Random gameCopy = gameBefore;
  EXPECT_EQ(gameAfter.next(), gameCopy.next()) << "the game's source was drawn from";
}

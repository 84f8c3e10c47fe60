// Pickups and what they leave, the flag's raise and the acid pool: who it
// drowns, who it melts, who crosses it.
#include "exits_fixture.h"

#include "agents/acid.h"
#include "agents/collectable.h"
#include "agents/emitter.h"
#include "agents/flag.h"
#include "agents/hat.h"
#include "agents/monsters/monster.h"
#include "boards/makers.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using platform::headless::DrawRecord;

// Record order is paint order, so the shadow at index 0 lies under the gem at index 1. Both are
// drawn at y 48 - 7 = 41, so the shadow is lifted along with the gem and does not stay on the
// floor line.
TEST(Pickup, ShadowThenGemSevenPixelsUp) {
  ExitEnv env;
  Collectable c(2, 3, 2);
  // The piece never goes through addObject here, so its board pointer is set by hand before it is
  // drawn.
  c.board = env.board.get();
  env.g->forget();
  c.draw(32, 48, 1);
  const auto draws = env.g->draws();
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_NE(draws[0].textureName.find("gem_shadows"), std::string::npos) << draws[0].textureName;
  EXPECT_NE(draws[1].textureName.find("gem.png"), std::string::npos) << draws[1].textureName;
  for (const DrawRecord& d : draws) {
    EXPECT_FLOAT_EQ(d.bounds().x0, 32);
    EXPECT_FLOAT_EQ(d.bounds().y0, 41);
  }
  // A conjured hat stays hidden until its flux shows it.
  c.visible = false;
  env.g->forget();
  c.draw(32, 48, 1);
  EXPECT_TRUE(env.g->draws().empty());
}

TEST(Pickup, FeedsFromItsFirstFrameWhateverShows) {
  ExitEnv env;
  Collectable c(2, 3, 4);
  // Moving the animation off its start first tells a fixed frame apart from the one now showing:
  // position is 3, yet the rect handed out still has x 0.
  c.update(0.25);
  ASSERT_EQ(c.animation().position(), 3);
  const SheetFrame f = c.getFrame();
  EXPECT_EQ(f.sheet, c.sheet.image);
  EXPECT_EQ(f.rect, (anim::Rect{0, 48, 16, 16}));
  EXPECT_FALSE(c.has(Hook::GetAnimation));
}

TEST(Pickup, CollectingLeavesASparkleBelowTheHatOnly) {
  for (int shape = 1; shape <= 7; ++shape) {
    SCOPED_TRACE(shape);
    ExitEnv env;
    MakeArgs a{*env.board, 1, 1};
    a.number = shape;
    const PieceId id = std::get<PieceId>(makePickup(a));
    Piece& pickup = env.board->piece(id);
    // onCollect runs while the pickup is still on the board, and the removal comes after it.
    // Whatever getObjects then finds at 1, 1 was left by onCollect and is not the pickup itself.
    pickup.onCollect(*env.board);
    env.board->removeObject(id);
    const auto left = env.board->getObjects(1, 1);
    if (shape == 7) {
      EXPECT_TRUE(left.empty());
      continue;
    }
    ASSERT_EQ(left.size(), 1u);
    Piece& sparkle = env.board->piece(left[0]);
    // An object with no type that does not block lets the cell count as free further down,
    // although something is still standing in it.
    EXPECT_EQ(sparkle.type, PieceType::none);
    EXPECT_FALSE(sparkle.block);
    EXPECT_EQ(sparkle.layer, 6);
    auto* gem = dynamic_cast<Gem*>(sparkle.emitter.get());
    ASSERT_TRUE(gem);
    EXPECT_FALSE(gem->particles.empty());
    // It stays when its particles are gone, and the hat's search skips it.
    env.frames(64 * 5);
    EXPECT_TRUE(env.board->isOnBoard(left[0]));
    EXPECT_TRUE(env.board->getColl(1, 1).isFree());
  }
}

TEST(Pickup, HatSearchSkipsASparklesCell) {
  ExitEnv env;
  // Every cell but two is walled; one of the two holds a sparkle.
  for (int y = 0; y < env.board->collGrid.height(); ++y)
    for (int x = 0; x < env.board->collGrid.width(); ++x)
      env.board->collGrid.set(x, y, 1);
  // Cell 1, 1 stays open in the collision grid, so a search that looked at collision alone would
  // still offer it. Only the object left there can rule it out.
  env.board->collGrid.set(1, 1, 0);
  env.board->collGrid.set(4, 2, 0);
  MakeArgs a{*env.board, 1, 1};
  a.number = 1;
  const PieceId id = std::get<PieceId>(makePickup(a));
  env.board->piece(id).onCollect(*env.board);
  env.board->removeObject(id);
  // The draws span the range: with two candidates, 0.0 would pick the first and 0.99 the last.
  // Getting 4, 2 each time shows that the list holds that one cell.
  for (double r : {0.0, 0.6, 0.99}) {
    env.timed.randoms = {r};
    EXPECT_EQ(getHatPos(*env.board), (std::pair<int, int>{4, 2}));
  }
}

// The inputs sit just outside both ends (0 and 8), below zero, between two shapes and far out of
// range. A refusal comes back as a MakeError value, and the board must still be empty, with no
// half-made piece on it.
TEST(Pickup, ShapeMustBeAWholeNumberFromOneToSeven) {
  for (double n : {0.0, -1.0, 8.0, 2.5, 1e9}) {
    ExitEnv env;
    MakeArgs a{*env.board, 1, 1};
    a.number = n;
    const Made m = makePickup(a);
    EXPECT_TRUE(std::holds_alternative<MakeError>(m)) << n;
    EXPECT_TRUE(env.board->objects().empty());
  }
}

TEST(Flag, RaisesOnceThenStandsOnFrameFour) {
  for (double dt : {1.0 / 64, 1.0 / 60, 0.5}) {
    SCOPED_TRACE(dt);
    ExitEnv env;
    Flag f(2, 2);
    std::vector<int> frames;
    for (double t = 0; t < 3; t += dt) {
      f.update(dt);
      // Frames are 20 pixels wide on the sheet, so an x of 60 is frame 60 / 20 + 1 = 4.
      const int n = f.animation().currentFrame().x / 20 + 1;
      // Only changes are recorded, so a frame held over several updates appears once in the list.
      if (frames.empty() || frames.back() != n) frames.push_back(n);
    }
    EXPECT_EQ(f.curr, "idle");
    // The full sequence is expected only of the two short steps. A step of 0.5 can jump over
    // frames, so for it only the end of the list is checked.
    if (dt < 0.07) {
      EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 4}));
    }
    // Even a frame long enough to step over frame 8 ends the raise.
    EXPECT_EQ(frames.back(), 4);
  }
}

// A piece that melts in acid or crosses it, logging what it is handed.
class Mover : public Piece {
public:
  Mover(PieceType t, double cx, double cy, Log* l) : log(l) {
    type = t;
    x = cx;
    y = cy;
  }
  // Not owned: clones copy the pointer and write to the same log, which must outlive them all.
  Log* log;
  void update(double) override {}
  void draw(int, int, double) override {}
  Hooks hooks() const override { return {Hook::ApplyEmitter}; }

protected:
  std::unique_ptr<Piece> cloneImpl() const override { return std::make_unique<Mover>(*this); }
  void doApplyEmitter(std::shared_ptr<Emitter> e, std::optional<PieceId> origin) override {
    // The cast tells an acid emitter from any other, and a missing origin is written as "-". A
    // pool with index 3 gives "emitter acid from 3".
    log->push_back(std::string("emitter ") + (dynamic_cast<Acid*>(e.get()) ? "acid" : "?") + " from " +
                   (origin ? std::to_string(origin->index) : "-"));
  }
};

// Plays both the zombie and the slime: the string handed to Monster is the only difference, so the
// pool has to tell them apart by it.
class Zombie : public Monster {
public:
  Zombie(int cx, int cy, Log* l, std::string r) : Monster(cx, cy, std::move(r), 0), log(l) {}
  Log* log;
  void draw(int, int, double) override {}
  Hooks hooks() const override { return {Hook::ApplyEmitter}; }

protected:
  std::unique_ptr<Piece> cloneImpl() const override { return std::make_unique<Zombie>(*this); }
  void doApplyEmitter(std::shared_ptr<Emitter>, std::optional<PieceId> origin) override {
    // Precondition: the origin is set, since it is read directly.
    log->push_back("zombie melts from " + std::to_string(origin->index));
  }
};

TEST(Acid, DrownsTheHeroMeltsJarsAndZombiesLetsOthersCross) {
  enum Who { hero, jar, zombie, slime };
  for (Who who : {hero, jar, zombie, slime}) {
    SCOPED_TRACE(int(who));
    ExitEnv env;
    const PieceId pool = env.board->addObject(std::make_unique<AcidPool>(2, 2));
    PieceId m;
    if (who == hero)
      m = env.hero("tim", 2, 2);
    else if (who == jar)
      m = env.board->addObject(std::make_unique<Mover>(PieceType::jar, 2, 2, &env.log));
    else
      m = env.board->addObject(std::make_unique<Zombie>(2, 2, &env.log, who == zombie ? "zombie" : "slime"));
    // Placing the pieces may already have made sounds or log entries, so both are emptied and the
    // exact comparisons below see only the step.
    env.clearSounds();
    env.log.clear();
    auto& acid = *env.board->as<AcidPool>(pool);
    // The last argument is the state the piece gets once its melt is over. The answer is true only
    // for pieces that melt: the hero gets false although he drowns, and so does the slime, which
    // just crosses.
    const bool answer = acid.step(*env.board, m, SetBareState{m, StateName::lying});
    const std::string origin = std::to_string(pool.index);
    switch (who) {
    case hero: {
      EXPECT_FALSE(answer);
      EXPECT_EQ(env.played(), std::vector<std::string>{"acid"});
      EXPECT_EQ(env.log, std::vector<std::string>{"death acid"});
      const double defeat =
          env.until([&] { return !env.played().empty() && env.played().back() == "defeat"; }, 2);
      EXPECT_NEAR(defeat, 0.5, 1.0 / 32);
      // The skull is still absent when the defeat sound plays, and it starts to rise only later.
      EXPECT_EQ(acid.drowning, Drowning::absent);
      env.until([&] { return acid.drowning != Drowning::absent; }, 2);
      EXPECT_EQ(acid.drowning, Drowning::rising);
      const double rise = env.until([&] { return acid.drowning == Drowning::done; }, 2);
      // Six steps of 0.075 make a rise of 0.45 seconds.
      EXPECT_NEAR(rise, 6 * 0.075, 1.0 / 32);
      // Running on after the end shows that the skull holds its last position and that the death
      // is not reported again.
      env.frames(100);
      EXPECT_EQ(acid.skullAnimation().position(), 6);
      EXPECT_EQ(std::count(env.log.begin(), env.log.end(), "death acid"), 1);
      break;
    }
    case jar:
    case zombie: {
      EXPECT_TRUE(answer);
      EXPECT_EQ(env.played(), std::vector<std::string>{"acid"});
      EXPECT_EQ(env.log, std::vector<std::string>{who == jar ? "emitter acid from " + origin
                                                             : "zombie melts from " + origin});
      // The state pointer can be empty before the release, so it is tested before its name is
      // read.
      const double release = env.until(
          [&] { return env.board->piece(m).state && env.board->piece(m).state->name == StateName::lying; },
          3);
      EXPECT_NEAR(release, 1, 1.0 / 32);
      break;
    }
    case slime:
      EXPECT_FALSE(answer);
      EXPECT_TRUE(env.played().empty());
      env.frames(128);
      EXPECT_TRUE(env.log.empty());
      break;
    }
    EXPECT_TRUE(acid.onStepBlock());
  }
}

TEST(Acid, TwoMeltsWithinASecondBothRelease) {
  ExitEnv env;
  const PieceId a = env.board->addObject(std::make_unique<AcidPool>(2, 2));
  const PieceId b = env.board->addObject(std::make_unique<AcidPool>(4, 2));
  const PieceId j1 = env.board->addObject(std::make_unique<Mover>(PieceType::jar, 2, 2, &env.log));
  const PieceId j2 = env.board->addObject(std::make_unique<Mover>(PieceType::jar, 4, 2, &env.log));
  env.board->piece(a).step(*env.board, j1, SetBareState{j1, StateName::lying});
  env.frames(32);
  // The second step comes while the first melt is still running, so two releases are pending at
  // once and neither may replace the other.
  env.board->piece(b).step(*env.board, j2, SetBareState{j2, StateName::lying});
  env.frames(128);
  for (PieceId j : {j1, j2}) {
    ASSERT_TRUE(env.board->piece(j).state);
    EXPECT_EQ(env.board->piece(j).state->name, StateName::lying);
  }
}

TEST(Acid, SkullDrawsFourteenPixelsAboveTheCell) {
  ExitEnv env;
  AcidPool pool(2, 2);
  env.g->forget();
  pool.draw(32, 32, 1);
  ASSERT_EQ(env.g->draws().size(), 1u);
  EXPECT_FLOAT_EQ(env.g->draws()[0].bounds().y0, 30);
  // Setting the field directly skips the drowning. The pool's own image is still drawn first, at
  // 32 - 2 = 30, and the skull follows at 32 - 14 = 18, ending at 50 and so 32 pixels tall.
  pool.drowning = Drowning::done;
  env.g->forget();
  pool.draw(32, 32, 1);
  ASSERT_EQ(env.g->draws().size(), 2u);
  EXPECT_FLOAT_EQ(env.g->draws()[1].bounds().y0, 18);
  EXPECT_FLOAT_EQ(env.g->draws()[1].bounds().y1, 50);
}

} // namespace

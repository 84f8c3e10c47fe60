// The zombie on a board of its own: what it shows, how it eats, what
// happens to it when something arrives on its cell, its melting, and how
// stage construction makes it.
#include "agents/monsters/zombie.h"
#include "support/scripted_monster.h"
#include "support/stage_env.h"

#include "agents/nothing.h"
#include "boards/dump.h"
#include "boards/makers.h"
#include "game.h"
#include "sfx.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Plays a Zombie on a small board in fixed frames of 1/64 s and checks what it did through
// recorders. Camera hits and death reports land in the shared log, sounds are counted from the
// audio recorder, and states and positions are read off the pieces themselves. The board owns each
// piece, so helpers hand back an id or a reference into it, and the tests go on reading a piece
// after it has left the board. Arriver stands in for a jar or monster and merely logs its attack,
// which separates what the zombie does itself from what is done to it. Logs and sounds are cleared
// just before the stretch a test counts.
struct Fixture : StageEnv {
  Fixture() {
    SFX.load(*audio, random, soundTable());
    audio->clearCalls();
  }
  Zombie& zombie(int x, int y) {
    const PieceId id = board->addObject(std::make_unique<Zombie>(x, y, *board));
    return *board->as<Zombie>(id);
  }
  PieceId victimMonster(int x, int y) {
    return board->addObject(std::make_unique<ScriptedMonster>("victim", &log, x, y, 0));
  }
  int count(const std::string& entry) const { return int(std::count(log.begin(), log.end(), entry)); }
  // Plays of a sound's files, read from the recorder's paths: "zombie_bite_"
  // with variants counts every file of "zombiebite".
  int played(const std::string& file, bool variants = false) const {
    int n = 0;
    for (const auto& c : audio->calls()) {
      if (c.kind != platform::audio::Call::Kind::Play) continue;
      // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path serves as the
      // name.
      const std::string base = c.path.substr(c.path.rfind('/') + 1);
      // The exact match keeps "zombie" from counting "zombie_attack.ogg"; with variants, finding
      // the text at position 0 makes this a prefix test.
      if (variants ? base.rfind(file, 0) == 0 : base == file + ".ogg") ++n;
    }
    return n;
  }
};

// A piece with an attack that logs it: a jar or a monster arriving.
class Arriver : public Piece {
public:
  Arriver(Log* log, PieceType t) : log(log) { type = t; }
  Log* log;
  void update(double) override {}
  void draw(int, int, double) override {}
  // The attack is the one hook declared here, so an Arriver offers no step or enter of its own.
  Hooks hooks() const override { return {Hook::Attack}; }

protected:
  // The copy keeps the same log pointer, so both write to one log.
  std::unique_ptr<Piece> cloneImpl() const override { return std::make_unique<Arriver>(*this); }
  void doAttack(PieceId target, std::optional<Continuation> onDone) override {
    // The completion is noted but not run, so nothing that would follow a finished attack happens
    // in these tests.
    log->push_back("attacked " + Dump::id(target) + (onDone ? " with completion" : ""));
  }
};

// In the still states the countdown picks the picture: 1 shows ready, 2 and 3 show idle. Walking,
// jumping, eating and lying show their own animation whatever the countdown says.
TEST(Zombie, AnimationFollowsStateAndCountdown) {
  struct Row {
    StateName state;
    int reaction;
    const char* want;
  };
  const std::vector<Row> rows = {
      {StateName::idle, 3, "idle"},       {StateName::idle, 2, "idle"},        {StateName::idle, 1, "ready"},
      {StateName::waiting, 1, "ready"},   {StateName::abouttomove, 2, "idle"}, {StateName::done, 1, "ready"},
      {StateName::falling, 3, "idle"},    {StateName::sliding, 1, "ready"},    {StateName::moving, 1, "walk"},
      {StateName::jumping, 3, "jumping"}, {StateName::eating, 1, "eating"},    {StateName::lying, 3, "lying"},
  };
  for (const Row& row : rows) {
    Fixture f;
    Zombie& z = f.zombie(2, 2);
    z.dir = Dir::left;
    z.state = bareState(row.state);
    z.reaction = row.reaction;
    const std::string want = row.want;
    const anim::Animation* a = z.getAnimation().animation;
    const size_t d = size_t(Dir::left);
    // Addresses are compared, not frames, so two animations that happen to share a picture still
    // count as different. Eating and lying have a single animation for every direction.
    const anim::Animation* expected = want == "idle"      ? &z.animations.idle[d]
                                      : want == "ready"   ? &z.animations.ready[d]
                                      : want == "walk"    ? &z.animations.walk[d]
                                      : want == "jumping" ? &z.animations.jumping[d]
                                      : want == "eating"  ? &z.animations.eating
                                                          : &z.animations.lying;
    EXPECT_EQ(a, expected) << stateText(row.state) << " at " << row.reaction;
  }
  // The frames come from the sheet as laid out: left is row 4.
  Fixture f;
  Zombie& z = f.zombie(2, 2);
  // Rows and columns count from 1 on the sheet and from 0 in pixels: row 4 starts at y = 3 * 16 =
  // 48, and x = 8 * 16 = 128 is column 9.
  EXPECT_EQ(z.animations.ready[size_t(Dir::left)].frame(1), (anim::Rect{8 * 16, 3 * 16, 16, 16}));
  EXPECT_EQ(z.animations.lying.frame(2), (anim::Rect{3 * 16, 4 * 16, 16, 16}));
}

// Both victims share the jump and the bites, then part: the hero is reported once and eaten on
// without end, while a monster is removed after 0.8 s and the zombie goes idle. Frames of 1/64 s
// add up exactly in binary, so each limit can be checked one frame before and one frame after.
TEST(Zombie, AttackTimelineHeroAgainstAnotherVictim) {
  for (bool hero : {true, false}) {
    SCOPED_TRACE(hero ? "hero" : "monster");
    Fixture f;
    Board& b = *f.board;
    Zombie& z = f.zombie(3, 3);
    const PieceId v = hero ? f.plain("hero", 3, 2, PieceType::character) : f.victimMonster(3, 2);
    z.attack(v, std::nullopt);
    EXPECT_EQ(z.attacking, v);
    EXPECT_EQ(z.dir, Dir::up);
    EXPECT_EQ(b.piece(v).state->name, StateName::waiting);
    EXPECT_EQ(f.played("zombie_attack"), 1);
    // The flag belongs to Monster, so it is read for the monster victim alone.
    if (!hero) {
      EXPECT_TRUE(b.as<Monster>(v)->underAttack);
    }
    f.clearSounds();
    f.frames(16, 1.0 / 64); // 0.25 s: still in the air
    EXPECT_EQ(z.state->name, StateName::jumping);
    // The jump ends once its clock is past 0.25 s, not at it: 16 frames make exactly 0.25, the
    // 17th makes 0.2656.
    f.frames(1, 1.0 / 64);
    EXPECT_EQ(z.state->name, StateName::eating);
    EXPECT_EQ(z.x, 3);
    EXPECT_EQ(z.y, 2);
    EXPECT_EQ(b.piece(v).state->name, StateName::lying);
    EXPECT_EQ(b.piece(v).offY, 3);
    EXPECT_TRUE(f.sounds().empty()) << "the jump is silent";
    // Bites: each time the clock passes 0.18 s (12 frames of 1/64 > 0.18).
    f.log.clear();
    // 11 frames are 0.172 s, short of 0.18; the 12th brings 0.1875 and the first bite.
    f.frames(11, 1.0 / 64);
    EXPECT_EQ(f.count("camera hit"), 0);
    f.frames(1, 1.0 / 64);
    EXPECT_EQ(f.count("camera hit"), 1);
    EXPECT_EQ(f.played("zombie_bite_", true), 1);
    if (hero) {
      // 0.4 s after landing (26 frames): one report, then it bites on.
      f.frames(13, 1.0 / 64);
      EXPECT_EQ(f.count("death eaten"), 0);
      f.frames(1, 1.0 / 64);
      EXPECT_EQ(f.count("death eaten"), 1);
      f.frames(200, 1.0 / 64);
      EXPECT_EQ(f.count("death eaten"), 1);
      EXPECT_EQ(z.state->name, StateName::eating);
      EXPECT_GT(f.count("camera hit"), 10);
    } else {
      f.frames(39, 1.0 / 64); // 51 frames: 0.797 s after landing
      EXPECT_TRUE(b.isOnBoard(v));
      EXPECT_EQ(f.count("camera hit"), 4);
      // The 52nd frame after landing is 0.8125 s, the first past 0.8.
      f.frames(1, 1.0 / 64);
      EXPECT_FALSE(b.isOnBoard(v));
      // The victim can still be looked up by its id after removal, which is how its isDead flag is
      // read.
      EXPECT_TRUE(b.as<Monster>(v)->isDead);
      EXPECT_EQ(z.state->name, StateName::idle);
      EXPECT_EQ(z.dir, Dir::down);
      EXPECT_EQ(f.count("death eaten"), 0);
    }
  }
}

TEST(Zombie, AnEatenHeroIsNotReportedOnceTheLifeIsGone) {
  Fixture f;
  f.stage.lives = 0;
  Zombie& z = f.zombie(3, 3);
  z.attack(f.plain("hero", 4, 3, PieceType::character), std::nullopt);
  EXPECT_EQ(z.dir, Dir::right);
  // Two seconds cover the 17 frames of the jump and leave about 1.7 s of eating, far beyond the
  // 0.4 s at which a report would come.
  f.frames(128, 1.0 / 64);
  EXPECT_EQ(f.count("death eaten"), 0);
  EXPECT_EQ(z.state->name, StateName::eating);
}

TEST(Zombie, ArrivalsOnItsCell) {
  enum Cond { idle, underAttack, falling, holding };
  struct Row {
    const char* what;
    PieceType arriver;
    Cond cond;
    bool arriverAttacks, zombieAttacks, victimGone;
  };
  const PieceType M = PieceType::monster, J = PieceType::jar, H = PieceType::character;
  // A jar or monster attacks the zombie unless it is falling or already under attack. A hero is
  // attacked by the zombie in either condition tried here.
  const std::vector<Row> rows = {
      {"monster on an idle zombie", M, idle, true, false, false},
      {"jar on an idle zombie", J, idle, true, false, false},
      {"monster on a zombie under attack", M, underAttack, false, false, false},
      {"jar on a falling zombie", J, falling, false, false, false},
      {"jar on a zombie holding a victim", J, holding, true, false, true},
      {"hero on an idle zombie", H, idle, false, true, false},
      {"hero on a zombie under attack", H, underAttack, false, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Fixture f;
    Board& b = *f.board;
    Zombie& z = f.zombie(3, 3);
    std::optional<PieceId> victim;
    if (row.cond == underAttack) z.underAttack = true;
    if (row.cond == falling) z.state = bareState(StateName::falling);
    if (row.cond == holding) z.attacking = victim = f.victimMonster(3, 4);
    const PieceId a = row.arriver == H ? f.plain("hero", 3, 3, H)
                                       : b.addObject(std::make_unique<Arriver>(&f.log, row.arriver));
    // The position is written directly, so the arrival is not a move and the step below is the one
    // call under test.
    b.piece(a).x = 3, b.piece(a).y = 3;
    f.log.clear();
    EXPECT_FALSE(z.step(b, a, std::nullopt));
    EXPECT_EQ(f.count("attacked " + Dump::id(z.id)), row.arriverAttacks ? 1 : 0);
    // An empty attacking compares unequal to an id, so rows without a zombie attack need no
    // separate check.
    EXPECT_EQ(z.attacking == a, row.zombieAttacks);
    if (victim) {
      // Arriver's doAttack just logs, so it cannot be what removes the held victim or empties
      // attacking.
      EXPECT_EQ(!b.isOnBoard(*victim), row.victimGone);
      EXPECT_FALSE(z.attacking);
    }
  }
}

TEST(Zombie, OnlyAJarEntersToCrushIt) {
  Fixture f;
  Board& b = *f.board;
  Zombie& z = f.zombie(3, 3);
  const PieceId jar = b.addObject(std::make_unique<Arriver>(&f.log, PieceType::jar));
  const PieceId other = b.addObject(std::make_unique<Arriver>(&f.log, PieceType::monster));
  f.log.clear();
  EXPECT_EQ(z.enter(b, other, Nothing{}), MoveOutcome::Refused);
  EXPECT_TRUE(f.log.empty());
  EXPECT_EQ(z.enter(b, jar, Nothing{}), MoveOutcome::Started);
  // Even Nothing{} counts as a completion, so the logged suffix shows that enter hands the mover's
  // continuation on to the attack.
  EXPECT_EQ(f.log, (Log{"attacked " + Dump::id(z.id) + " with completion"}));
}

TEST(Zombie, MeltsIntoParticlesThatStayOnAWalkableCell) {
  Fixture f;
  Board& b = *f.board;
  Zombie& z = f.zombie(3, 3);
  const PieceId pool = f.plain("pool", 3, 3, PieceType::acid);
  auto log = std::make_shared<Log>();
  auto e = std::make_shared<RecordingEmitter>(log);
  // The emitter takes over from the sprite at once, but zombie and pool stay on the board until
  // the melt's clock is past 1 s.
  z.applyEmitter(e, pool);
  EXPECT_FALSE(z.visible);
  EXPECT_EQ(z.state->name, StateName::done);
  ASSERT_TRUE(z.emitter);
  EXPECT_EQ(static_cast<RecordingEmitter&>(*z.emitter).options.speed, 0.42);
  EXPECT_EQ(static_cast<RecordingEmitter&>(*z.emitter).fed.sheet, z.image);
  f.frames(64, 1.0 / 64); // exactly 1 s: not yet
  EXPECT_TRUE(b.isOnBoard(z.id));
  f.frames(1, 1.0 / 64);
  EXPECT_FALSE(b.isOnBoard(z.id));
  EXPECT_TRUE(z.isDead);
  EXPECT_FALSE(b.isOnBoard(pool));
  const std::vector<PieceId> left = b.getObjects(3, 3);
  ASSERT_EQ(left.size(), 1u);
  const Blocker* holder = b.as<Blocker>(left[0]);
  ASSERT_NE(holder, nullptr);
  EXPECT_FALSE(holder->block);
  // The holder has the very same emitter, so the particles carry on instead of starting afresh
  // when the zombie goes.
  EXPECT_TRUE(holder->emitter == e);
  EXPECT_TRUE(b.getColl(3, 3).isFree());
}

TEST(Zombie, ReactsEveryThirdMoveAndWalksTowardTheHero) {
  Fixture f;
  Board& b = *f.board;
  Zombie& z = f.zombie(2, 2);
  const PieceId hero = f.plain("hero", 5, 2, PieceType::character);
  // The first two calls count down and answer nothing; the third gives the reaction with its
  // target.
  EXPECT_FALSE(z.react());
  EXPECT_FALSE(z.react());
  const std::optional<MonsterReaction> r = z.react();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->target, hero);
  f.clearSounds();
  z.move(*r, 0);
  EXPECT_EQ(z.dir, Dir::right);
  EXPECT_EQ(z.state->name, StateName::moving);
  EXPECT_EQ(f.played("zombie"), 1);
  f.frames(30, 1.0 / 64);
  EXPECT_EQ(z.x, 3);
  EXPECT_EQ(z.state->name, StateName::idle);
  (void)b;
}

TEST(Zombie, MakerSetsInitiativePhasesAndAwards) {
  Fixture f;
  Board& b = *f.board;
  MakeArgs a(b, 4, 2);
  a.name = "zombie";
  // The cell's running number, x + y * width: 4 + 2 * 8 = 20. Initiative is taken from it, and so
  // are the starting frames, 1 + 20 % 4 = 1 for idle and 1 + 20 % 2 = 1 for walking.
  a.number = 4 + 2 * 8;
  // The achievements are global and may hold this one from an earlier test, so it is erased before
  // the maker runs.
  game.achievements.erase("MET_ZOMBIE");
  const Made made = gameMakers()[Slot::monster](a);
  ASSERT_TRUE(std::holds_alternative<PieceId>(made));
  Zombie& z = *b.as<Zombie>(std::get<PieceId>(made));
  EXPECT_EQ(z.initiative, 20);
  EXPECT_EQ(z.race, "zombie");
  EXPECT_EQ(z.animations.idle[0].position(), 1 + 20 % 4);
  EXPECT_EQ(z.animations.walk[0].position(), 1 + 20 % 2);
  EXPECT_EQ(z.animations.jumping[0].position(), 1);
  EXPECT_TRUE(game.achievements.count("MET_ZOMBIE"));
  // A board copy makes no new zombie and awards nothing.
  game.achievements.erase("MET_ZOMBIE");
  RecStage other(&f.log);
  const std::unique_ptr<Board> copy = b.clone(other);
  EXPECT_FALSE(game.achievements.count("MET_ZOMBIE"));
}

TEST(Zombie, ACopyMidMealPlaysOnAlike) {
  Fixture f;
  Board& b = *f.board;
  Zombie& z = f.zombie(3, 3);
  const PieceId v = f.victimMonster(4, 3);
  // The claim gives the zombie a second id to carry, besides its victim's, for the copy to
  // resolve.
  z.walkblock = monster::block(b, 3, 4);
  z.attack(v, std::nullopt);
  // 17 frames of jump and 13 of eating, so the copy is taken after the first bite. The 60 frames
  // below bring the meal to 73, past the 52 at which the victim goes.
  f.frames(30, 1.0 / 64);
  ASSERT_EQ(z.state->name, StateName::eating);
  RecStage other(&f.log);
  const std::unique_ptr<Board> copy = b.clone(other);
  copy->setStage(other);
  EXPECT_EQ(copy->dump(), b.dump());
  for (int i = 0; i < 60; ++i) {
    b.update(1.0 / 64);
    copy->update(1.0 / 64);
  }
  EXPECT_EQ(copy->dump(), b.dump());
  EXPECT_FALSE(copy->isOnBoard(v));
  std::vector<PieceId> refs;
  copy->refs(refs);
  for (PieceId id : refs)
    EXPECT_TRUE(copy->resolves(id));
}

} // namespace

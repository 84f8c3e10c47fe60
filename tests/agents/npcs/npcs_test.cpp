// The characters as pieces on a small board with a stage that records what
// they ask of it: the kind table on the real sheets, facing, the trigger's
// step, update and draw, the end figure, creation and copies.
#include "support/stage_env.h"

#include "agents/npcs/npc.h"
#include "agents/npcs/ulvarde.h"
#include "agents/trigger.h"
#include "boards/dump.h"
#include "boards/gameboard.h"
#include "data.h"
#include "locale.h"
#include "manifest.h"
#include "platform/temp_dir.h"
#include "support/stagetext.h"
#include "support/talk_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// A stage whose answers a test sets, logging what the characters ask.
struct TalkStage : RecStage {
  explicit TalkStage(Log* l) : RecStage(l) {}
  // The piece that character() answers with; a test sets it to whichever piece is to count as the
  // hero.
  PieceId hero;
  bool suppressed = false;
  PieceId character() const override { return hero; }
  bool interactionSuppressed() const override { return suppressed; }
  void onConversationDone() override { log->push_back("stage conversation done"); }
  void retry() override { log->push_back("retry"); }
  void clearCheckpoint() override { log->push_back("clear checkpoint"); }
  void setNpcHasTalked() override { log->push_back("talked"); }
  void showActivatedTutorial() override { log->push_back("activated tutorial"); }
  void cameraSetFocus(double fx, double fy, bool o) override {
    // The suffix appears only when the override flag is set, so both kinds of focus can be told
    // apart in the log.
    log->push_back("focus " + Dump::number(fx) + "," + Dump::number(fy) + (o ? " override" : ""));
  }
  void cameraClearOffset() override { log->push_back("clear offset"); }
};

// Gives each test a fresh board on a TalkStage, with English and Portuguese talk tables in place.
// Locale is global, so TearDown puts an empty one back.
class NpcTest : public testing::Test {
protected:
  void SetUp() override {
    Locale = LocaleTables(en, pt, en);
    env.board->setStage(stage);
    env.board->fluxMaker = std::make_shared<PlainFluxMaker>(&env.log);
  }
  Npc& make(NpcKind kind, int x = 3, int y = 3, const std::string& talk = "hello") {
    // Making and placing are two steps: make answers with an id, or with nothing for a character
    // already met, and addObject then puts that id on the board.
    std::optional<PieceId> id = Npc::make(kind, talk, x, y, *env.board);
    EXPECT_TRUE(id);
    env.board->addObject(*id);
    return *env.board->as<Npc>(*id);
  }
  void TearDown() override { Locale = LocaleTables(); }
  localization::StringTable en = talk::english(), pt = talk::portuguese();
  StageEnv env;
  // Members are built in order of declaration, so env has to stand before stage, which takes the
  // address of its log.
  TalkStage stage{&env.log};
};

// Each row is one kind's fixed data, checked against both the piece and its real sheet. A row's
// width and height must agree with the manifest entry and with the frames cut from the sheet.
TEST_F(NpcTest, TheKindTableOnTheRealSheets) {
  struct Row {
    NpcKind kind;
    const char* sprite;
    int w, h;
    double offX, offY;
    const char* jump;
    std::optional<std::string> done;
    bool flag;
    const char* award;
    bool keepDir, visible;
    int idleFrames, talkFrames;
    double idleSpeed;
  };
  const std::optional<std::string> unlock = "floorunlock", hudOwn;
  // An empty done means conversationDoneSFX names no sound for that kind, while the others name
  // the unlock sound.
  const Row rows[] = {
      {NpcKind::vexlin, "vexlin", 16, 18, 0, 1, "", hudOwn, false, "MET_VEXLIN", false, false, 1, 4, 1},
      {NpcKind::jess, "jess", 16, 16, 0, 3, "jumpjessica", hudOwn, false, "MET_JESS", false, true, 1, 4, 1},
      {NpcKind::hero, "hero", 19, 19, 0, 0, "", unlock, true, "MET_HERO", false, true, 4, 4, 1},
      {NpcKind::kim, "kim", 18, 16, 0, 5, "", unlock, true, "MET_KIM", false, true, 4, 4, 1},
      {NpcKind::brellum, "brellum", 14, 20, 1, -1, "", unlock, true, "MET_BRELLUM", false, true, 4, 4, 1},
      {NpcKind::zonnick, "zonnick", 27, 17, -4, -6, "", unlock, true, "MET_ZONNICK", true, true, 4, 4, 0.08},
      {NpcKind::todd, "todd", 12, 18, 2, 0, "jumpvexlin", unlock, true, "MET_TODD", false, true, 1, 4, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.sprite);
    EXPECT_EQ(npcKindOf(r.sprite), std::optional<NpcKind>(r.kind));
    Npc& n = make(r.kind);
    EXPECT_EQ(n.type, PieceType::npc);
    EXPECT_EQ(n.layer, std::optional<int>(4));
    EXPECT_EQ(n.dir, Dir::down);
    EXPECT_EQ(n.sprite, r.sprite);
    EXPECT_EQ(n.offX, r.offX);
    EXPECT_EQ(n.offY, r.offY);
    EXPECT_EQ(n.jumpSound, r.jump);
    EXPECT_EQ(n.conversationDoneSFX(), r.done);
    EXPECT_EQ(n.info().saveFlag, r.flag);
    EXPECT_STREQ(n.info().achievement, r.award);
    EXPECT_EQ(n.keepDir, r.keepDir);
    EXPECT_EQ(n.visible, r.visible);
    EXPECT_FALSE(n.block);
    EXPECT_EQ(n.conversation.npc, n.id);
    ASSERT_TRUE(n.image);
    const manifest::Entry* sheet = manifest::find("assets/sprites/" + std::string(r.sprite) + ".png");
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->w, r.w);
    EXPECT_EQ(sheet->h, r.h);
    const anim::Animation& idle = n.idleAnimation();
    EXPECT_EQ(idle.frameCount(), r.idleFrames);
    EXPECT_EQ(idle.frame(1).w, r.w);
    EXPECT_EQ(idle.frame(1).h, r.h);
    // The duration is per frame times frames: zonnick's 4 idle frames at 0.08 s last 0.32 s, the
    // others' take 1 s each.
    EXPECT_EQ(idle.totalDuration(), r.idleSpeed * r.idleFrames);
    // Talking switches currentAnimation from the idle to the talk frames, which last 0.08 s each
    // for every kind.
    n.state = bareState(StateName::talking);
    EXPECT_EQ(n.currentAnimation().frameCount(), r.talkFrames);
    EXPECT_EQ(n.currentAnimation().totalDuration(), 0.08 * r.talkFrames);
    // Everything the sheet holds lies inside it.
    for (const anim::Animation* a : {&idle, const_cast<const anim::Animation*>(&n.currentAnimation())})
      for (int f = 1; f <= a->frameCount(); ++f) {
        EXPECT_LE(a->frame(f).x + a->frame(f).w, n.image->width());
        EXPECT_LE(a->frame(f).y + a->frame(f).h, n.image->height());
      }
  }
  EXPECT_FALSE(npcKindOf("ogre"));
  EXPECT_FALSE(npcKindOf("tim"));

  // The rows: per direction for vexlin and jess, todd stands on frame 4.
  Npc& vexlin = make(NpcKind::vexlin);
  const int rowOf[4] = {2, 1, 4, 3}; // up, down, left, right
  for (Dir d : {Dir::up, Dir::down, Dir::left, Dir::right}) {
    vexlin.dir = d;
    // Dir's integer value indexes rowOf, so the table's order must match the enum's. Facing right
    // gives row 3, and (3 - 1) * 18 = 36.
    EXPECT_EQ(vexlin.currentAnimation().frame(1).y, (rowOf[int(d)] - 1) * 18);
  }
  vexlin.state = bareState(StateName::jumping);
  // Jumping has no animation of its own here, so the idle one is shown.
  EXPECT_EQ(&vexlin.currentAnimation(), &vexlin.idleAnimation());
  // Frame 4 of a sheet with frames 12 wide starts at x = 36.
  EXPECT_EQ(make(NpcKind::todd).idleAnimation().frame(1).x, 3 * 12);
}

// turnto changes the character's own direction, while getFacingDir gives the direction the other
// piece needs to look back, the opposite one in each row. On a diagonal, as with (2, 4) seen from
// (3, 3), the horizontal side wins; on the same cell the answer is up and down.
TEST_F(NpcTest, TurningToAndFacingAPiece) {
  struct Row {
    const char* where;
    int x, y;
    Dir turnto, facing;
  };
  const Row rows[] = {
      {"above", 3, 1, Dir::up, Dir::down},     {"below", 3, 5, Dir::down, Dir::up},
      {"left", 1, 3, Dir::left, Dir::right},   {"right", 5, 3, Dir::right, Dir::left},
      {"same cell", 3, 3, Dir::up, Dir::down}, {"left and below", 2, 4, Dir::left, Dir::right},
  };
  Npc& n = make(NpcKind::jess);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.where);
    const PieceId other = env.plain("other", r.x, r.y);
    n.turnto(env.board->piece(other));
    EXPECT_EQ(n.dir, r.turnto);
    EXPECT_EQ(n.getFacingDir(env.board->piece(other)), r.facing);
  }
}

// The step either runs the mover's completion at once or holds the mover in waitingfornpc. It
// holds a hero with a life left; without a life, or for another kind of piece, the completion runs
// and the mover is left as it was. A skipped talk goes straight to the stage's end of
// conversation, unless the trigger is the boss's, which talks regardless.
TEST_F(NpcTest, ATriggersStepDependsOnLifeMoverBossAndSkippedTalks) {
  struct Row {
    const char* what;
    int lives;
    PieceType mover;
    bool boss, suppressed;
    NpcKind kind;
    // The mover's state and facing after, triggers left, what was logged.
    StateName state;
    Dir dir;
    size_t triggersLeft;
    std::vector<std::string> log;
  };
  using PT = PieceType;
  using K = NpcKind;
  const std::string follow = "follow #", focus = "focus 0,";
  // The count tells the outcomes apart: an ordinary talk leaves both triggers, a boss's or a
  // skipped talk clears both, and a completion takes away just the one stepped on. Zonnick's row
  // keeps Dir::right because his kind has keepDir set.
  const Row rows[] = {
      {"a hero talks",
       1,
       PT::character,
       false,
       false,
       K::todd,
       StateName::waitingfornpc,
       Dir::down,
       2,
       {"follow", "focus", "box"}},
      {"zonnick leaves the facing",
       1,
       PT::character,
       false,
       false,
       K::zonnick,
       StateName::waitingfornpc,
       Dir::right,
       2,
       {"follow", "focus", "box"}},
      {"no life left", 0, PT::character, false, false, K::todd, StateName::moving, Dir::right, 2, {"onDone"}},
      {"a jar", 1, PT::jar, false, false, K::todd, StateName::moving, Dir::right, 2, {"onDone"}},
      {"a zombie", 1, PT::monster, false, false, K::todd, StateName::moving, Dir::right, 2, {"onDone"}},
      {"a flier", 3, PT::monster, false, false, K::todd, StateName::moving, Dir::right, 2, {"onDone"}},
      {"the boss",
       1,
       PT::character,
       true,
       false,
       K::vexlin,
       StateName::waitingfornpc,
       Dir::down,
       0,
       {"follow", "focus", "box"}},
      {"a skipped talk",
       1,
       PT::character,
       false,
       true,
       K::todd,
       StateName::waitingfornpc,
       Dir::right,
       0,
       {"stage conversation done"}},
      {"the boss beats a skipped talk",
       1,
       PT::character,
       true,
       true,
       K::vexlin,
       StateName::waitingfornpc,
       Dir::down,
       0,
       {"follow", "focus", "box"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // A fresh board of the environment's size for each row.
    StageEnv& e = env;
    e.board = std::make_unique<Board>(std::make_shared<GridMap>(8, 6));
    e.board->collGrid = CollGrid(8, 6);
    TalkStage st(&e.log);
    e.board->setStage(st);
    e.board->fluxMaker = std::make_shared<PlainFluxMaker>(&e.log);
    st.lives = r.lives;
    st.suppressed = r.suppressed;
    // The character below the trigger, the mover on it facing right; the
    // row before may have met it.
    Data.setFlag(saveflag::npc(npcKind(r.kind).sprite), false);
    const PieceId npc = *Npc::make(r.kind, "hello", 3, 4, *e.board);
    e.board->addObject(npc);
    e.board->as<Npc>(npc)->boss = r.boss;
    // Two triggers serve the same character, so that clearing them all differs from losing the one
    // under the mover.
    const PieceId trigger = e.board->addObject(std::make_unique<Trigger>(3, 3, npc, r.boss));
    e.board->addObject(std::make_unique<Trigger>(2, 4, npc, r.boss));
    const PieceId mover = e.plain("mover", 3, 3, r.mover);
    st.hero = mover;
    Piece& m = e.board->piece(mover);
    m.dir = Dir::right;
    m.state = bareState(StateName::moving);
    // Setting up may log lines of its own; from here the log holds the step's.
    e.log.clear();
    Log stepLog;
    // The completion is a Remove of the trigger itself, so whether it ran can be read from the
    // board.
    const bool answer = e.board->piece(trigger).step(*e.board, mover, Remove{trigger});
    EXPECT_TRUE(answer);
    EXPECT_EQ(m.state->name, r.state);
    EXPECT_EQ(m.dir, r.dir);
    // onDone ran when the trigger left the board by it and nothing else did.
    const size_t left = e.board->getObjectsOfType(PieceType::trigger).size();
    std::vector<std::string> seen;
    for (const std::string& line : e.log) {
      // Matching the beginning alone leaves out the ids and coordinates that follow it.
      if (line.rfind("follow", 0) == 0) seen.push_back("follow");
      if (line.rfind("focus", 0) == 0) seen.push_back("focus");
      if (line == "stage conversation done") seen.push_back(line);
    }
    if (r.log == std::vector<std::string>{"onDone"}) {
      EXPECT_FALSE(e.board->isOnBoard(trigger));
      EXPECT_EQ(left, 1u);
      EXPECT_TRUE(seen.empty());
    } else {
      std::vector<std::string> want = r.log;
      if (want.back() == "box") want.pop_back(); // no HUD on this board
      EXPECT_EQ(seen, want);
      EXPECT_EQ(left, r.triggersLeft);
      // No approach started a flux: the boss talks at once.
      EXPECT_TRUE(e.board->getObjectsOfType(PieceType::flux).empty());
    }
  }
}

// While idle the character picks a random frame whenever its wait runs out, and the wait depends
// on the frame shown. Counting the numbers taken shows when a jump happened even if it should land
// on the same frame.
TEST_F(NpcTest, IdleJumpsWhileIdleOnlyAndFasterOnTheBlink) {
  Npc& hero = make(NpcKind::hero);
  anim::Animation& idle = hero.idleAnimation();
  // 0.4 s is 26 frames of 1/64 s; the jump takes one number.
  stage.randoms = {0.5}; // frame 3
  // 25 frames are 0.391 s, short of 0.4; the 26th brings 0.406.
  env.frames(25, 1.0 / 64);
  EXPECT_EQ(stage.randomsTaken, 0);
  EXPECT_EQ(idle.position(), 1);
  env.frames(1, 1.0 / 64);
  EXPECT_EQ(stage.randomsTaken, 1);
  EXPECT_EQ(idle.position(), 3);
  // On the blink the next jump comes after 0.08 s: 6 frames.
  stage.randoms = {0.99};
  env.frames(5, 1.0 / 64);
  EXPECT_EQ(stage.randomsTaken, 1);
  env.frames(1, 1.0 / 64);
  EXPECT_EQ(stage.randomsTaken, 2);
  EXPECT_EQ(idle.position(), 4);
  // Talking, it never jumps.
  hero.state = bareState(StateName::talking);
  // A full second would cover the 0.4 s wait twice, so an unchanged count shows that talking stops
  // the jumps.
  env.frames(64, 1.0 / 64);
  EXPECT_EQ(stage.randomsTaken, 2);
}

TEST_F(NpcTest, DrawingAtItsOffsetsZonnickOverHisShadowAndNothingWhileHidden) {
  Npc& kim = make(NpcKind::kim, 3, 3);
  Npc& zonnick = make(NpcKind::zonnick, 5, 3);
  Npc& vexlin = make(NpcKind::vexlin, 1, 3);
  env.g->forget();
  kim.draw(48, 48, 1);
  ASSERT_EQ(env.g->draws().size(), 1u);
  EXPECT_EQ(env.g->draws()[0].bounds().x0, 48);
  // A character is drawn 10 pixels above its cell and then moved by its own offset, 5 down for
  // kim: 43.
  EXPECT_EQ(env.g->draws()[0].bounds().y0, 48 - 10 + 5);

  env.g->forget();
  vexlin.draw(16, 48, 1);
  EXPECT_TRUE(env.g->draws().empty());

  // Hovering: offY = -6 + floor(4 sin 6t).
  env.frames(10, 1.0 / 64);
  const double t = 10.0 / 64;
  // After 10 frames 6t is 0.9375 and 4 sin 6t about 3.2, so floor gives 3 and offY is -3.
  EXPECT_EQ(zonnick.offY, -6 + std::floor(4 * std::sin(6 * t)));
  EXPECT_EQ(zonnick.shadow.position(), 2); // 0.1 s a frame
  env.g->forget();
  zonnick.draw(80, 48, 1);
  ASSERT_EQ(env.g->draws().size(), 2u);
  // The shadow is drawn first and so lies under him. It keeps to the cell's x and a fixed height,
  // while the figure takes offX and the hovering offY.
  EXPECT_EQ(env.g->draws()[0].textureName, "assets/sprites/gem_shadows.png");
  EXPECT_EQ(env.g->draws()[0].bounds().x0, 80);
  EXPECT_EQ(env.g->draws()[0].bounds().y0, 48 - 6);
  EXPECT_EQ(env.g->draws()[1].bounds().x0, 80 - 4);
  EXPECT_EQ(env.g->draws()[1].bounds().y0, 48 - 10 + zonnick.offY);
}

TEST_F(NpcTest, TheBossTriggerPulsesInGreyAndTheOthersDrawNothing) {
  const PieceId npc = make(NpcKind::vexlin).id;
  Trigger& shown = *env.board->as<Trigger>(env.board->addObject(std::make_unique<Trigger>(2, 3, npc, true)));
  Trigger& hidden =
      *env.board->as<Trigger>(env.board->addObject(std::make_unique<Trigger>(4, 3, npc, false)));
  auto drawn = [&](Trigger& t) {
    env.g->forget();
    t.draw(32, 48, 1);
    return env.g->draws();
  };
  EXPECT_TRUE(drawn(hidden).empty());
  // An update of no time still sets the tint, from the start of the pulse, where it is full white.
  shown.update(0);
  auto at0 = drawn(shown);
  ASSERT_FALSE(at0.empty());
  EXPECT_EQ(at0[0].color.r, 255);
  const auto box = at0[0].bounds();
  for (const auto& d : at0) {
    // The trigger is drawn at x = 32, so the outline reaches one pixel to the left of the cell and
    // ends at its right edge, 48.
    EXPECT_GE(d.bounds().x0, 31);
    EXPECT_LE(d.bounds().x1, 48);
  }
  EXPECT_EQ(box.x0, 31);
  EXPECT_EQ(env.g->color().r, 255); // white again after
  shown.update(std::numbers::pi / 10);
  auto half = drawn(shown);
  // After pi / 10 seconds the pulse is at its darkest; the tolerance allows for rounding in the
  // clock.
  EXPECT_NEAR(half[0].color.r, 0, 1e-9);
  hidden.update(1);
  // A hidden trigger's update leaves clock and tint alone, so neither moves while nothing is
  // shown.
  EXPECT_EQ(hidden.t, 0);
  EXPECT_EQ(hidden.tint, 0);
}

TEST_F(NpcTest, UlvardeJittersFromTheStagesChance) {
  Ulvarde& u = *env.board->as<Ulvarde>(env.board->addObject(std::make_unique<Ulvarde>(3, 3)));
  EXPECT_EQ(u.type, PieceType::none);
  EXPECT_EQ(u.layer, std::optional<int>(3));
  EXPECT_EQ(u.state->name, StateName::gameover);
  struct Step {
    double r1, r2;
    double offX;
  };
  // floor((r1 - r2) * 1.2): -2 to 1.
  const Step steps[] = {{0.9, 0.0, 1}, {0.0, 0.99, -2}, {0.5, 0.5, 0}, {0.2, 0.5, -1}};
  for (const Step& s : steps) {
    stage.randoms = {s.r1, s.r2};
    env.frames(1, 1.0 / 64); // 0.0156: no shift yet
    // Each shift takes two numbers together, so the count stays even between shifts.
    EXPECT_EQ(stage.randomsTaken % 2, 0);
    env.frames(1, 1.0 / 64); // 0.03125 > 0.025
    EXPECT_EQ(u.offX, s.offX);
    // The clock starts again from zero after a shift and does not keep the 0.00625 s left over,
    // which is why every step of this loop needs exactly two frames.
    EXPECT_EQ(u.t, 0);
  }
  env.g->forget();
  u.draw(48, 48, 1);
  ASSERT_EQ(env.g->draws().size(), 1u);
  // The last step left offX at -1, and the figure is drawn with it.
  EXPECT_EQ(env.g->draws()[0].bounds().x0, 48 - 1);
  EXPECT_EQ(env.g->draws()[0].bounds().y0, 48 - 22);
}

TEST_F(NpcTest, AMetCharacterIsNotMadeAndTheBossTalksAtLevelOne) {
  Data.setFlag(saveflag::npc("kim"), true);
  EXPECT_FALSE(Npc::make(NpcKind::kim, "hello", 1, 1, *env.board));
  // The save flags are global, so this one is cleared again for the calls and tests that follow.
  Data.setFlag(saveflag::npc("kim"), false);
  EXPECT_TRUE(Npc::make(NpcKind::kim, "hello", 1, 1, *env.board));

  // The boss's conversation starts with an index, 1 unless a number is given, while an ordinary
  // one has none.
  EXPECT_EQ(make(NpcKind::vexlin, 1, 1, "bossfight").conversation.index, std::optional<int>(1));
  EXPECT_EQ(make(NpcKind::hero, 2, 1, "hello").conversation.index, std::nullopt);
  MakeArgs boss{*env.board, 4, 4};
  // The maker's number becomes the conversation's index, here 3.
  boss.number = 3;
  Made made = makeBoss(boss);
  ASSERT_TRUE(std::holds_alternative<PieceId>(made));
  const Npc& b = *env.board->as<Npc>(std::get<PieceId>(made));
  EXPECT_TRUE(b.boss);
  // The boss closes its cell, unlike the characters in the kind table, which have block unset.
  EXPECT_TRUE(b.block);
  EXPECT_EQ(b.conversation.id, "bossfight");
  EXPECT_EQ(b.conversation.index, std::optional<int>(3));
}

// Construction through the game's makers, on stage text.
StageText room(const PropList& character, PropList layer = {}) {
  StageText s;
  // A room of 7 by 5 cells with walls round a floor of 5 by 3. The start is at (1, 1) and the
  // character at (3, 2), counted from 0.
  s.ground = {"#######", "#11111#", "#11111#", "#11111#", "#######"};
  s.events = {".......", ".S.....", "...c...", ".......", "......."};
  s.legend = {{'S', {{"core", "start"}}}, {'c', character}};
  s.eventsProperties = std::move(layer);
  return s;
}

TEST_F(NpcTest, ConstructionMakesCharactersAndTheirTriggers) {
  auto build = [&](const StageText& text, const StageOptions& options = {}) {
    return buildStage(loadStage(text, "npcs.tmx"), {}, 1, options, gameMakers());
  };
  StageResult kim = build(room({{"conversation", "hello"}, {"npc", "kim"}}));
  ASSERT_TRUE(kim.board) << kim.error->text();
  EXPECT_EQ(kim.board->getObjectsOfType(PieceType::npc).size(), 1u);
  // One trigger for each of the four cells beside (3, 2), which are all floor.
  EXPECT_EQ(kim.board->getObjectsOfType(PieceType::trigger).size(), 4u);

  StageResult ogre = build(room({{"conversation", "hello"}, {"npc", "ogre"}}));
  ASSERT_TRUE(ogre.error);
  // An unknown name fails the whole build, and the text names file, cell and the name that was
  // given.
  EXPECT_EQ(ogre.error->text(), "npcs.tmx: cell (3, 2): conversation: no character \"ogre\"");

  // After the talk only jess is made again.
  StageOptions done;
  done.conversationDone = true;
  for (const char* sprite : {"kim", "vexlin", "jess"}) {
    SCOPED_TRACE(sprite);
    StageResult r = build(room({{"conversation", "hello"}, {"npc", sprite}}), done);
    ASSERT_TRUE(r.board);
    EXPECT_EQ(r.board->getObjectsOfType(PieceType::npc).size(), std::string(sprite) == "jess" ? 1u : 0u);
  }

  // Met before: neither the character nor its triggers.
  Data.setFlag(saveflag::npc("brellum"), true);
  StageResult met = build(room({{"conversation", "hello"}, {"npc", "brellum"}}));
  ASSERT_TRUE(met.board);
  EXPECT_TRUE(met.board->getObjectsOfType(PieceType::npc).empty());
  EXPECT_TRUE(met.board->getObjectsOfType(PieceType::trigger).empty());
  Data.setFlag(saveflag::npc("brellum"), false);

  // The boss's triggers: visible, only on free grid cells.
  StageResult arena = build(room({{"jar", "true"}}));
  // The leading :: is needed: inside a test of this fixture plain make would find the fixture's
  // own helper.
  MakeResult boss = ::make(*arena.board, "vexlin", 1, 3);
  ASSERT_FALSE(boss.error);
  int shown = 0;
  for (PieceId t : arena.board->getObjectsOfType(PieceType::trigger)) {
    // visible adds as 0 or 1. The boss stands at (1, 3), so of its four neighbours (1, 2) and (2,
    // 3) remain.
    shown += arena.board->piece(t).visible;
    EXPECT_EQ(arena.board->as<Trigger>(t)->npc, boss.piece);
  }
  EXPECT_EQ(shown, 2); // (0, 3) and (1, 4) are walls
}

TEST_F(NpcTest, WithoutTheirSheetsTheCharactersStillStandAndTalk) {
  TempDir empty;
  platform::headless::HeadlessPlatform broken(platform::AssetTree(empty.path()), platform::SaveFolder(""));
  broken.installGraphics(env.g);
  // The platform is set globally, so it has to be put back at the end. The checks in between are
  // EXPECTs, which go on after a failure and so let the last line run.
  platform::set(&broken);
  testing::internal::CaptureStderr();
  for (NpcKind k : {NpcKind::vexlin, NpcKind::jess, NpcKind::hero, NpcKind::kim, NpcKind::brellum,
                    NpcKind::zonnick, NpcKind::todd}) {
    Npc& n = make(k);
    // Vexlin is made hidden, which would leave nothing drawn for another reason; shown, the empty
    // draw list must come from the absent sheet.
    n.visible = true;
    stage.randoms.assign(10, 0.5);
    for (int f = 0; f < 40; ++f)
      n.update(1.0 / 64);
    env.g->forget();
    n.draw(48, 48, 1);
    EXPECT_TRUE(env.g->draws().empty()) << n.sprite;
    EXPECT_EQ(n.conversation.npc, n.id);
  }
  // Something must have been written to stderr about the sheets, as the characters themselves
  // carry on without them. Reading the text also ends the capture.
  EXPECT_NE(testing::internal::GetCapturedStderr(), "");
  platform::set(&env.host);
}

// Each piece is caught partway through something, so clocks, conversation lines and pending
// completions all have to come through the copy. Equal dumps at the start show that the state was
// copied, equal dumps at the end that both boards continue from it in the same way.
TEST_F(NpcTest, ACopyPlaysOnAlikeWithItsOwnCompletions) {
  // A hopping hero, kim talking on line 2, vexlin appearing, pulsing
  // triggers and ulvarde.
  Npc& hero = make(NpcKind::hero, 1, 1);
  hero.hop("landed");
  Npc& kim = make(NpcKind::kim, 3, 1);
  kim.conversation.increaseLine();
  kim.state = bareState(StateName::talking);
  Npc& vexlin = make(NpcKind::vexlin, 5, 3);
  vexlin.interact(false);
  env.board->addObject(std::make_unique<Trigger>(4, 3, vexlin.id, true));
  env.board->addObject(std::make_unique<Trigger>(6, 3, vexlin.id, true));
  env.board->addObject(std::make_unique<Ulvarde>(2, 4));
  stage.randoms.assign(100, 0.25);
  env.frames(3, 1.0 / 64);

  TalkStage copyStage(&env.log);
  // The numbers are all the same, so it makes no difference how many the original has taken before
  // the copy.
  copyStage.randoms.assign(100, 0.25);
  std::unique_ptr<Board> copy = env.board->clone(copyStage);
  // Timers belong to the stage and not to the board, so clone does not bring them; they are handed
  // over before either side plays on.
  copyStage.timers = stage.timers;
  ASSERT_EQ(copy->dump(), env.board->dump());
  const Npc& kimCopy = *copy->as<Npc>(kim.id);
  EXPECT_EQ(kimCopy.conversation.line, 2);
  // Ids keep their value in a copy, so kim's conversation finds kim's copy when it is resolved on
  // the new board.
  EXPECT_EQ(kimCopy.conversation.npc, kim.id);

  // Both play on to the end of the hop and of vexlin's appearance, each on
  // its own board.
  for (int f = 0; f < 40; ++f) {
    // Each board is updated and then ticked by its own stage in the same order, so timers come due
    // at the same point of a frame on both.
    env.board->update(1.0 / 64);
    stage.tick(*env.board, 1.0 / 64);
    copy->update(1.0 / 64);
    copyStage.tick(*copy, 1.0 / 64);
  }
  EXPECT_EQ(copy->dump(), env.board->dump());
  // Had a completion from the copy acted on the original board, vexlin would stay hidden here or
  // the flux would be left over.
  EXPECT_TRUE(copy->as<Npc>(vexlin.id)->visible);
  EXPECT_TRUE(copy->getObjectsOfType(PieceType::flux).empty());
  EXPECT_NE(copy->as<Npc>(hero.id)->state->name, StateName::jumping);
}

} // namespace

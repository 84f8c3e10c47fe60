// The characters on the real stage screen: the hero steps on a trigger, the
// character comes to talk through the real HUD, and its ending restarts the
// stage, makes jess a hero, or lets vexlin vanish.
#include "stage_fixture.h"

#include "agents/npcs/npc.h"
#include "data.h"
#include "game.h"
#include "locale.h"
#include "support/talk_tables.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Runs the 4-1 stages with the talk tables loaded. A test loads a stage with at, walks onto the
// trigger with stepRight and plays the talk out with talkThrough; driver->stage() is then either
// the same screen or its replacement, so it must be asked for again.
class NpcStageTest : public StageTest {
protected:
  void SetUp() override {
    StageTest::SetUp();
    Locale = LocaleTables(en, pt, en);
  }
  void TearDown() override {
    // The base goes first, so its teardown still finds the talk tables in place before they are
    // emptied.
    StageTest::TearDown();
    Locale = LocaleTables();
  }

  std::shared_ptr<GameScreen> at(int stage, std::shared_ptr<StageOptions> options = nullptr) {
    return start("4-1-" + std::to_string(stage), std::move(options));
  }
  // The stage's characters on the board, in board order.
  static std::vector<Npc*> npcs(GameScreen& s) {
    // The pointers are borrowed from the board. An ending can take the character away, so tests
    // copy the id, sprite or position before the talk.
    std::vector<Npc*> out;
    for (PieceId id : s.board().getObjectsOfType(PieceType::npc))
      out.push_back(s.board().as<Npc>(id));
    return out;
  }
  static size_t triggers(GameScreen& s) { return s.board().getObjectsOfType(PieceType::trigger).size(); }
  // One step right, onto the trigger of a character two cells away.
  void stepRight() {
    auto s = driver->stage();
    // Waiting for the count to rise, and not for a fixed number of frames, lets the key go as soon
    // as one step is asked for, so the hero takes no second one. He may still be on his way when
    // this returns.
    const long asked = s->movesAsked;
    driver->hold("d");
    EXPECT_TRUE(driver->until([&] { return s->movesAsked > asked; }, 2, "the step"));
    driver->release("d");
  }
  // "return" until the HUD is idle, then until a retry's screen is shown;
  // false when either never happens.
  bool talkThrough() {
    auto s = driver->stage();
    // Presses fall on even frames only, so 400 frames hold at most 200 of them, and a talk that
    // does not end returns false where it would otherwise hang.
    for (int i = 0; i < 400 && s->hud->stateName() == "conversation"; ++i) {
      if (i % 2 == 0) driver->press("return");
      driver->frame();
    }
    if (s->hud->stateName() == "conversation") return false;
    // Not handed over means that the ending stays on this screen, as with jess and vexlin, so
    // there is no new one to wait for.
    if (!s->handedOver) return true;
    return bool(driver->until([&] { return driver->stage() != s; }, 3, "the next screen")) &&
           bool(driver->settle());
  }
  // Until the hero's move is over.
  void arrive() {
    driver->until([&] { return driver->controlled().state != StateName::moving; }, 2, "the arrival");
  }
  static bool hasTalked(const std::string& sprite) { return Data.isSet(saveflag::npc(sprite)); }
  static bool met(const std::string& id) { return game.achievements.count(id) > 0; }

  localization::StringTable en = talk::english(), pt = talk::portuguese();
};

// What the approach shows, in the order it first shows, frame by frame.
TEST_F(NpcStageTest, EachKindsApproachRunsInItsOrder) {
  struct Row {
    int stage;
    const char* sprite;
    const char* achievement;
    std::vector<std::string> order;
    Dir facing; // the character's, once the box is open
    Dir hero;   // the hero's
  };
  // The same events with and without the hop; jess has her own row, with another sound and no save
  // flag.
  const std::vector<std::string> hop = {"controls hidden", "camera focus", "sound flag", "jumping", "box",
                                        "award",           "save flag"};
  const std::vector<std::string> atOnce = {"controls hidden", "camera focus", "sound flag", "box",
                                           "award",           "save flag"};
  const Row rows[] = {
      {1, "hero", "MET_HERO", hop, Dir::down, Dir::right},
      {2, "kim", "MET_KIM", hop, Dir::down, Dir::right},
      {3, "brellum", "MET_BRELLUM", hop, Dir::left, Dir::right},
      {4, "zonnick", "MET_ZONNICK", atOnce, Dir::down, Dir::right},
      {5, "todd", "MET_TODD", atOnce, Dir::left, Dir::right},
      {6,
       "jess",
       "MET_JESS",
       {"controls hidden", "camera focus", "sound jumpjessica", "jumping", "box", "award"},
       Dir::left,
       Dir::right},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.sprite);
    auto s = at(row.stage);
    ASSERT_TRUE(s);
    ASSERT_EQ(npcs(*s).size(), 1u);
    const PieceId npc = npcs(*s)[0]->id;
    EXPECT_EQ(s->hud->author(), row.sprite);
    driver->played();
    stepRight();
    std::vector<std::string> seen;
    // Keeps an event the first time it holds. Events of one frame are stored in the order of the
    // calls below, so a box, award and save flag that come together are listed in that order.
    auto note = [&](const std::string& what, bool now) {
      if (now && std::find(seen.begin(), seen.end(), what) == seen.end()) seen.push_back(what);
    };
    double boxAt = -1, steppedAt = driver->time();
    // The frame that opens the box is the last one observed, so award and save flag must hold by
    // then to be seen at all. The 64 frames bound an approach that does not get there.
    for (int f = 0; f < 64 && s->hud->stateName() != "conversation"; ++f) {
      driver->frame();
      const Npc& n = *s->board().as<Npc>(npc);
      note("controls hidden", !s->hud->sideBar->visible);
      const auto* focus = s->camera.offset ? std::get_if<Camera::Focus>(&*s->camera.offset) : nullptr;
      note("camera focus", std::get_if<PieceId>(&s->camera.target) &&
                               *std::get_if<PieceId>(&s->camera.target) == npc && focus && focus->x == 0 &&
                               focus->y == Npc::FOCUS_Y * game.s && focus->override);
      for (const std::string& sound : driver->played())
        note("sound " + sound, sound == "flag" || sound == "jumpjessica");
      note("jumping", n.state && n.state->name == StateName::jumping);
      const bool box = s->hud->stateName() == "conversation";
      if (box && boxAt < 0) boxAt = driver->time();
      note("box", box);
      note("award", met(row.achievement));
      note("save flag", hasTalked(row.sprite));
    }
    EXPECT_EQ(seen, row.order);
    // Index 3 is "jumping" in the rows with a hop and "box" in the others.
    if (row.order[3] == "jumping") {
      // The hop takes its quarter second before the box opens.
      EXPECT_GE(boxAt - steppedAt, 0.25);
    }
    EXPECT_EQ(s->board().piece(npc).dir, row.facing);
    EXPECT_EQ(driver->controlled().dir, row.hero);
    EXPECT_EQ(driver->controlled().state, StateName::waitingfornpc);
  }
}

// The flux comes up on vexlin's cell while he is still hidden; after half a second it goes, he
// shows and the box opens. The test also holds that meeting him gives the award but sets no talked
// flag.
TEST_F(NpcStageTest, VexlinAppearsInAFluxAndTalksAfterHalfASecond) {
  auto s = at(7);
  ASSERT_TRUE(s);
  Npc& vexlin = *npcs(*s)[0];
  EXPECT_FALSE(vexlin.visible);
  EXPECT_EQ(s->hud->author(), "vexlin");
  driver->played();
  stepRight();
  driver->until([&] { return !s->board().getObjectsOfType(PieceType::flux).empty(); }, 1, "the flux");
  const std::vector<PieceId> flux = s->board().getObjectsOfType(PieceType::flux);
  ASSERT_EQ(flux.size(), 1u);
  const double appeared = driver->time();
  EXPECT_EQ(s->board().piece(flux[0]).x, vexlin.x);
  EXPECT_EQ(s->board().getColl(vexlin.x, vexlin.y).blocker(), std::optional<PieceId>(flux[0]));
  EXPECT_EQ(s->board().piece(flux[0]).offX, -1);
  EXPECT_EQ(s->board().piece(flux[0]).offY, 3);
  const auto sounds = driver->played();
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), "teleport"), sounds.end());
  // Stops at 0.45 so that a frame's rounding cannot run past the half second; with the 0.2 allowed
  // below, he must show by about 0.65.
  while (driver->time() - appeared < 0.45) {
    driver->frame();
    EXPECT_FALSE(vexlin.visible);
    EXPECT_NE(s->hud->stateName(), "conversation");
  }
  EXPECT_FALSE(met("MET_VEXLIN"));
  driver->until([&] { return vexlin.visible; }, 0.2, "vexlin to show");
  EXPECT_EQ(s->hud->stateName(), "conversation");
  EXPECT_TRUE(s->board().getObjectsOfType(PieceType::flux).empty());
  EXPECT_TRUE(met("MET_VEXLIN"));
  EXPECT_FALSE(hasTalked("vexlin"));

  // With noflux he talks at once and nobody has met him.
  auto again = at(7);
  // The first half has already given the award, so it is wiped to let the last check mean
  // something.
  game.achievements.clear();
  npcs(*again)[0]->interact(true);
  EXPECT_EQ(again->hud->stateName(), "conversation");
  EXPECT_TRUE(again->board().getObjectsOfType(PieceType::flux).empty());
  EXPECT_FALSE(met("MET_VEXLIN"));
}

// Each talk must end in a new screen that lacks the character and its triggers. The last at(1)
// passes no options along and still finds nobody, so it is the saved flag that keeps a character
// away, not a mark left in the options of the screen before.
TEST_F(NpcStageTest, TheFiveRestartTheStageWithoutThemselvesOrACheckpoint) {
  for (int stage : {1, 2, 3, 4, 5}) {
    SCOPED_TRACE(stage);
    auto s = at(stage);
    const std::string sprite = npcs(*s)[0]->sprite;
    stepRight();
    ASSERT_TRUE(driver->until([&] { return s->hud->stateName() == "conversation"; }, 2, "the talk"));
    game.slot = s; // as if a flag stood
    driver->played();
    ASSERT_TRUE(talkThrough());
    const auto sounds = driver->played();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "floorunlock"), sounds.end());
    auto next = driver->stage();
    ASSERT_NE(next, s);
    EXPECT_FALSE(game.slot);
    EXPECT_TRUE(npcs(*next).empty());
    EXPECT_EQ(triggers(*next), 0u);
    EXPECT_TRUE(hasTalked(sprite));
    // The screen that handed over ignores the HUD's late end of the talk.
    EXPECT_FALSE(s->options->conversationDone);
  }
  // Met for good: also after the save data comes back from its folder.
  Data.setup();
  EXPECT_TRUE(hasTalked("hero"));
  auto s = at(1);
  EXPECT_TRUE(npcs(*s).empty());
  EXPECT_EQ(triggers(*s), 0u);
  // The same stage has "hero" as its author while he is there; with him gone it falls back to
  // "vexlin".
  EXPECT_EQ(s->hud->author(), "vexlin");
}

TEST_F(NpcStageTest, JessJoinsAsTheSecondHero) {
  auto s = at(6);
  const PieceId tim = s->character();
  // Copied now: the character is gone after the talk, and the new hero must stand exactly where it
  // stood.
  const double jx = npcs(*s)[0]->x, jy = npcs(*s)[0]->y;
  stepRight();
  ASSERT_TRUE(driver->until([&] { return s->hud->stateName() == "conversation"; }, 2, "the talk"));
  // Held so that the checks can see it was replaced and cut from its parent.
  auto oldHud = s->hud;
  ASSERT_TRUE(talkThrough());
  EXPECT_EQ(driver->stage(), s);
  ASSERT_EQ(s->board().characters.size(), 2u);
  EXPECT_EQ(s->board().characters[0], tim);
  const Piece& jess = s->board().piece(s->board().characters[1]);
  EXPECT_EQ(jess.type, PieceType::character);
  EXPECT_EQ(jess.x, jx);
  EXPECT_EQ(jess.y, jy);
  EXPECT_EQ(jess.jumpSound, "jumpjessica");
  EXPECT_TRUE(npcs(*s).empty());
  EXPECT_EQ(triggers(*s), 0u);
  EXPECT_NE(s->hud, oldHud);
  EXPECT_EQ(s->elements.back(), s->hud);
  EXPECT_EQ(oldHud->parent, nullptr);
  EXPECT_TRUE(s->hud->options.multicharacters);
  EXPECT_EQ(s->hud->author(), "jess");
  EXPECT_FALSE(s->hud->sideBar->visible);
  EXPECT_EQ(s->hud->w, s->w);
  EXPECT_TRUE(s->npcHasTalked);
  EXPECT_EQ(driver->controlled().state, StateName::idle);
  EXPECT_TRUE(s->options->conversationDone);
  EXPECT_EQ(log, Log{});

  // Jess is made again on every attempt, also after her talk.
  s->retry();
  ASSERT_TRUE(driver->settle());
  EXPECT_EQ(npcs(*driver->stage()).size(), 1u);
}

TEST_F(NpcStageTest, JessesHudShowsTheLifeAtOnceWithTheGemsForm) {
  struct Row {
    int stage;
    int life;
    const char* gem;
  };
  // Stages 14, 13 and 12 reach 1, 3 and 5 units by the end of the two moves; the gem is "super"
  // only in the row with 5.
  for (const Row& row : {Row{14, 1, "normal"}, Row{13, 3, "normal"}, Row{12, 5, "super"}}) {
    SCOPED_TRACE(row.stage);
    auto s = at(row.stage);
    support::PlayResult r = driver->play({Move::right, Move::right});
    EXPECT_GT(r.talkPresses, 0);
    EXPECT_EQ(s->life, row.life);
    ASSERT_EQ(s->board().characters.size(), 2u);
    SideBar& bar = *s->hud->sideBar;
    EXPECT_FALSE(bar.replacing);
    EXPECT_EQ(bar.digit->curr, std::optional<std::string>(std::to_string(row.life)));
    EXPECT_EQ(bar.gem->curr, std::optional<std::string>(row.gem));
    EXPECT_EQ(bar.digit->tint, (Color{1, 1, 1, 1}));
  }
}

TEST_F(NpcStageTest, VexlinVanishesAfterHisTalk) {
  auto s = at(7);
  const PieceId vexlin = npcs(*s)[0]->id;
  stepRight();
  ASSERT_TRUE(driver->until([&] { return s->hud->stateName() == "conversation"; }, 2, "the talk"));
  driver->played();
  ASSERT_TRUE(talkThrough());
  // Read after the last frame of the talk, so it may be one frame late; the half second below is
  // therefore checked less one DT.
  const double ended = driver->time();
  const auto sounds = driver->played();
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), "godspeed"), sounds.end());
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), "teleport"), sounds.end());
  // He hides at once but stays on the board until the flux is over, so his id can still be looked
  // up here.
  EXPECT_FALSE(s->board().piece(vexlin).visible);
  EXPECT_EQ(s->board().getObjectsOfType(PieceType::flux).size(), 1u);
  EXPECT_EQ(driver->controlled().state, StateName::idle);
  driver->until([&] { return !s->board().isOnBoard(vexlin); }, 1, "vexlin to go");
  EXPECT_GE(driver->time() - ended, 0.5 - support::StageDriver::DT);
  EXPECT_TRUE(s->board().getObjectsOfType(PieceType::flux).empty());
  EXPECT_EQ(triggers(*s), 0u);
  EXPECT_TRUE(s->options->conversationDone);

  // Cursed and retried, he is left out; only jess would be made.
  s->retry();
  ASSERT_TRUE(driver->settle());
  EXPECT_TRUE(npcs(*driver->stage()).empty());
}

// Here the ending sets interactionSuppressed in place of conversationDone. On the retry vexlin is
// therefore made again, hidden, and stepping on his trigger uses it up without opening the box or
// holding the hero.
TEST_F(NpcStageTest, WithoutTheCurseVexlinStandsAgainAndHisTriggerSkipsTheTalk) {
  auto s = at(8);
  stepRight();
  ASSERT_TRUE(driver->until([&] { return s->hud->stateName() == "conversation"; }, 2, "the talk"));
  ASSERT_TRUE(talkThrough());
  EXPECT_TRUE(s->options->interactionSuppressed);
  EXPECT_FALSE(s->options->conversationDone);
  s->retry();
  ASSERT_TRUE(driver->settle());
  auto next = driver->stage();
  ASSERT_EQ(npcs(*next).size(), 1u);
  stepRight();
  arrive();
  EXPECT_EQ(next->hud->stateName(), "idle");
  EXPECT_EQ(triggers(*next), 0u);
  EXPECT_EQ(npcs(*next).size(), 1u);
  EXPECT_FALSE(npcs(*next)[0]->visible);
  EXPECT_EQ(driver->controlled().state, StateName::idle);
  // Free at once: the next step is taken.
  support::PlayResult r = driver->play({Move::down});
  EXPECT_EQ(r.steps[0].result, "Started");
}

// Stages 9, 10 and 11 have no talk to show, so no key is pressed in any block: each ending must
// follow by itself and leave the game playable.
TEST_F(NpcStageTest, AMissingTalkShowsNothingAndTheEndingStillRuns) {
  {
    SCOPED_TRACE("hero restarts");
    auto s = at(9);
    stepRight();
    driver->until([&] { return driver->stage() != s; }, 2, "the restart");
    auto next = driver->stage();
    ASSERT_NE(next, s);
    EXPECT_TRUE(npcs(*next).empty());
    EXPECT_TRUE(hasTalked("hero"));
  }
  {
    SCOPED_TRACE("jess joins");
    auto s = at(10);
    stepRight();
    driver->until([&] { return s->board().characters.size() == 2; }, 2, "jess to join");
    EXPECT_NE(s->hud->stateName(), "conversation");
    EXPECT_FALSE(s->hud->box->visible);
    EXPECT_EQ(driver->controlled().state, StateName::idle);
  }
  {
    SCOPED_TRACE("vexlin vanishes");
    auto s = at(11);
    stepRight();
    // Taken while he is still on the board; the id then outlives the piece and can be asked about
    // after he goes.
    const PieceId vexlin = npcs(*s)[0]->id;
    driver->until([&] { return !s->board().isOnBoard(vexlin); }, 2, "vexlin to go");
    EXPECT_FALSE(s->hud->box->visible);
    support::PlayResult r = driver->play({Move::down});
    EXPECT_EQ(r.steps[0].result, "Started");
  }
}

TEST_F(NpcStageTest, TheLastUnitOfLifeStartsNoTalk) {
  auto opts = std::make_shared<StageOptions>();
  auto s = at(1, opts);
  // Set after loading: the walk onto the trigger costs one, so 1 falls to 0 on the arrival, and
  // the death takes the place of the talk.
  s->life = 1;
  stepRight();
  driver->run(0.5);
  EXPECT_NE(s->hud->stateName(), "conversation");
  EXPECT_EQ(s->outcome.kind, StageOutcome::Kind::death);
  EXPECT_FALSE(hasTalked("hero"));
}

TEST_F(NpcStageTest, ABeltCarriesTheHeroIntoATalkThatCostsNoLife) {
  auto s = at(15);
  stepRight();
  ASSERT_TRUE(driver->until([&] { return s->hud->stateName() == "conversation"; }, 3, "the talk"));
  EXPECT_EQ(driver->controlled().x, 3);
  EXPECT_EQ(driver->controlled().state, StateName::waitingfornpc);
  // The step and the ride are one move, completed where the ride ends; the
  // trigger passes that completion no further, so it cost no life.
  EXPECT_EQ(s->life, 3);
}

// Both fluxes end on a timer. With the retry placed in the middle of one, the old timer fires
// after the new stage is up; it must act on the old board and leave the new one's triggers alone.
TEST_F(NpcStageTest, ARetryDuringVexlinsFluxLeavesTheNewScreensTriggersWhole) {
  for (bool vanishing : {false, true}) {
    SCOPED_TRACE(vanishing ? "vanishing" : "appearing");
    // Without the curse he stands again on the next attempt, triggers and all.
    auto s = at(vanishing ? 8 : 7);
    stepRight();
    if (vanishing) {
      ASSERT_TRUE(driver->until([&] { return s->hud->stateName() == "conversation"; }, 2, "the talk"));
      ASSERT_TRUE(talkThrough());
    } else {
      arrive();
      driver->frames(4);
    }
    // Shows that the flux is still running; without one here, the retry would test nothing.
    ASSERT_EQ(s->board().getObjectsOfType(PieceType::flux).size(), 1u);
    // As a quick retry would: the old screen's timer is still pending.
    s->retry();
    ASSERT_TRUE(driver->until([&] { return driver->stage() != s; }, 2, "the new screen"));
    auto next = driver->stage();
    const size_t before = triggers(*next);
    ASSERT_GT(before, 0u);
    driver->run(1);
    EXPECT_EQ(triggers(*next), before);
    // Held here, the old screen's timer ran on its own board.
    EXPECT_EQ(s->board().getObjectsOfType(PieceType::npc).empty(), vanishing);
  }
}

// The 1 in replacedAt names the move that was next when the screen changed: move 0 led into the
// talk, and move 1 was played on the new stage. With replacedStops the run ends there, leaving one
// step and a message that counts from zero as well.
TEST_F(NpcStageTest, TheDriverTalksThroughAndFollowsARetry) {
  at(1);
  support::PlayResult r = driver->play({Move::right, Move::down});
  EXPECT_GT(r.talkPresses, 0);
  EXPECT_EQ(r.replacedAt, (std::vector<size_t>{1}));
  EXPECT_EQ(r.steps.size(), 2u);
  EXPECT_EQ(r.steps[1].result, "Started");
  EXPECT_EQ(r.message, "");

  // Clears the flag so that kim stands on the stage even if an earlier talk had set it.
  Data.setFlag(saveflag::npc("kim"), false);
  at(2);
  support::PlayOptions stops;
  stops.replacedStops = true;
  support::PlayResult stopped = driver->play({Move::right, Move::down}, stops);
  EXPECT_EQ(stopped.replacedAt, (std::vector<size_t>{1}));
  EXPECT_EQ(stopped.steps.size(), 1u);
  EXPECT_EQ(stopped.message, "move 1 (down): another screen replaced the stage");
}

} // namespace

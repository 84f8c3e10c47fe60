/*
 * Drives the stage screen through the fixture's driver and checks how it is built, run frame by
 * frame, won, lost, left, shown and drawn. A test loads a stage by address with start, changes the
 * returned screen or feeds input, then lets driver advance time and reads back the current screen,
 * the sounds, the draws or the timers. Tests that care about calls to neighbouring parts run
 * withSeams before start, so that recorders write into the fixture's shared log; the log is
 * usually cleared after start, because building and showing a stage writes lines too. Death and
 * victory are timed, so those tests step to just before and just after the due moment.
 */
#include "stage_fixture.h"

#include "agents/character.h"
#include "agents/emitter.h"
#include "agents/particle.h"
#include "data.h"
#include "game.h"
#include "options.h"
#include "sfx.h"
#include "timer.h"

#include <algorithm>

namespace {

using support::StageDriver;

// Compares whole lines, so "zoom set 0" is not found in a log that holds "zoom set 0.5", and a
// prefix of a line does not count as a match.
bool contains(const Log& log, const std::string& line) {
  return std::find(log.begin(), log.end(), line) != log.end();
}

// A piece that logs each update with the camera the board was given.
class Probe : public Piece {
public:
  // The log is borrowed, not owned: it has to outlive the board that holds the piece. A clone
  // copies the pointer and so writes to the same log.
  explicit Probe(Log* l) : log(l) {}
  Log* log;
  void update(double) override { log->push_back("board"); }
  void draw(int, int, double) override {}

protected:
  std::unique_ptr<Piece> cloneImpl() const override { return std::make_unique<Probe>(*this); }
};

// ---- Construction ----

TEST_F(StageTest, ConstructionTakesTheBoardsFields) {
  // The first row has no flag set and each later row turns on exactly one, so a failing row points
  // to a single field of the board.
  struct Case {
    const char* address;
    bool dark, nocurse, bossfight, twoHeroes;
  };
  for (const Case& c : {Case{"1-1-1", false, false, false, false}, Case{"2-1-1", true, false, false, false},
                        Case{"1-2-1", false, true, false, false}, Case{"5-1-1", false, false, true, false},
                        Case{"1-3-1", false, false, false, true}}) {
    SCOPED_TRACE(c.address);
    auto s = start(c.address);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->dark, c.dark);
    // The darkness value exists exactly when the board is dark, so code that reads it has to test
    // for it first.
    EXPECT_EQ(s->darkness.has_value(), c.dark);
    EXPECT_EQ(s->nocurse, c.nocurse);
    EXPECT_EQ(s->bossfight, c.bossfight);
    EXPECT_TRUE(s->listeningToTwitch);
    EXPECT_EQ(s->life, 3);
    EXPECT_EQ(s->hud->options.multicharacters, c.twoHeroes);
    EXPECT_EQ(s->hud->options.nocurse, c.nocurse);
    // The HUD speaks for the first character; only the boss room has one.
    EXPECT_EQ(s->hud->options.author.has_value(), c.bossfight);
    ASSERT_FALSE(s->elements.empty());
    // The HUD has to be the last element, after whatever panels there are; drawing relies on the
    // HUD coming on top.
    EXPECT_EQ(s->elements.back(), s->hud);
    // The screen is itself the context its pieces talk to. The cast picks the StageContext base
    // inside the screen, whose address may differ from that of the whole object, so that like is
    // compared with like.
    EXPECT_EQ(&s->board().stage(), static_cast<StageContext*>(s.get()));
    EXPECT_EQ(s->character(), s->board().stageFields.character);
    EXPECT_EQ(driver->controlled().state, c.bossfight ? StateName::waitingfornpc : StateName::idle);
    EXPECT_EQ(driver->heroes().size(), c.twoHeroes ? 2u : 1u);
  }
}

TEST_F(StageTest, PanelsComeBeforeTheHudAndACheckpointIsCleared) {
  withSeams();
  // The slot is filled before the stage is built so that its being empty at the end proves that
  // starting a stage cleared it.
  game.slot = std::make_shared<Screen>();
  auto options = std::make_shared<StageOptions>();
  options->boardScaleOffset = -1;
  auto s = start("1-1-1", options);
  ASSERT_TRUE(s);
  ASSERT_EQ(s->elements.size(), 2u);
  EXPECT_EQ(s->elements[0], seams->panel);
  EXPECT_EQ(s->elements[1], s->hud);
  EXPECT_TRUE(contains(log, "zoom set -1"));
  EXPECT_FALSE(game.slot);
}

TEST_F(StageTest, AbsentZoomIsNotApplied) {
  withSeams();
  ASSERT_TRUE(start("1-1-1"));
  // With no options given, the zoom must not be set at all; setting it to 0 would also be a call,
  // and this line would find it.
  EXPECT_FALSE(contains(log, "zoom set 0"));
}

TEST_F(StageTest, AttemptsCountFreshBuilds) {
  auto options = std::make_shared<StageOptions>();
  auto s = start("1-1-1", options);
  ASSERT_TRUE(s);
  EXPECT_EQ(options->attempts, 0);
  // The count starts at 0 for the first build and grows by one with each retry, on the one options
  // object that the successive screens share. Holding the old screen in s until after the
  // comparison also keeps its address from being reused, so unequal pointers really mean a new
  // screen.
  for (int n = 1; n <= 2; ++n) {
    driver->stage()->retry();
    ASSERT_TRUE(driver->settle());
    EXPECT_NE(driver->stage(), s);
    EXPECT_EQ(driver->stage()->options, options);
    EXPECT_EQ(options->attempts, n);
    s = driver->stage();
  }
}

TEST_F(StageTest, ABrokenStageGivesItsError) {
  // load answers with an error text, which is empty on success. The text has to name both the map
  // file and the reason, and a failed load leaves the start screen current.
  std::string error = driver->load(*StageAddress::parse("1-4-1"));
  EXPECT_NE(error.find("assets/worlds/1/4/map1.tmx"), std::string::npos) << error;
  EXPECT_NE(error.find("no start tile"), std::string::npos) << error;
  EXPECT_EQ(driver->load(*StageAddress::parse("1-1-9")).empty(), false);
  EXPECT_EQ(driver->where(), "start");
}

// ---- The frame ----

TEST_F(StageTest, FrameRunsItsStepsInOrder) {
  withSeams();
  auto s = start("2-1-1");
  ASSERT_TRUE(s);
  s->board().addObject(std::make_unique<Probe>(&log));
  // The flag is set by hand on a dark stage so that a single frame passes through the dark steps
  // and the start of a boss fight together.
  s->bossfight = true; // the first update starts the fight
  s->isGlitching = true;
  s->darkness->darkT = 0.5;
  // A timer with no delay is due at once, so its line marks the place in the frame where timers
  // run, ahead of the screen's own steps.
  Timer.add("probe", 0, [this] { log.push_back("timer"); });
  log.clear();
  // The pipeline keeps a running list of glitch amounts, so the frame's share is the growth in its
  // size: exactly one more entry.
  const size_t glitches = driver->pipeline->glitches.size();
  driver->frame();
  // The glitch effect, the last step, sets one amount.
  EXPECT_EQ(driver->pipeline->glitches.size(), glitches + 1);
  const Log want = {"timer",     "children",    "gate",
                    "longpress", "replay move", "pan",
                    "clamp",     "board",       "replay delay after the dark"};
  // Filtering keeps repeats as well as order. A step that ran twice would give ten lines against
  // the nine wanted and fail, while lines from unrelated seams are ignored.
  Log got;
  for (const auto& l : log)
    if (std::find(want.begin(), want.end(), l) != want.end()) got.push_back(l);
  EXPECT_EQ(got, want);
  // The board is handed the camera after clamping, so both x values agree at the end of the frame.
  // Passing it earlier would let the board draw from a position one step behind.
  EXPECT_EQ(s->board().cam.x, s->camera.x);

  // The fight started: its level, and the hero facing up.
  ASSERT_TRUE(s->boss);
  EXPECT_EQ(s->boss->level, 1);
  EXPECT_EQ(s->board().piece(s->controlled).dir, Dir::up);
}

TEST_F(StageTest, AReplayedMoveEndsTheFrame) {
  withSeams();
  auto s = start("1-1-1");
  ASSERT_TRUE(s);
  s->board().addObject(std::make_unique<Probe>(&log));
  // The seam now reports that a move was replayed. The frame must stop there: panning, clamping
  // and the board's update are left to the next frame.
  seams->replayMove = true;
  log.clear();
  driver->frame();
  EXPECT_TRUE(contains(log, "replay move"));
  for (const char* skipped : {"pan", "clamp", "board", "replay delay"})
    EXPECT_FALSE(contains(log, skipped)) << skipped;
}

TEST_F(StageTest, EachGateConditionClosesTheGateAlone) {
  withSeams();
  struct Case {
    const char* what;
    std::function<void(GameScreen&)> close;
  };
  // Each entry breaks one condition and leaves the others as they were, so a condition dropped
  // from the gate makes its own row fail instead of hiding behind another.
  const Case cases[] = {
      {"the hero is not idle",
       [](GameScreen& s) { s.board().piece(s.character()).state = bareState(StateName::waiting); }},
      {"the HUD is not idle", [](GameScreen& s) { s.hud->state = gamegui::ReceivingSolution{}; }},
      {"a panel is started", [this](GameScreen&) { seams->panelStarted = true; }},
      {"a replay is about to start", [this](GameScreen&) { seams->delayPending = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    *seams = SeamRecorder(&log);
    auto s = start("1-1-1");
    ASSERT_TRUE(s);
    // The hero starts out facing down. Holding up gives the gate something to stop: were it open,
    // the hero would turn and the last check would see Dir::up.
    driver->hold("up");
    c.close(*s);
    log.clear();
    driver->frame();
    EXPECT_FALSE(contains(log, "longpress"));
    EXPECT_FALSE(contains(log, "pan"));
    // A closed gate skips the input and the pan but does not end the frame, unlike a replayed
    // move: the camera is still clamped.
    EXPECT_TRUE(contains(log, "clamp"));
    EXPECT_EQ(driver->controlled().dir, Dir::down);
    // The key is let go and one more frame run so that the hold does not carry over into the next
    // row's stage.
    driver->release("up");
    driver->frame();
  }
}

// ---- Held directions ----

TEST_F(StageTest, HeldDirectionsTurnTheHero) {
  struct Case {
    const char* what;
    std::vector<std::string> keys;
    std::optional<std::string> stick, pad;
    std::string arrowkeys;
    Dir want;
  };
  // Opposite keys do not cancel: right beats left and down beats up, whatever order they were
  // pressed in. In the last row the stick says up and the pad says right, and the pad wins.
  // "disabled" silences the arrows but not the letters.
  const Case cases[] = {
      {"right with left gives right", {"right", "left"}, {}, {}, "enabled", Dir::right},
      {"up with down gives down", {"down", "up"}, {}, {}, "enabled", Dir::down},
      {"an arrow", {"left"}, {}, {}, "enabled", Dir::left},
      {"arrows off", {"left"}, {}, {}, "disabled", Dir::up},
      {"letters whatever the setting", {"a"}, {}, {}, "disabled", Dir::left},
      {"the stick", {}, "right", {}, "enabled", Dir::right},
      {"the pad", {}, {}, "left", "enabled", Dir::left},
      {"the pad after the stick's up", {}, "up", "right", "enabled", Dir::right},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto s = start("1-1-1");
    ASSERT_TRUE(s);
    std::dynamic_pointer_cast<Options>(game.options)->arrowkeys = c.arrowkeys;
    // Facing up is neither the direction a stage starts with nor one that a turning row expects,
    // so the "arrows off" row, which wants Dir::up, passes exactly when nothing turned the hero.
    s->board().piece(s->character()).dir = Dir::up;
    for (const auto& k : c.keys)
      driver->hold(k);
    driver->stick(c.stick);
    driver->pad(c.pad);
    driver->frame();
    EXPECT_EQ(driver->controlled().dir, c.want);
    for (const auto& k : c.keys)
      driver->release(k);
    // Stick and pad are centred again, since the driver outlives the row and would go on reporting
    // the old direction to the next stage.
    driver->stick({});
    driver->pad({});
    driver->frame();
  }
}

TEST_F(StageTest, AKeyHeldThroughTheShowActs) {
  // The screen is made directly instead of through start, which would wait for the show to finish;
  // here the key has to go down before the screen is shown.
  auto s = GameScreen::create(*StageAddress::parse("1-1-1"), nullptr).screen;
  ASSERT_TRUE(s);
  driver->hold("right");
  game.setScreen(s, "downsample");
  // The stage becomes the current screen while the transition is still running, and that is the
  // stretch this test needs: the hold must count from the first frame in it.
  ASSERT_TRUE(driver->until([&] { return game.screen == s; }, 3, "the stage to be current"));
  driver->frame();
  ASSERT_TRUE(game.transition) << "still showing";
  EXPECT_EQ(driver->controlled().dir, Dir::right);
}

TEST_F(StageTest, NoMoveUnderStopControlsOrWhileTheHeroWalks) {
  auto s = start("1-1-1");
  ASSERT_TRUE(s);
  s->board().stage().setStopControls(true);
  EXPECT_FALSE(s->handleMovement(Dir::left));
  EXPECT_EQ(driver->controlled().dir, Dir::down);
  s->board().stage().setStopControls(false);
  s->board().piece(s->character()).state = bareState(StateName::moving);
  EXPECT_FALSE(s->handleMovement(Dir::left));
  EXPECT_EQ(driver->controlled().dir, Dir::down);
  s->board().piece(s->character()).state = bareState(StateName::idle);
  // The same call succeeds once the controls are free and the hero is idle, which shows that the
  // two refusals above came from those conditions and not from the direction or the board.
  EXPECT_TRUE(s->handleMovement(Dir::left));
  EXPECT_EQ(driver->controlled().dir, Dir::left);
}

// ---- Keys and replies ----

TEST_F(StageTest, KeysByHeroAndHudState) {
  struct Case {
    const char* key;
    StateName hero;
    bool hudIdle;
    std::string where; // "same", "new stage" or "start"
    std::string sound; // "" for none
    std::string seam;  // what the seams heard, "" for nothing
  };
  const Case cases[] = {
      {"escape", StateName::idle, true, "start", "exitlevel", ""},
      {"escape", StateName::moving, true, "same", "", ""},
      {"escape", StateName::idle, false, "same", "", ""},
      {"r", StateName::idle, true, "new stage", "retry", ""},
      {"r", StateName::moving, true, "same", "", ""},
      {"tab", StateName::idle, true, "same", "", "change"},
      {"return", StateName::idle, true, "same", "", "change"},
      {"space", StateName::idle, true, "same", "", "change"},
      {"tab", StateName::moving, true, "same", "", ""},
      {"=", StateName::idle, true, "same", "", "zoom 1"},
      {"-", StateName::idle, true, "same", "", "zoom -1"},
      {"f", StateName::idle, true, "same", "", "flag"},
      {"t", StateName::idle, true, "same", "", ""},
      {"l", StateName::idle, true, "same", "", ""},
  };
  withSeams();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::string(stateText(c.hero)) +
                 (c.hudIdle ? "" : " while a list plays"));
    // Each row needs a fresh stage, because escape and r leave the one they were pressed on.
    auto s = start("1-1-1");
    ASSERT_TRUE(s);
    s->board().piece(s->character()).state = bareState(c.hero);
    if (!c.hudIdle) s->hud->state = gamegui::ReceivingSolution{};
    // Reading the sounds also empties the list, so what is read after the key belongs to the key
    // alone.
    driver->played();
    log.clear();
    game.keypressed(c.key, false);
    ASSERT_TRUE(driver->settle());
    if (c.where == "same") {
      EXPECT_EQ(driver->stage(), s);
    }
    if (c.where == "new stage") {
      EXPECT_NE(driver->stage(), s);
      EXPECT_EQ(driver->where(), "stage 1-1-1");
    }
    if (c.where == "start") {
      EXPECT_EQ(driver->where(), "start");
    }
    auto sounds = driver->played();
    EXPECT_EQ(sounds, c.sound.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.sound});
    Log heard;
    // rfind with position 0 can match only at the front, so it serves as a "starts with" test.
    // "zoom 1" from a key press is kept, while "zoom set ..." from building a stage is dropped.
    for (const auto& l : log)
      if (l == "change" || (l.rfind("zoom", 0) == 0 && l.rfind("zoom set", 0) != 0) || l == "flag")
        heard.push_back(l);
    EXPECT_EQ(heard, c.seam.empty() ? Log{} : Log{c.seam});
  }
}

TEST_F(StageTest, APanelTakesEveryKey) {
  withSeams();
  auto s = start("1-1-1");
  ASSERT_TRUE(s);
  // With a panel started, escape goes to the panel and the stage stays, although the same key
  // leaves an idle stage in the table above.
  seams->panelStarted = true;
  game.keypressed("escape", false);
  driver->frame();
  EXPECT_EQ(driver->stage(), s);
  EXPECT_TRUE(contains(log, "panel key escape"));
}

TEST_F(StageTest, TheHudsExitButtonGivesUpAlsoWhileTheHeroWalks) {
  auto s = start("1-1-1");
  ASSERT_TRUE(s);
  // The escape key is ignored while the hero walks; the button is not. The two ways out therefore
  // cannot share one check of the hero's state.
  s->board().piece(s->character()).state = bareState(StateName::moving);
  click(*s->hud->sideBar->exitBt);
  ASSERT_TRUE(driver->settle());
  EXPECT_EQ(driver->where(), "start");
}

TEST_F(StageTest, LockedRepliesAndButtonPressesDoNothing) {
  withSeams();
  auto s = start("1-1-1");
  ASSERT_TRUE(s);
  for (Reply r : {Reply::Pressed, Reply::Released, Reply::Held, Reply::None})
    s->guiReply(r);
  // In the last phase the replies that would otherwise end the stage are ignored too. The half
  // second that follows gives a wrongly started exit time to show itself.
  s->boss = bossfight::Level{bossfight::LAST_LEVEL}; // the boss fight's last phase
  for (Reply r : {Reply::Retry, Reply::Giveup, Reply::Victory})
    s->guiReply(r);
  driver->run(0.5);
  EXPECT_EQ(driver->stage(), s);
  EXPECT_TRUE(driver->played().empty());
}

// ---- Death and victory ----

TEST_F(StageTest, DeathByMode) {
  struct Case {
    std::optional<DeathMode> mode;
    std::vector<std::string> sounds;
    std::string emitter;
  };
  // Acid is the one mode without the defeat sound. Emitters belong to two cases: a death with no
  // mode leaves dust, acid leaves its own, and the others leave the hero without one.
  const Case cases[] = {{std::nullopt, {"defeat"}, "dust"},    {DeathMode::acid, {}, "acid"},
                        {DeathMode::suicide, {"defeat"}, ""},  {DeathMode::falling, {"defeat"}, ""},
                        {DeathMode::carrying, {"defeat"}, ""}, {DeathMode::eaten, {"defeat"}, ""}};
  withSeams();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode ? std::string(deathModeText(*c.mode)) : "none");
    auto s = start("1-1-1");
    ASSERT_TRUE(s);
    // The show fades the music in, so it needs time to become audible. Without the check for a
    // volume above 0, the later check for silence could pass on music that had never been heard.
    driver->run(1.5);
    ASSERT_TRUE(SFX.music);
    ASSERT_GT(SFX.music->volume(), 0);
    driver->played();
    // The death is reported through the stage context, the way a piece on the board does it, so
    // the path from the board to the screen is tested along with the result.
    s->board().stage().onDeath(c.mode);
    EXPECT_EQ(driver->played(), c.sounds);
    const Piece& hero = s->board().piece(s->character());
    EXPECT_EQ(hero.emitter ? hero.emitter->dump() : "", c.emitter);
    EXPECT_EQ(s->life, 0);
    EXPECT_EQ(s->hud->stateName(), "gameOver");
    EXPECT_FALSE(std::get<gamegui::GameOver>(s->hud->state).victory);
    EXPECT_EQ(SFX.music->volume(), 0);
    EXPECT_EQ(s->outcome.kind, StageOutcome::Kind::death);
    EXPECT_EQ(s->outcome.mode, c.mode);
  }
}

TEST_F(StageTest, TheHeroCrumblesOrMeltsOrWithoutEmittersStaysDrawn) {
  for (auto mode : {std::optional<DeathMode>{}, std::optional<DeathMode>{DeathMode::acid}}) {
    auto s = start("1-1-1");
    ASSERT_TRUE(s);
    s->onDeath(mode);
    const Piece& hero = s->board().piece(s->character());
    ASSERT_TRUE(hero.emitter);
    EXPECT_NE(hero.emitter->dump(), "");
    EXPECT_EQ(driver->controlled().state, StateName::done);
  }
  // With no maker of emitters there is nothing to draw in the hero's place, so the hero must stay
  // idle: the done state goes together with having an emitter.
  stage::extras().emitters = nullptr;
  auto s = start("1-1-1");
  ASSERT_TRUE(s);
  s->onDeath(std::nullopt);
  EXPECT_FALSE(s->board().piece(s->character()).emitter);
  EXPECT_EQ(driver->controlled().state, StateName::idle);
}

// Through the game's own emitters: the dead hero's sprite is gone and its
// pixels stand in for it, rising as dust or, in acid, the waiting ones
// sinking to the cell's middle line.
TEST_F(StageTest, ADeadHeroIsDrawnAsItsParticles) {
  for (auto mode : {std::optional<DeathMode>{}, std::optional<DeathMode>{DeathMode::acid}}) {
    SCOPED_TRACE(mode ? "acid" : "dust");
    auto s = start("1-1-1");
    ASSERT_TRUE(s);
    const auto* hero = dynamic_cast<const Character*>(&s->board().piece(s->character()));
    ASSERT_TRUE(hero);
    s->onDeath(mode);
    // The cast holds because this test installs no recorders, so the emitter is the game's own.
    // fed refers to the live particles inside it, and the two heights are therefore copied out
    // before any frame moves them.
    const auto& fed = static_cast<const ParticleEmitter&>(*hero->emitter).particles;
    ASSERT_GT(fed.size(), 40u);
    const double firstY = fed.front().y, startY = fed.back().y;
    driver->frames(8);
    // Earlier draws are dropped so that the count below covers a single frame, in which each
    // particle is drawn once.
    driver->graphics->forget();
    driver->frame();
    size_t pixels = 0;
    for (const auto& d : driver->graphics->draws()) {
      if (d.texture == particleImage().get()) ++pixels;
      EXPECT_NE(d.texture, hero->image.get());
      EXPECT_NE(d.texture, hero->idleImage.get());
    }
    EXPECT_EQ(pixels, fed.size());
    if (!mode) {
      EXPECT_LT(fed.front().y, firstY); // the top row has set off upwards
    } else {
      EXPECT_GE(fed.back().y, startY); // still waiting, sinking
      // y grows downwards and 8 is the cell's middle line. A particle that starts at 3 may sink as
      // far as 8; one that starts at 12 is already past the line, so the two bounds together
      // demand that it stay at 12.
      EXPECT_LE(fed.back().y, std::max(8.0, startY));
    }
  }
}

TEST_F(StageTest, ReturnAfterADeathRetriesAtOnceAndOnlyOnce) {
  auto s = start("1-1-1");
  ASSERT_TRUE(s);
  s->onDeath(std::nullopt);
  driver->played();
  driver->press("return");
  driver->frame();
  EXPECT_EQ(driver->played(), std::vector<std::string>{"retry"});
  EXPECT_EQ(s->options->attempts, 1) << "built at once";
  // Three seconds go past the two-second retry timer. A count still at 1 shows that the key press
  // removed the timer and did not merely get ahead of it.
  driver->run(3);
  EXPECT_EQ(s->options->attempts, 1) << "and only once";
  EXPECT_NE(driver->stage(), s);
}

TEST_F(StageTest, WaitingRetriesAtTwoSecondsSilently) {
  auto s = start("1-1-1");
  ASSERT_TRUE(s);
  s->onDeath(std::nullopt);
  driver->played();
  // The two runs enclose the due time: nothing at 1.95 s, one retry by 2.05 s. No sound is
  // expected, because the retry sound belongs to the key press.
  driver->run(1.95);
  EXPECT_EQ(s->options->attempts, 0);
  driver->run(0.1);
  EXPECT_EQ(s->options->attempts, 1);
  EXPECT_TRUE(driver->played().empty());
  ASSERT_TRUE(driver->settle());
  EXPECT_NE(driver->stage(), s);
}

TEST_F(StageTest, ASecondDeathReplacesTheTimer) {
  auto s = start("1-1-1");
  ASSERT_TRUE(s);
  s->onDeath(std::nullopt);
  driver->run(1);
  s->onDeath(DeathMode::eaten);
  // This is 2.5 s after the first death, when its timer would have fired at 2 s. The second death
  // came at 1 s, so its retry is due at 3 s and the next run, to 3.1 s, reaches it.
  driver->run(1.5);
  EXPECT_EQ(s->options->attempts, 0) << "the first timer is gone";
  driver->run(0.6);
  EXPECT_EQ(s->options->attempts, 1);
}

TEST_F(StageTest, ADroppedScreensTimerDoesNothing) {
  {
    // The screen is never shown and s is its one owner here, so it goes away at the closing brace
    // with two timers pending. The run afterwards passes both due times, 0.5 s and 2 s, and the
    // start screen must still be current.
    auto s = GameScreen::create(*StageAddress::parse("1-1-2"), nullptr).screen;
    ASSERT_TRUE(s);
    s->onDeath(std::nullopt);
    s->startTimer("jar", 0.5, ReportDeath{DeathMode::acid});
  }
  driver->run(2.5);
  EXPECT_EQ(driver->where(), "start");
}

TEST_F(StageTest, VictoryInOrder) {
  auto s = start("1-1-1");
  ASSERT_TRUE(s);
  driver->run(1.5);
  driver->played();
  s->board().stage().win();
  EXPECT_EQ(driver->played(), std::vector<std::string>{"victory"});
  EXPECT_EQ(SFX.music->volume(), 0);
  EXPECT_TRUE(driver->recorded(*StageAddress::parse("1-1-1")));
  EXPECT_EQ(s->hud->stateName(), "gameOver");
  EXPECT_TRUE(std::get<gamegui::GameOver>(s->hud->state).victory);
  EXPECT_TRUE(s->hud->sign->visible);
  EXPECT_EQ(s->outcome.kind, StageOutcome::Kind::victory);
  ASSERT_TRUE(s->timer);
  EXPECT_EQ(s->timer->name, "victory");

  // Read back as the next run reads it.
  Data.setup(driver->host.saveFolder(), "Linux");
  EXPECT_TRUE(driver->recorded(*StageAddress::parse("1-1-1")));

  // Leaving is due 2 s after the win: no transition at 1.95 s, one under way at 2.05 s.
  driver->run(1.95);
  EXPECT_FALSE(game.transition);
  driver->run(0.1);
  EXPECT_TRUE(game.transition) << "leaving";
  ASSERT_TRUE(driver->settle());
  EXPECT_EQ(driver->where(), "stage 1-1-2");
}

TEST_F(StageTest, ReturnAfterAVictoryLeavesAtOnce) {
  auto s = start("1-1-1");
  ASSERT_TRUE(s);
  s->win();
  driver->press("return");
  driver->frame();
  EXPECT_TRUE(game.transition) << "leaving";
  ASSERT_TRUE(driver->settle());
  EXPECT_EQ(driver->where(), "stage 1-1-2");
  // This is longer than the two-second victory timer. Had it survived, it would have moved the
  // game on a second time, away from 1-1-2.
  driver->run(2.5);
  EXPECT_EQ(driver->where(), "stage 1-1-2") << "the victory timer went with its screen";
}

TEST_F(StageTest, AfterTheFloorsLastStageTheTitle) {
  // No stage follows this one and no floor screen is registered for the floor, so the way out
  // leads to the start screen.
  auto s = start("1-1-3");
  ASSERT_TRUE(s);
  s->win();
  driver->run(2.1);
  ASSERT_TRUE(driver->settle());
  EXPECT_EQ(driver->where(), "start");
}

TEST_F(StageTest, TheFloorScreenHearsOfTheVictoryBeforeItShows) {
  auto floor = std::make_shared<RecordingFloor>(&log);
  // Registering a screen for the floor changes where leaving leads. Its log must show the
  // completed stage first, then the check, then the show, so that the floor already knows of the
  // win when it appears.
  game.worlds[1].floors[FloorKey{1}] = floor;
  auto s = start("1-1-2");
  ASSERT_TRUE(s);
  s->win();
  driver->run(2.1);
  ASSERT_TRUE(driver->settle());
  EXPECT_EQ(game.screen, floor);
  EXPECT_EQ(log, (Log{"floor completed 2", "floor checkCompletion", "floor show"}));
  // Giving up goes there too, and tells it nothing.
  log.clear();
  s = start("1-1-1");
  s->guiReply(Reply::Giveup);
  ASSERT_TRUE(driver->settle());
  EXPECT_EQ(log, (Log{"floor show"}));
}

TEST_F(StageTest, TheSecretFloorGivesUpWithTheGlitch) {
  auto s = start("1-special-1");
  ASSERT_TRUE(s);
  s->guiReply(Reply::Giveup);
  ASSERT_TRUE(game.transition);
  EXPECT_EQ(game.transition->kind, Transition::Kind::glitch);
  ASSERT_TRUE(driver->settle());

  s = start("1-special-1");
  // The same floor with a plain leave uses the ordinary transition, so the glitch depends on
  // giving up and not on the floor alone.
  s->leave();
  ASSERT_TRUE(game.transition);
  EXPECT_EQ(game.transition->kind, Transition::Kind::downsample);
}

TEST_F(StageTest, ARetryKeepsTheOptionsDropsTheListAndCarriesTheZoom) {
  withSeams();
  auto options = std::make_shared<StageOptions>();
  // The list of moves is set so that its absence after the retry can be seen: the options object
  // is kept, but the solution in it is dropped.
  options->solution = std::make_shared<MoveList>(MoveList{Move::up, Move::right});
  auto s = start("1-1-1", options);
  ASSERT_TRUE(s);
  // The zoom is changed on the screen and not in the options. The retry has to copy it into the
  // options before building, or the next stage would start with the old zoom.
  s->boardScaleOffset = -2;
  log.clear();
  s->guiReply(Reply::Retry);
  ASSERT_TRUE(driver->settle());
  auto next = driver->stage();
  ASSERT_NE(next, s);
  EXPECT_EQ(next->options, options);
  EXPECT_FALSE(options->solution);
  EXPECT_EQ(options->boardScaleOffset, -2);
  EXPECT_TRUE(contains(log, "zoom set -2"));
  EXPECT_EQ(next->boardScaleOffset, -2);
}

TEST_F(StageTest, ARetryThatCannotBuildGivesUpSilently) {
  auto s = start("1-1-1");
  ASSERT_TRUE(s);
  // The address is swapped after a good build, so that the failure comes from the retry. It then
  // falls back to giving up, without the retry sound.
  s->address = *StageAddress::parse("1-4-1"); // a stage with no start tile
  driver->played();
  s->retry();
  ASSERT_TRUE(driver->settle());
  EXPECT_EQ(driver->where(), "start");
  EXPECT_TRUE(driver->played().empty());
}

TEST_F(StageTest, ACheckpointRestoresThroughItsSeam) {
  withSeams();
  auto s = start("1-1-1");
  ASSERT_TRUE(s);
  // The slot is filled after start because starting a stage empties it. With a checkpoint present,
  // the next screen comes from the restore seam and not from a fresh build.
  game.slot = std::make_shared<Screen>();
  auto next = s->getNextScreen(s->options);
  EXPECT_TRUE(contains(log, "restore"));
  ASSERT_TRUE(next);
  EXPECT_FALSE(next->first) << "the recorder restores nothing";
}

// ---- The stage context ----

TEST_F(StageTest, StageTimersRunOnTheBoard) {
  auto s = start("1-1-1");
  ASSERT_TRUE(s);
  StageContext& stage = s->board().stage();
  stage.startTimer("jar", 0.5, SetBareState{s->character(), StateName::waiting});
  stage.startTimer("trapdoor", 0.25, SetBareState{s->character(), StateName::falling});
  ASSERT_EQ(s->stageTimers.size(), 2u);
  // Same name: only the new one runs.
  stage.startTimer("trapdoor", 0.75, SetBareState{s->character(), StateName::lying});
  ASSERT_EQ(s->stageTimers.size(), 2u);
  // At 0.4 s the first trapdoor timer, due at 0.25 s, would have made the hero fall; being
  // replaced, it does nothing. The jar timer fires by 0.6 s and the new trapdoor timer by 0.8 s,
  // and each is removed from the list once it has fired.
  driver->run(0.4);
  EXPECT_EQ(driver->controlled().state, StateName::idle);
  driver->run(0.2);
  EXPECT_EQ(driver->controlled().state, StateName::waiting);
  EXPECT_EQ(s->stageTimers.size(), 1u);
  EXPECT_EQ(s->stageTimers[0].name, "trapdoor");
  driver->run(0.2);
  EXPECT_EQ(driver->controlled().state, StateName::lying);
  EXPECT_TRUE(s->stageTimers.empty());
}

TEST_F(StageTest, TheContextReachesItsOwnScreenAlsoWhenAnotherIsCurrent) {
  auto s = start("1-1-1");
  ASSERT_TRUE(s);
  // The reference points into the screen, so it stays valid after the game moves on only because s
  // still owns the screen.
  StageContext& stage = s->board().stage();
  EXPECT_EQ(stage.gui(), s->hud);
  EXPECT_FALSE(stage.hasKey());
  s->keyCollected = true;
  EXPECT_TRUE(stage.hasKey());
  stage.setStopControls(true);
  EXPECT_TRUE(s->stopControls);
  stage.cameraHit();
  EXPECT_TRUE(s->camera.offset && std::holds_alternative<Camera::Hit>(*s->camera.offset));
  stage.cameraSetFocus(0, 100, true);
  EXPECT_TRUE(s->camera.offset && std::holds_alternative<Camera::Focus>(*s->camera.offset));
  stage.cameraClearOffset();
  EXPECT_FALSE(s->camera.offset);
  s->camera.y = 42;
  EXPECT_EQ(stage.cameraY(), 42);

  // A piece timer that fires once the screen is left still reaches it.
  stage.startTimer("acid", 0.5, ReportDeath{DeathMode::acid});
  game.setScreen(StartScreen::make());
  // The timer fires at 0.5 s, while the start screen is current. The death must land on the old
  // screen's outcome and HUD and leave the current screen alone.
  driver->run(0.6);
  EXPECT_EQ(driver->where(), "start");
  EXPECT_EQ(s->outcome.kind, StageOutcome::Kind::death);
  EXPECT_EQ(s->outcome.mode, DeathMode::acid);
  EXPECT_EQ(s->hud->stateName(), "gameOver");
}

TEST_F(StageTest, NpcAndMonstersAreNoneOnAStageWithout) {
  auto s = start("1-1-1");
  ASSERT_TRUE(s);
  EXPECT_FALSE(s->getNPC());
  EXPECT_TRUE(s->getMonsters().empty());
}

// ---- Show and hide ----

TEST_F(StageTest, ShowSetsPaletteAndMusic) {
  struct Case {
    const char* address;
    bool callConversationDone;
    int palette;
    std::string music; // "world 1", "dark", "stopped", "kept"
  };
  withSeams();
  for (const Case& c : {Case{"1-1-1", false, 1, "world 1"}, Case{"2-1-1", false, 2, "dark"},
                        Case{"5-1-1", false, 5, "stopped"}, Case{"5-1-1", true, 5, "stopped"}}) {
    SCOPED_TRACE(std::string(c.address) + (c.callConversationDone ? " restored" : ""));
    // Another track is put on first, so that each row can tell whether show replaced it, stopped
    // it or left it playing.
    game.playMusic("3");
    auto before = SFX.music;
    ASSERT_TRUE(before && before->isPlaying());
    auto options = std::make_shared<StageOptions>();
    options->callConversationDone = c.callConversationDone;
    log.clear();
    // With no screen before it the stage is shown at once, so each check
    // reads what show did, before a first update begins a boss fight.
    game.screen.reset();
    auto a = StageAddress::parse(c.address);
    ASSERT_TRUE(a);
    ASSERT_EQ(driver->load(*a, options), "");
    auto s = driver->stage();
    ASSERT_TRUE(s);
    EXPECT_EQ(driver->paletteWorld(), c.palette);
    if (c.music == "world 1") {
      EXPECT_EQ(SFX.music, game.music[1]);
    }
    if (c.music == "dark") {
      EXPECT_EQ(SFX.music, SFX.get("darkness"));
    }
    if (c.music == "stopped") {
      EXPECT_FALSE(before->isPlaying());
    }
    if (c.music == "kept") {
      EXPECT_TRUE(before->isPlaying());
    }
    EXPECT_EQ(contains(log, "restore wave"), c.callConversationDone);
    EXPECT_TRUE(contains(log, "teleporters check"));
    EXPECT_TRUE(contains(log, "input show"));
  }
  // Shown again once its fight has begun (a restored wave), the boss stage
  // keeps its music; the wave is asked for again only while flagged.
  auto s = start("5-1-1");
  ASSERT_TRUE(s && s->boss);
  game.playMusic("3");
  auto before = SFX.music;
  // show is called directly on a stage whose fight is running. The music has to survive both
  // times, while the wave is restored only in the round where the flag is set.
  for (bool flagged : {true, false}) {
    s->options->callConversationDone = flagged;
    log.clear();
    s->show(nullptr, "nothing");
    EXPECT_TRUE(before->isPlaying());
    EXPECT_EQ(contains(log, "restore wave"), flagged);
  }
}

TEST_F(StageTest, ShowStopsTheTreadmillAndMayRepeat) {
  withSeams();
  auto s = start("1-1-1");
  ASSERT_TRUE(s);
  auto treadmill = SFX.get("treadmill");
  ASSERT_TRUE(treadmill);
  SFX.play("treadmill");
  ASSERT_TRUE(treadmill->isPlaying());
  log.clear();
  s->show([] {}, "nothing");
  EXPECT_FALSE(treadmill->isPlaying());
  s->show([] {}, "nothing");
  EXPECT_FALSE(treadmill->isPlaying());
  // Showing twice must repeat the teleporter check and still leave the same screen current with
  // the treadmill silent.
  EXPECT_EQ(std::count(log.begin(), log.end(), "teleporters check"), 2);
  EXPECT_EQ(driver->stage(), s);
}

TEST_F(StageTest, HideRemovesItsOwnTimerOnly) {
  withSeams();
  auto s = start("1-1-1");
  ASSERT_TRUE(s);
  s->onDeath(std::nullopt);
  ASSERT_EQ(Timer.find("retry"), s->timer);
  s->hide([] {}, "nothing");
  EXPECT_FALSE(Timer.find("retry"));
  EXPECT_TRUE(contains(log, "teleporters stop"));

  auto t = start("1-1-2");
  ASSERT_TRUE(t);
  t->onDeath(std::nullopt);
  bool newerRan = false;
  // The new timer takes over the name "retry" from the one t started. When t hides, it must remove
  // its timer by identity, since removing by name would take away the newer one.
  auto newer = Timer.add("retry", 5, [&] { newerRan = true; });
  t->hide([] {}, "nothing");
  EXPECT_EQ(Timer.find("retry"), newer);
}

// A death half-way into the show's fade: the fade used to write the music
// back up the next frame.
TEST_F(StageTest, ADeathSilencesTheMusicThroughTheFade) {
  auto s = GameScreen::create(*StageAddress::parse("1-1-1"), nullptr).screen;
  ASSERT_TRUE(s);
  game.setScreen(s);
  ASSERT_TRUE(driver->until([&] { return game.screen == s; }, 3, "the stage to show"));
  ASSERT_TRUE(SFX.music);
  const auto theme = SFX.music;
  // Half a second lands inside the one-second fade, and the two checks below insist on it: the
  // volume has to be above 0 and still short of full.
  driver->run(0.5);
  ASSERT_GT(theme->volume(), 0);
  ASSERT_LT(theme->volume(), SFX.currmusicvolume);
  s->onDeath(std::nullopt);
  driver->run(1);
  EXPECT_EQ(theme->volume(), 0);
  // Death turns the music down to 0 but does not stop it, so the retried stage can raise the same
  // track again instead of starting it over.
  EXPECT_TRUE(theme->isPlaying());
  // The retry's show fades in from 0 within 1 s.
  ASSERT_TRUE(driver->until([&] { return game.screen != s; }, 3, "the retried stage to show"));
  EXPECT_LT(theme->volume(), SFX.currmusicvolume / 2);
  driver->run(1.1);
  EXPECT_DOUBLE_EQ(theme->volume(), SFX.currmusicvolume);
}

// ---- Drawing ----

TEST_F(StageTest, DrawingByPass) {
  using platform::gfx::DrawKind;
  struct Case {
    const char* address;
    int zoom;
  };
  withSeams();
  for (const Case& c : {Case{"1-1-1", 0}, Case{"1-1-1", -1}, Case{"2-1-1", 0}}) {
    SCOPED_TRACE(std::string(c.address) + " zoom " + std::to_string(c.zoom));
    auto s = start(c.address);
    ASSERT_TRUE(s);
    s->boardScaleOffset = c.zoom;
    driver->frame();
    auto& g = *driver->graphics;
    // The board's scale is the camera's factor times the game's scale plus the zoom offset. With a
    // factor of 1, a game scale of 4 and a zoom of -1, a 16-pixel cell is 48 pixels wide.
    const double S = s->camera.k * (game.s + c.zoom);
    EXPECT_EQ(s->board().drawScale(), S);
    EXPECT_EQ(s->board().clipRect(0, 0, 7, 16, 20).w, 16 * S);

    // Each pass alone, as the frame draws them.
    for (DrawLayer pass : {DrawLayer::map, DrawLayer::objects}) {
      g.forget();
      // The HUD is drawn alone first to learn how many stencil writes are its own. If it makes 2
      // and the counter then stands at 10, the whole pass has to go beyond 12 before the extra
      // writes count as the darkness.
      const int w0 = g.stencilWrites();
      s->hud->draw();
      const int hudWrites = g.stencilWrites() - w0;
      g.forget();
      const int writesBefore = g.stencilWrites() + hudWrites;
      s->draw(pass);
      int fills = 0;
      // Counts the full-width background rectangles. The map pass paints one and the objects pass
      // none, since a second fill would cover the map already drawn.
      for (const auto* d : g.drawsOf(DrawKind::Rectangle))
        if (d->color.r == 30 && d->bounds().x1 - d->bounds().x0 >= 1280) ++fills;
      EXPECT_EQ(fills, pass == DrawLayer::map ? 1 : 0);
      EXPECT_EQ(g.stencilWrites() > writesBefore, s->dark);
      // The HUD is drawn last, with the stencil off.
      ASSERT_FALSE(g.draws().empty());
      EXPECT_FALSE(g.last().state.stencilTest);
    }
  }
}

TEST_F(StageTest, ResizeSizesTheHudBeforeThePanels) {
  withSeams();
  auto s = start("1-1-1");
  ASSERT_TRUE(s);
  s->resize(640, 360);
  EXPECT_EQ(s->w, 640);
  EXPECT_EQ(s->hud->w, 640);
  // The recorder notes the HUD's width at the moment the panels are resized. Seeing 640 there
  // proves that the HUD was sized first, which panels that lay themselves out from it depend on.
  EXPECT_EQ(seams->resizedHudWidth, 640);
}

// ---- The driver ----

TEST_F(StageTest, DriverWaitsWithALimitAndAReason) {
  ASSERT_TRUE(start("1-1-1"));
  const double t0 = driver->time();
  // A condition that never holds must end in a failure that names the limit and the reason, after
  // at most one frame's length more or less than the limit.
  auto r = driver->until([] { return false; }, 0.5, "nothing at all");
  EXPECT_FALSE(r);
  EXPECT_NE(std::string(r.message()).find("waited 0.5 s for nothing at all"), std::string::npos)
      << r.message();
  EXPECT_NEAR(driver->time() - t0, 0.5, StageDriver::DT);
}

TEST_F(StageTest, DriverSeedsRepeat) {
  ASSERT_TRUE(start("1-1-1"));
  std::vector<double> first;
  for (int i = 0; i < 4; ++i)
    first.push_back(driver->stage()->random());
  // The old driver is destroyed before the new one is made. Assigning directly would build the
  // second while the first was still alive.
  driver.reset();
  driver = std::make_unique<StageDriver>(STAGE_FIXTURE_TREE);
  ASSERT_TRUE(start("1-1-1"));
  std::vector<double> second;
  for (int i = 0; i < 4; ++i)
    second.push_back(driver->stage()->random());
  // The numbers are compared exactly, so the two runs must agree not only on the seed but also on
  // how many random numbers were used up before this point.
  EXPECT_EQ(first, second);
}

} // namespace

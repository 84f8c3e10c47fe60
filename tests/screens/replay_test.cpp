// The replay of a move list by the stage screen and its Twitch hooks: the
// delay, one word per open frame, what the player may still do, the shared
// list going on after a second show, and a viewer's list announced, picked
// and accepted, with recorders for the twitch object and the overlay.
#include "stage_fixture.h"

#include "data.h"
#include "game.h"
#include "guis/gamegui/twitchoverlay.h"
#include "lib/richtext.h"
#include "locale.h"
#include "seams.h"

#include <deque>

namespace {

// A piece that counts the board's updates.
class Probe : public Piece {
public:
  // The counter stays the caller's and has to outlive the probe and its clones, which copy the
  // pointer and count into the same integer.
  explicit Probe(int* n) : updates(n) {}
  int* updates;
  void update(double) override { ++*updates; }
  void draw(int, int, double) override {}

protected:
  std::unique_ptr<Piece> cloneImpl() const override { return std::make_unique<Probe>(*this); }
};

// The twitch object: hands out the lists it was given.
struct RecordingTwitch : TwitchLink {
  std::deque<ViewerSolution> lists;
  int pops = 0;
  void setClientID(const std::string&) override {}
  void auth(const std::string&, const std::string&) override {}
  void update(double) override {}
  void onScreenChange(const std::shared_ptr<Screen>&) override {}
  std::optional<ViewerSolution> popSolution() override {
    // Counted before the empty check, so a test can see that a list was asked for even when none
    // was waiting. Lists come out in the order they were pushed.
    ++pops;
    if (lists.empty()) return std::nullopt;
    ViewerSolution s = lists.front();
    lists.pop_front();
    return s;
  }
};

// The overlay: what it was told, and, when asked, the switch it would make
// after its panel, at once.
struct RecordingOverlay : TwitchOverlay {
  std::vector<std::pair<std::string, std::string>> messages;
  std::vector<std::string> announced;
  std::shared_ptr<Screen> next;
  bool switchAtOnce = false;
  void receiveMessage(const std::string& text, const std::string& mode) override {
    messages.push_back({text, mode});
  }
  void show(const std::string& nickname, std::shared_ptr<Screen> screen,
            const std::string& transition) override {
    announced.push_back(nickname);
    // Kept before the switch: setScreen may run inside the caller's own hook, and next holds the
    // new screen alive when no switch is made.
    next = screen;
    if (switchAtOnce) game.setScreen(screen, transition);
  }
};

// Shared, so the options and the screen can consume one list; a word taken from it is gone for
// both.
std::shared_ptr<MoveList> listOf(MoveList moves) { return std::make_shared<MoveList>(std::move(moves)); }

// Adds viewers' lists and Twitch recorders to the stage tests. The Twitch link, the overlay
// factory and the stage extras are program-wide, so a test that sets them relies on TearDown to
// put them back.
class ReplayTest : public StageTest {
protected:
  void SetUp() override {
    // The extras are reset before the base SetUp runs and again after its TearDown, so the base
    // starts from the defaults and the next test finds nothing changed.
    stage::extras() = stage::defaults();
    StageTest::SetUp();
    // The long corridor is wider than the window's free part.
    Data.setFlag(std::string(saveflag::TUTORIAL_PAN), true);
  }
  void TearDown() override {
    GameGui::makeTwitchOverlay = nullptr;
    game.twitch.reset();
    StageTest::TearDown();
    stage::extras() = stage::defaults();
  }
  // A Twitch link and an overlay on every HUD made from now on.
  void linkTwitch(bool withOverlay = true) {
    game.twitch = twitch;
    GameGui::makeTwitchOverlay =
        withOverlay ? std::function<ElementPtr()>([] { return std::make_shared<RecordingOverlay>(); })
                    : nullptr;
  }
  static RecordingOverlay* overlayOf(const GameScreen& s) {
    // Null when the HUD has no overlay or one of another type. The HUD owns it, so the pointer is
    // good only as long as the HUD is.
    return dynamic_cast<RecordingOverlay*>(s.hud->twitchGUI.get());
  }
  std::shared_ptr<StageOptions> replaying(MoveList moves, const std::string& nickname = "viewer") {
    // Each call makes new options and a new list, because a replay empties its list in place. The
    // user name and the nickname differ, so a mix-up of the two shows.
    auto o = std::make_shared<StageOptions>();
    o->solution = listOf(std::move(moves));
    o->solutionUsername = nickname + "_user";
    o->solutionNickname = nickname;
    return o;
  }
  std::shared_ptr<RecordingTwitch> twitch = std::make_shared<RecordingTwitch>();
};

// ---- The replay ----

TEST_F(ReplayTest, TheFirstWordComesInFrame34AndEachRefusalTakesAnOpenFrame) {
  // Up is a wall: three refusals, one a frame.
  support::PlayResult r = driver->replay(*StageAddress::parse("1-1-1"), {Move::up, Move::up, Move::up});
  EXPECT_EQ(r.message, "");
  ASSERT_EQ(r.words.size(), 3u);
  // The delay clears in step 8 of frame 33 (33/64 > 0.5), so frame 34 takes
  // the first word: none before half a second.
  EXPECT_EQ(r.words[0].frame, 34);
  // A refusal starts no step, so the hero is still idle and the next frame can take the next word
  // at once.
  EXPECT_EQ(r.words[1].frame, 35);
  EXPECT_EQ(r.words[2].frame, 36);
  for (const auto& w : r.words) {
    EXPECT_EQ(w.word, "up");
    EXPECT_EQ(w.result, "Refused");
  }
  auto s = driver->stage();
  ASSERT_TRUE(s);
  EXPECT_FALSE(s->solution) << "the emptied list ends the replay";
  EXPECT_FALSE(s->options->solution) << "and leaves the record";
  // Refused words are taken from the list but are not recorded as moves.
  EXPECT_TRUE(s->effectiveSolution.empty());
}

TEST_F(ReplayTest, AReplayFrameSkipsTheBoardAndTheHeldKeys) {
  auto s = start("1-1-1", replaying({Move::up, Move::up, Move::right}));
  ASSERT_TRUE(s);
  int updates = 0;
  s->stageBoard->addObject(std::make_unique<Probe>(&updates));
  driver->hold("s");
  // Stops with two of the three words left, so the frame below is sure to be a replay frame that
  // takes the second refusal.
  ASSERT_TRUE(driver->until([&] { return s->solution && s->solution->size() == 2; }, 2, "the first word"));
  const int before = updates;
  driver->frame(); // the second refusal
  EXPECT_EQ(updates, before) << "a replay frame does not update the board";
  EXPECT_EQ(s->solution->size(), 1u);
  ASSERT_TRUE(driver->until([&] { return !s->solution; }, 2, "the replay to end"));
  driver->release("s");
  EXPECT_EQ(s->effectiveSolution, MoveList{Move::right}) << "the held key moved nothing while replaying";
}

TEST_F(ReplayTest, ARetryEndsTheReplayAndTheNewScreenWaitsForThePlayer) {
  auto o = replaying({Move::right, Move::right, Move::right, Move::right});
  auto s = start("1-1-1", o);
  ASSERT_TRUE(s);
  // Three words are still unplayed at the retry. If the new screen took them over, the hero would
  // move in the two seconds run below, well past the half-second delay.
  ASSERT_TRUE(driver->until([&] { return s->solution && s->solution->size() == 3; }, 2, "the first word"));
  ASSERT_TRUE(driver->until([&] { return s->heroIdle(); }, 2, "the step"));
  driver->press("backspace");
  ASSERT_TRUE(driver->until([&] { return driver->stage() && driver->stage() != s; }, 3, "the retry"));
  auto again = driver->stage();
  EXPECT_FALSE(again->solution);
  EXPECT_FALSE(again->options->solution);
  const double x = driver->controlled().x;
  driver->run(2);
  EXPECT_EQ(driver->controlled().x, x) << "nothing moves the hero but the player";
  EXPECT_TRUE(again->inputOpen());
}

TEST_F(ReplayTest, AListLongerThanNeededWinsForItsViewer) {
  // The moves come from the argument, while the options bring an empty list and the viewer's
  // names.
  support::PlayResult r = driver->replay(*StageAddress::parse("3-1-4"),
                                         {Move::right, Move::right, Move::down, Move::left, Move::left}, {},
                                         replaying({}, "winner"));
  EXPECT_EQ(r.outcome.kind, StageOutcome::Kind::victory);
  ASSERT_EQ(r.words.size(), 3u) << "the rest stays unplayed once the exit is taken";
  auto s = driver->stage();
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->solutionWon);
  EXPECT_EQ(s->solutionUsername, "winner_user");
  // A list with words left stays on the screen after a victory, while an emptied one is dropped.
  ASSERT_TRUE(s->solution);
  EXPECT_EQ(*s->solution, (MoveList{Move::left, Move::left}));
}

TEST_F(ReplayTest, ASecondShowGoesOnWithTheNextWord) {
  auto o = replaying(MoveList(8, Move::right));
  auto s = start("3-1-6", o);
  ASSERT_TRUE(s);
  const double x0 = driver->controlled().x;
  ASSERT_TRUE(driver->until([&] { return s->solution->size() == 4; }, 5, "four words"));
  // Away and back while the fourth step runs: show again, as after the
  // scoreboard.
  s->show({}, "nothing");
  // Compares the pointers, so an equal copy would fail.
  EXPECT_EQ(s->solution, o->solution) << "the same list, consumed in place";
  ASSERT_TRUE(s->solutionDelay) << "a new delay";
  const double shown = driver->time();
  ASSERT_TRUE(driver->until([&] { return s->solution->size() == 3; }, 3, "the fifth word"));
  EXPECT_GT(driver->time() - shown, 0.5) << "the fifth waits for the new delay";
  ASSERT_TRUE(driver->until([&] { return !s->solution; }, 5, "the rest"));
  ASSERT_TRUE(driver->until([&] { return s->heroIdle(); }, 2, "the last step"));
  // A list started over would carry him past eight cells, a lost word would leave him short.
  EXPECT_EQ(driver->controlled().x, x0 + 8) << "each move once";
  EXPECT_EQ(s->effectiveSolution, MoveList(8, Move::right));
}

// ---- The driver ----

TEST_F(ReplayTest, ASolutionWithASwitchWinsPlayedAndReplayed) {
  const StageAddress at = *StageAddress::parse("1-3-2");
  const MoveList moves = support::StageDriver::solutionOf(at);
  ASSERT_EQ(moves, (MoveList{Move::change, Move::right, Move::down}));
  // play needs a stage that is already open, while replay below is given the address and opens its
  // own.
  ASSERT_TRUE(start("1-3-2"));
  support::PlayResult played = driver->play(moves);
  EXPECT_EQ(played.outcome.kind, StageOutcome::Kind::victory);
  ASSERT_EQ(played.steps.size(), 3u);
  EXPECT_EQ(played.steps[0].result, "change");

  support::PlayResult replayed = driver->replay(at, moves);
  EXPECT_EQ(replayed.outcome.kind, StageOutcome::Kind::victory);
  ASSERT_EQ(replayed.words.size(), 3u);
  EXPECT_EQ(replayed.words[0].word, "change");
  EXPECT_EQ(replayed.words[0].result, "change");
  EXPECT_EQ(replayed.words[1].result, "Started");
  EXPECT_GT(replayed.words[1].frame, replayed.words[0].frame);
}

// ---- Twitch hooks ----

TEST_F(ReplayTest, TheStatusNamesTheStageOrTheViewer) {
  linkTwitch();
  ASSERT_TRUE(Locale.set("pt"));
  auto s = start("1-1-3");
  ASSERT_TRUE(s);
  ASSERT_TRUE(overlayOf(*s));
  ASSERT_EQ(overlayOf(*s)->messages.size(), 1u);
  // The status is sent once while the screen is started, in the language set before it; address
  // 1-1-3 is shown as A-3.
  EXPECT_EQ(overlayOf(*s)->messages[0].first, "Masmorras A-3: _" + Locale.getStageName(1, FloorKey{1}, 3));
  EXPECT_EQ(overlayOf(*s)->messages[0].second, "normal");

  // Characters such as _ and # have a meaning in the overlay's text, so the nickname must pass
  // through richtext::literal to show as typed.
  const std::string nick = "a_b#c§d";
  auto r = start("1-1-3", replaying({Move::down}, nick));
  ASSERT_TRUE(r);
  std::string want = STR("solution_statusbar_text");
  // XYZ is the place for the name in the translated text; if a translation lacked it, find would
  // give npos and replace would throw.
  want.replace(want.find("XYZ"), 3, richtext::literal(nick));
  ASSERT_EQ(overlayOf(*r)->messages.size(), 1u);
  EXPECT_EQ(overlayOf(*r)->messages[0], std::pair(want, std::string("normal")));
  Locale.set("en");
}

TEST_F(ReplayTest, NewAndCorrectedListsAreAnnouncedWithTheNicknameAsTyped) {
  linkTwitch();
  auto s = start("1-1-1");
  ASSERT_TRUE(s);
  auto* shown = overlayOf(*s);
  // Drops the status sent at the start, so the two messages counted below are the announcements.
  shown->messages.clear();
  const std::string nick = "_x#y§";
  s->onSolutionReceived({Move::up}, nick, false);
  s->onSolutionReceived({Move::down}, nick, true);
  ASSERT_EQ(shown->messages.size(), 2u);
  EXPECT_EQ(shown->messages[0].first, STR("New solution from") + " #j" + richtext::literal(nick));
  EXPECT_EQ(shown->messages[0].second, "urgent");
  EXPECT_EQ(shown->messages[1].first, STR("Correction from") + " #j" + richtext::literal(nick));
  EXPECT_EQ(shown->messages[1].second, "urgent");
}

TEST_F(ReplayTest, TPicksAListOrSaysThereIsNone) {
  // Without a link "t" does nothing.
  {
    auto s = start("1-1-1");
    ASSERT_TRUE(s);
    // Reading the sounds also empties the record; this call throws away those made so far, so the
    // later one sees just the key's.
    driver->played();
    driver->press("t");
    driver->frame();
    EXPECT_TRUE(driver->played().empty());
  }
  linkTwitch();
  auto s = start("1-1-1");
  ASSERT_TRUE(s);
  driver->played();
  driver->press("t");
  driver->frame();
  EXPECT_EQ(twitch->pops, 1);
  EXPECT_EQ(driver->played(), std::vector<std::string>{"doorlocked"});
  EXPECT_EQ(s->hud->stateName(), "idle");

  twitch->lists.push_back({listOf({Move::right}), "v_user", "v"});
  driver->press("t");
  driver->frame();
  EXPECT_EQ(driver->played(), std::vector<std::string>{"blip"});
  EXPECT_EQ(s->hud->stateName(), "receivingSolution");
  EXPECT_EQ(overlayOf(*s)->announced, std::vector<std::string>{"v"});
}

TEST_F(ReplayTest, AcceptingAListInOrderWithAndWithoutTheOverlay) {
  linkTwitch();
  auto o = std::make_shared<StageOptions>();
  // The next screen must keep the player's zoom: -1 from the options and one press of the minus
  // key give the -2 checked below.
  o->boardScaleOffset = -1;
  auto s = start("1-1-1", o);
  ASSERT_TRUE(s);
  driver->press("-");
  driver->frame();
  const auto list = listOf({Move::right, Move::right});
  // Accepting puts the list and both names into the current options at once and hands the next
  // screen to the overlay, which decides when to switch.
  ASSERT_TRUE(s->onSolutionAccepted({list, "v_user", "v"}));
  EXPECT_EQ(s->options->solution, list);
  EXPECT_EQ(s->options->solutionUsername, "v_user");
  EXPECT_EQ(s->options->solutionNickname, "v");
  EXPECT_EQ(s->options->boardScaleOffset, -2);
  EXPECT_EQ(s->hud->stateName(), "receivingSolution");
  auto* shown = overlayOf(*s);
  ASSERT_EQ(shown->announced, std::vector<std::string>{"v"});
  auto next = std::dynamic_pointer_cast<GameScreen>(shown->next);
  ASSERT_TRUE(next);
  EXPECT_NE(next, s);
  EXPECT_EQ(driver->stage(), s) << "the overlay switches after its panel";

  // Without the overlay the next screen comes at once and replays the list.
  linkTwitch(false);
  auto plain = start("1-1-1");
  ASSERT_TRUE(plain);
  ASSERT_TRUE(plain->onSolutionAccepted({listOf({Move::right}), "w_user", "w"}));
  ASSERT_TRUE(driver->until([&] { return driver->stage() && driver->stage() != plain; }, 3, "the switch"));
  auto replayer = driver->stage();
  ASSERT_TRUE(
      driver->until([&] { return replayer->effectiveSolution == MoveList{Move::right}; }, 3, "the move"));
  EXPECT_EQ(replayer->solutionNickname, "w");
}

TEST_F(ReplayTest, NoListIsAcceptedDuringACountdownOrWhileOneIsComing) {
  linkTwitch();
  struct Case {
    const char* name;
    std::function<void(GameScreen&)> before;
  };
  const Case cases[] = {
      {"the death's countdown", [](GameScreen& s) { s.onDeath(std::nullopt); }},
      {"the victory's countdown", [](GameScreen& s) { s.win(); }},
      {"a list already coming",
       [](GameScreen& s) {
         // This list is accepted, so the late one is refused and must not replace it in the
         // options.
         s.onSolutionAccepted({listOf({Move::left}), "first_user", "first"});
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = start("1-1-1");
    ASSERT_TRUE(s);
    c.before(*s);
    const auto state = std::string(s->hud->stateName());
    const auto solution = s->options->solution;
    const size_t announced = overlayOf(*s)->announced.size();
    EXPECT_FALSE(s->onSolutionAccepted({listOf({Move::right}), "late_user", "late"}));
    EXPECT_EQ(s->hud->stateName(), state);
    EXPECT_EQ(s->options->solution, solution);
    EXPECT_EQ(overlayOf(*s)->announced.size(), announced);
    // Gives a countdown time to run before the next case opens its stage.
    driver->run(2.5);
  }
}

TEST_F(ReplayTest, NoListIsAcceptedOnceTheEndingHasBegun) {
  linkTwitch();
  auto s = start("1-1-1");
  ASSERT_TRUE(s);
  s->ending();
  EXPECT_FALSE(s->onSolutionAccepted({listOf({Move::right}), "u", "v"}));
  // The HUD reads idle although the ending runs, so its state alone does not tell that a list must
  // be refused.
  EXPECT_EQ(s->hud->stateName(), "idle");
  EXPECT_FALSE(s->options->solution);
}

// ---- Lifetime ----

TEST_F(ReplayTest, ScreensReplacedInsideTheirOwnHooks) {
  // The overlay switches inside the accept: the old screen is let go while
  // its hook still runs.
  linkTwitch();
  {
    auto s = start("1-1-1");
    ASSERT_TRUE(s);
    overlayOf(*s)->switchAtOnce = true;
    twitch->lists.push_back({listOf({Move::right}), "u", "v"});
    std::weak_ptr<GameScreen> old = s;
    // The test lets go of its own reference; holding it would keep the old screen alive and hide a
    // use after its release.
    s.reset();
    driver->press("t");
    driver->run(2);
    // lock gives null once the old screen is gone; the check then asks that there is a current
    // stage.
    EXPECT_NE(driver->stage(), old.lock());
  }
  // The retry button, through the pointer, replaces the screen it is on.
  auto s = start("1-1-1");
  ASSERT_TRUE(s);
  std::weak_ptr<GameScreen> old = s;
  // A reference into the HUD of the screen that the game still holds; the click may free it, so it
  // is not used afterwards.
  auto& retry = *s->hud->sideBar->retryBt;
  s.reset();
  click(retry);
  driver->run(2);
  ASSERT_TRUE(driver->stage());
  EXPECT_NE(driver->stage(), old.lock());
}

} // namespace

// The stage HUD's conversation box, headless, over fixture tables: a talk
// line by line, its sounds and poses, the action lines, the rules for a
// missing talk and an action on a last line, the box's layout, lifetime
// across a character's ending, and the copy for the checkpoint.
#include "boards/nullstage.h"
#include "fonts.h"
#include "game.h"
#include "hud_fixture.h"
#include "locale.h"
#include "platform/gfx.h"
#include "support/talk_tables.h"

#include <gmock/gmock.h>

#include <optional>

namespace {

using localization::ConversationAction;
using testing::ElementsAre;
using testing::IsEmpty;

// A character that talks; its ending logs and runs what the test asks.
class Talker : public Piece, public ConversationPartner {
public:
  Talker(double cx, double cy, std::vector<std::string>* l) : log(l) {
    x = cx, y = cy;
    type = PieceType::npc;
    jumpSound = "jumpjessica";
    state = bareState(StateName::idle);
  }
  std::vector<std::string>* log;
  // Left empty, it gives the HUD no sound of the character's own, and the talk ends with
  // "godspeed".
  std::optional<std::string> doneSFX;
  std::function<void()> ending;

  void update(double dt) override { updateState(dt); }
  void draw(int, int, double) override {}
  std::optional<std::string> conversationDoneSFX() const override { return doneSFX; }
  // The line is logged first because the ending may destroy this piece, and log is a member of it.
  // The ending is copied to a local for the same reason: calling the member directly would destroy
  // the function object while it runs.
  void onConversationDone() override {
    log->push_back("character done");
    // The ending may drop this very piece.
    if (auto e = ending) e();
  }
  Dir getFacingDir(const Piece& piece) const override { return facingDirToward(x, y, piece); }

protected:
  // The copy takes over the log pointer and the ending as they are, so a cloned talker writes to
  // the original host's log until a test points it elsewhere.
  std::unique_ptr<Piece> cloneImpl() const override { return std::make_unique<Talker>(*this); }
};

// The hero in control.
class Walker : public Piece {
public:
  Walker(double cx, double cy) {
    x = cx, y = cy;
    type = PieceType::character;
    jumpSound = "jumptim";
    // The hero begins held for the character, which is the state a hop has to give back when it
    // lands.
    state = bareState(StateName::waitingfornpc);
  }
  void update(double dt) override { updateState(dt); }
  void draw(int, int, double) override {}

protected:
  std::unique_ptr<Piece> cloneImpl() const override { return std::make_unique<Walker>(*this); }
};

struct TalkStage : NullStage {
  TalkStage() : NullStage(unused()) {}
  // The base class wants a Random when it is constructed, before any member of this stage exists,
  // so a function-local static supplies one.
  static Random& unused() {
    static Random r;
    return r;
  }
  // Weak on purpose: the tests own the HUD, and one of them checks that it is destroyed when its
  // last owner lets go. Once it is gone, gui() returns null.
  std::weak_ptr<GameGui> hud;
  std::shared_ptr<GameGui> gui() override { return hud.lock(); }
};

class TalkTest : public HudTest {
protected:
  // The base fixture goes first, since host is used right after it. The pieces are remembered by
  // id and not by address, so the same ids also find their counterparts on a cloned board.
  void SetUp() override {
    HudTest::SetUp();
    Locale = LocaleTables(en, pt, en);
    host->stageBoard = std::make_unique<Board>(nullptr, random);
    board().setStage(stage);
    hero = board().addObject(std::make_unique<Walker>(3, 4));
    npc = board().addObject(std::make_unique<Talker>(3, 2, &host->log));
    host->controlled = hero;
  }
  void TearDown() override {
    // The board is dropped before the base teardown, while the host whose log the talker points
    // to, and the stage the board refers to, are both still there.
    host->stageBoard.reset();
    Locale = LocaleTables();
    HudTest::TearDown();
  }

  Board& board() { return *host->stageBoard; }
  // Looks the piece up afresh on each call, so replacing the board leaves no stale reference here.
  // The cast relies on npc having been added as a Talker.
  Talker& talker() { return static_cast<Talker&>(board().piece(npc)); }
  Piece& theHero() { return board().piece(hero); }

  // The stage must know the HUD before the talk begins, because a character's landing finds its
  // way back through stage.gui(). The caller has to keep the returned pointer, as the stage
  // doesn't own it.
  std::shared_ptr<GameGui> open(const std::string& id, const GameGuiOptions& options = {},
                                std::optional<int> index = std::nullopt) {
    auto hud = build(options);
    stage.hud = hud;
    Conversation c(id, index);
    c.npc = npc;
    hud->setConversation(c);
    return hud;
  }
  // The stage's frame: the board, then the HUD.
  void frames(GameGui& hud, int n) {
    for (int i = 0; i < n; ++i) {
      // With the board first, a hop that lands in this frame can resume the talk before the HUD
      // takes its own step.
      board().update(DT);
      hud.update(DT);
    }
  }
  // Frames until the line is out (and no longer).
  int reveal(GameGui& hud) {
    // Stops after 1000 frames so that a line which never finishes fails a later check instead of
    // hanging. Returns the number of frames used.
    int n = 0;
    while (showing(hud) && n < 1000) {
      frames(hud, 1);
      ++n;
    }
    return n;
  }
  static bool showing(const GameGui& hud) {
    // get_if gives null in any other state, so outside a conversation the answer is simply false.
    const auto* t = std::get_if<gamegui::InConversation>(&hud.state);
    return t && t->conversationShowing;
  }
  static bool waiting(const GameGui& hud) {
    const auto* t = std::get_if<gamegui::InConversation>(&hud.state);
    return t && t->waiting;
  }
  // A dash stands for a box without text, which keeps that case apart from every real line in the
  // tables below.
  static std::string markup(const GameGui& hud) { return hud.box->text ? hud.box->markup : "-"; }
  static int lettersShown(const GameGui& hud) {
    if (!hud.box->text) return 0;
    int n = 0;
    for (const auto& l : hud.box->text->letters)
      n += l.visible;
    return n;
  }
  // Return is answered with Reply::None whatever the state, including after the talk has ended.
  void press(GameGui& hud) { EXPECT_EQ(hud.keypressed("return", false), Reply::None); }

  localization::StringTable en = talk::english(), pt = talk::portuguese();
  TalkStage stage;
  PieceId hero, npc;
};

// ---- A talk, line by line ----

TEST_F(TalkTest, ReturnShowsTheLineWholeThenGoesOnThenEnds) {
  // Each row performs one act and then checks the whole HUD. Letters appear at 45 a second in
  // frames of 1/64 s: 8 frames give 5.6 and so 5 letters, and the ninth gives 6.3 and so 6. The
  // first return completes a line, the second moves on, and one more after the ending changes
  // nothing.
  struct Step {
    const char* act; // "return", a number of frames, "tap", "touch" (press and drag), or "-"
    std::string state, markup;
    int letters; // -1: all of the line
    std::string portrait;
    StateName character;
    bool boxShown, controlsShown;
    std::vector<std::string> sounds;
  };
  using enum StateName;
  const std::string first = "Hello, traveller.", last = "Farewell.";
  const Step steps[] = {
      {"-", "conversation", first, 0, "talking", talking, true, false, {}},
      {"8", "conversation", first, 5, "talking", talking, true, false, {}},
      {"1", "conversation", first, 6, "talking", talking, true, false, {"vexlin_talk"}},
      {"return", "conversation", first, -1, "idle", idle, true, false, {}},
      // Past "facenpc", which runs at once, to the last line.
      {"return", "conversation", last, 0, "talking", talking, true, false, {}},
      {"touch", "conversation", last, 2, "talking", talking, true, false, {}},
      {"tap", "conversation", last, -1, "idle", idle, true, false, {}},
      {"20", "conversation", last, -1, "idle", idle, true, false, {}},
      {"return", "idle", "-", 0, "idle", idle, false, true, {"godspeed"}},
      {"return", "idle", "-", 0, "idle", idle, false, true, {}},
  };
  auto hud = build();
  // Hidden beforehand, so that the controls coming back at the end of the talk is a change the
  // last rows can see.
  hud->setControlsVisible(false);
  stage.hud = hud;
  Conversation c("three");
  c.npc = npc;
  for (const auto& s : steps) {
    const std::string act = s.act;
    if (act == "-")
      hud->setConversation(c);
    else if (act == "return")
      press(*hud);
    else if (act == "tap" || act == "touch") {
      // Press and drag alone don't count as a confirmation: "touch" stops there, and the line
      // keeps revealing at its own pace, 2 letters in 3 frames. The release in "tap" is what
      // completes the line.
      EXPECT_EQ(tap(*hud, PointerEvent::Press, 40, 40), Reply::None);
      EXPECT_EQ(tap(*hud, PointerEvent::Drag, 44, 40), Reply::None);
      if (act == "tap") {
        EXPECT_EQ(tap(*hud, PointerEvent::Release, 44, 40), Reply::None);
      }
      frames(*hud, act == "touch" ? 3 : 0);
    } else
      frames(*hud, std::stoi(act));
    const std::string at = std::string("after ") + s.act + " (" + s.markup + ")";
    EXPECT_EQ(hud->stateName(), s.state) << at;
    EXPECT_EQ(markup(*hud), s.markup) << at;
    if (hud->box->text) {
      EXPECT_EQ(lettersShown(*hud), s.letters < 0 ? int(hud->box->text->letters.size()) : s.letters) << at;
    }
    EXPECT_EQ(*hud->box->portrait->curr, s.portrait) << at;
    EXPECT_EQ(talker().state->name, s.character) << at;
    EXPECT_EQ(hud->box->relVisible, s.boxShown) << at;
    EXPECT_EQ(hud->sideBar->relVisible, s.controlsShown) << at;
    // played() hands over the sounds since it was last called, so a sound is charged to the row
    // that caused it.
    EXPECT_EQ(played(), s.sounds) << at;
  }
  // The character's own ending comes before the stage's, once.
  EXPECT_THAT(host->log, ElementsAre("character done", "stage done"));
  // "facenpc" turned the hero below the character up.
  EXPECT_EQ(theHero().dir, Dir::up);
}

TEST_F(TalkTest, TheEndingSoundIsTheCharactersOwnOrGodspeed) {
  for (auto sfx : {std::optional<std::string>{}, std::optional<std::string>{"floorunlock"}}) {
    talker().doneSFX = sfx;
    auto hud = open("four");
    press(*hud);
    // Throws away the sounds made so far, so that what follows is the ending's alone.
    played();
    press(*hud);
    EXPECT_THAT(played(), ElementsAre(sfx.value_or("godspeed")));
  }
}

// The talk ends inside setConversation, before any frame has run, yet with all the effects of a
// normal ending: the sound, the controls coming back and the character's own ending. Skipping
// those would leave a hero waiting for a talk that can't be confirmed. The stage's ending is
// called if the host has one.
TEST_F(TalkTest, AMissingConversationShowsNothingAndEndsAtOnce) {
  for (const char* id : {"nobody", "empty"}) {
    for (bool stageHasOne : {true, false}) {
      host->log.clear();
      host->hasDone = stageHasOne;
      auto hud = build();
      hud->setControlsVisible(false);
      stage.hud = hud;
      Conversation c(id);
      c.npc = npc;
      hud->setConversation(c);
      EXPECT_EQ(hud->stateName(), "idle") << id;
      EXPECT_FALSE(hud->box->relVisible) << id;
      EXPECT_EQ(hud->box->text, nullptr) << id;
      EXPECT_TRUE(hud->sideBar->relVisible) << id;
      EXPECT_THAT(played(), ElementsAre("godspeed")) << id;
      if (stageHasOne)
        EXPECT_THAT(host->log, ElementsAre("character done", "stage done")) << id;
      else
        EXPECT_THAT(host->log, ElementsAre("character done")) << id;
      // Nothing is left to confirm.
      press(*hud);
      frames(*hud, 10);
      EXPECT_THAT(played(), IsEmpty()) << id;
    }
  }
}

// ---- Sounds and poses ----

TEST_F(TalkTest, TalkBlipsComeEveryFourLetters) {
  // "Hello, traveller." has 17 letters: blips at letters 1, 5, 9, 13 and 17.
  auto hud = open("three");
  std::vector<int> at;
  // At 45 letters a second the 17 letters need about 24 frames, so 60 leave room to notice a blip
  // that comes too late or too often.
  for (int f = 0; f < 60; ++f) {
    frames(*hud, 1);
    for (const auto& s : played())
      if (s == "vexlin_talk") at.push_back(f + 1);
  }
  // Fatal on a mismatch, since the intervals below are meaningful just when all five blips are
  // there. The tolerance of one frame is there because a blip falls on a whole frame while the
  // interval of 5.7 doesn't.
  ASSERT_EQ(at.size(), 5u);
  // Four letters at 45 a second come every 5.7 frames of 1/64 s.
  for (size_t i = 1; i < at.size(); ++i)
    EXPECT_NEAR(at[i] - at[i - 1], 4 * 64 / 45.0, 1) << i;
}

TEST_F(TalkTest, TheHeroSpeaksInChordsOnItsLinesSixToThirteen) {
  auto hud = open("hero14", {.author = "hero"});
  for (int line = 1; line <= 14; ++line) {
    std::vector<std::string> heard = played();
    reveal(*hud);
    for (const auto& s : played())
      heard.push_back(s);
    // "Line N." has 7 or 8 letters: blips at 1 and 5.
    if (line >= 6 && line <= 13)
      EXPECT_THAT(heard, ElementsAre("hero_chord")) << "line " << line;
    else
      EXPECT_THAT(heard, ElementsAre("hero_talk", "hero_talk")) << "line " << line;
    press(*hud);
  }
  EXPECT_EQ(hud->stateName(), "idle");
  // Shown whole at once, a line sounds no second chord.
  auto again = open("hero14", {.author = "hero"});
  for (int i = 0; i < 5; ++i) {
    press(*again);
    press(*again);
  }
  EXPECT_EQ(markup(*again), "Line 6.");
  EXPECT_EQ(played().back(), "hero_chord");
  press(*again);
  EXPECT_EQ(lettersShown(*again), 7);
  EXPECT_THAT(played(), IsEmpty());
}

// Portrait and talker are independent. The same piece speaks in all three rows, and the sheet
// follows the author given in the options, with "vexlin" when none is given.
TEST_F(TalkTest, TheAuthorIsTheHudsWhoeverTalks) {
  for (auto [author, sheet] : {std::pair<std::optional<std::string>, std::string>{{}, "portraits/vexlin"},
                               {"jess", "portraits/jess"},
                               {"hero", "portraits/hero"}}) {
    auto hud = open("three", {.author = author});
    EXPECT_EQ(hud->box->portrait->data.image->name(), "assets/sprites/" + sheet + ".png");
  }
}

// ---- Actions ----

TEST_F(TalkTest, TheCharactersHopKeepsTheLineAndResumesAtItsLanding) {
  auto hud = open("hopnpc");
  // The line has to be out first; otherwise the next press would complete it instead of starting
  // the hop.
  reveal(*hud);
  played();
  press(*hud);
  EXPECT_EQ(talker().state->name, StateName::jumping);
  EXPECT_THAT(played(), ElementsAre("jumpjessica"));
  EXPECT_EQ(markup(*hud), "Watch me.");
  EXPECT_TRUE(waiting(*hud));
  EXPECT_FALSE(showing(*hud));
  // Presses in mid-air do nothing: no line on a character off its cell.
  for (int i = 0; i < 8; ++i) {
    // The presses come between frames of the hop, by key and by tap. If one got through, the next
    // line would open with the character between cells, and the talking pose would replace the
    // jumping state that carries the hop.
    frames(*hud, 1);
    press(*hud);
    tap(*hud, PointerEvent::Press, 10, 10);
    tap(*hud, PointerEvent::Release, 10, 10);
    EXPECT_EQ(markup(*hud), "Watch me.") << i;
    EXPECT_EQ(talker().state->name, StateName::jumping) << i;
  }
  // With the 8 frames above this makes 17, about 0.27 s, enough for the landing. The next line
  // then opens without a press, and the character is back on its cell in the board's own lookup as
  // well as by its coordinates.
  frames(*hud, 9);
  EXPECT_EQ(talker().x, 3);
  EXPECT_EQ(talker().y, 2);
  EXPECT_THAT(board().getObjects(3, 2), ElementsAre(npc));
  EXPECT_EQ(markup(*hud), "Did you see?");
  EXPECT_TRUE(showing(*hud));
  EXPECT_EQ(talker().state->name, StateName::talking);
  reveal(*hud);
  EXPECT_EQ(talker().state->name, StateName::idle);
  press(*hud);
  EXPECT_EQ(hud->stateName(), "idle");
  EXPECT_THAT(played(), testing::Contains("godspeed"));
}

// A hop puts the hero in the jumping state, so the state from before has to be remembered and
// given back. Both a held hero and an idle one are tried, because a fixed state on landing would
// be right for one of them and wrong for the other.
TEST_F(TalkTest, TheHerosHopHoldsItForTheCharacterAgain) {
  for (StateName before : {StateName::waitingfornpc, StateName::idle}) {
    theHero().state = bareState(before);
    auto hud = open("hophero");
    reveal(*hud);
    played();
    press(*hud);
    EXPECT_EQ(theHero().state->name, StateName::jumping);
    EXPECT_THAT(played(), ElementsAre("jumptim"));
    EXPECT_EQ(markup(*hud), "Jump!");
    frames(*hud, 4);
    // A press in mid-air is ignored here too, although it is the hero and not the speaker who
    // hops.
    press(*hud);
    EXPECT_EQ(markup(*hud), "Jump!");
    frames(*hud, 13);
    EXPECT_EQ(theHero().y, 4);
    // The landing gave no rest state to a hero that was held.
    EXPECT_EQ(theHero().state->name, before) << stateText(before);
    EXPECT_EQ(markup(*hud), "Well done.");
    EXPECT_TRUE(showing(*hud));
  }
}

TEST_F(TalkTest, TheHeroTurnsToFaceTheCharacter) {
  // The horizontal offset decides whenever there is one: from (4, 5) the character is one cell to
  // the left and three up, and the hero turns left. Up and down are left for a hero in the same
  // column.
  struct Case {
    double x, y;
    Dir want;
  };
  // The character stands on (3, 2).
  const Case cases[] = {{3, 4, Dir::up},    {3, 0, Dir::down}, {5, 2, Dir::left},
                        {1, 2, Dir::right}, {4, 5, Dir::left}, {2, 0, Dir::right}};
  for (const auto& c : cases) {
    theHero().x = c.x, theHero().y = c.y;
    // Starts from a direction other than the wanted one, so a turn that doesn't take place can't
    // pass.
    theHero().dir = Dir::down == c.want ? Dir::up : Dir::down;
    auto hud = open("three");
    // The first press completes the line; the second runs the turn and opens the last line in one
    // go, because turning takes no time.
    press(*hud);
    press(*hud);
    EXPECT_EQ(theHero().dir, c.want) << c.x << "," << c.y;
    EXPECT_EQ(markup(*hud), "Farewell.");
  }
}

// With no line to follow, the action still runs on the first press, and the talk must neither end
// with it nor run it again. The box keeps its text until one more press ends everything.
TEST_F(TalkTest, AnActionOnTheLastLineRunsOnceAndTheNextPressEnds) {
  for (const char* id : {"lastjumpnpc", "lastfacenpc", "lastjump"}) {
    host->log.clear();
    theHero().dir = Dir::left;
    auto hud = open(id);
    const std::string line = markup(*hud);
    reveal(*hud);
    played();
    press(*hud);
    // One second lets a hop land. After that the HUD must have stopped waiting, or the press that
    // should end the talk would be ignored.
    frames(*hud, 64);
    const auto heard = played();
    // One sound at most: a hop makes one and a turn none. Two would mean that the action ran
    // twice.
    EXPECT_LE(heard.size(), 1u) << id;
    EXPECT_EQ(talker().state->name, StateName::idle) << id;
    EXPECT_EQ(talker().y, 2) << id;
    EXPECT_EQ(theHero().y, 4) << id;
    EXPECT_FALSE(waiting(*hud)) << id;
    EXPECT_EQ(markup(*hud), line) << id;
    EXPECT_EQ(hud->stateName(), "conversation") << id;
    EXPECT_THAT(host->log, IsEmpty()) << id;
    press(*hud);
    EXPECT_EQ(hud->stateName(), "idle") << id;
    EXPECT_THAT(played(), ElementsAre("godspeed")) << id;
    EXPECT_THAT(host->log, ElementsAre("character done", "stage done")) << id;
  }
  // The direction is set to left at the start of every pass, so this speaks for the last talk
  // alone, whose action leaves the hero's facing as it was.
  EXPECT_EQ(theHero().dir, Dir::left);
}

// ---- Lifetime ----

TEST_F(TalkTest, AnEndingMayReplaceTheHudOrRestartTheStage) {
  // A new HUD for two heroes, its controls hidden.
  std::shared_ptr<GameGui> hud, replacement;
  // Runs in the middle of the old HUD's own ending and drops the last owner the test has. The HUD
  // has to get through the rest of that ending, the stage's part included, and be destroyed
  // afterwards, with no other owner left behind.
  talker().ending = [&] {
    replacement = GameGui::make({.multicharacters = true, .author = "jess"}, host);
    replacement->setControlsVisible(false);
    stage.hud = replacement;
    hud.reset();
  };
  hud = open("four");
  std::weak_ptr<GameGui> old = hud;
  press(*hud);
  GameGui* raw = hud.get();
  // Called through the raw pointer because hud is reset while the call is running.
  raw->conversationPress();
  EXPECT_TRUE(old.expired());
  // The old HUD brings back its own controls when a talk ends. The new one was hidden by the
  // ending, and that must stand.
  EXPECT_FALSE(replacement->sideBar->relVisible);
  EXPECT_THAT(host->log, ElementsAre("character done", "stage done"));

  // The stage is built again: the board and the character are gone.
  host->log.clear();
  hud = open("four");
  // Replacing the board destroys the talker while its onConversationDone is still on the call
  // stack, so after the ending the HUD can't rely on the piece it was talking to. The stage's
  // ending still follows, once.
  talker().ending = [&] {
    host->stageBoard = std::make_unique<Board>(nullptr, random);
    board().setStage(stage);
  };
  press(*hud);
  press(*hud);
  EXPECT_EQ(hud->stateName(), "idle");
  EXPECT_TRUE(hud->sideBar->relVisible);
  EXPECT_THAT(host->log, ElementsAre("character done", "stage done"));
}

// A landing travels from the board to its stage and on to the stage's HUD. A link missing along
// the way makes it a no-op, and so does a HUD that isn't waiting for a landing, which stays on its
// line.
TEST_F(TalkTest, ALandingReachesOnlyAStagesOwnHud) {
  const Continuation resume = ResumeConversation{};
  EXPECT_EQ(dump(resume), "ResumeConversation{}");
  // A board with no stage, or a stage with no HUD, lets it pass.
  Board bare(nullptr, random);
  ::run(resume, bare);
  ::run(resume, board());
  // A HUD not waiting for a landing takes no step.
  auto hud = open("three");
  ::run(resume, board());
  EXPECT_EQ(markup(*hud), "Hello, traveller.");
  EXPECT_TRUE(showing(*hud));
}

// ---- Layout ----

TEST_F(TalkTest, LayoutOfTheBox) {
  struct Case {
    int w, h, s, lines;
    ConversationLayout want;
  };
  // At scale 5, 1280x720 is 256x144 units: x is a tenth of the width, 25.6, and w eight tenths,
  // 204.8. The wrap is w - 50. One or two lines keep the height at 46, four need 68, and the lower
  // edge stays at 140. With this font height the last of four lines ends at 78 + 3 * 14 + 9 = 129.
  const double fh = 9; // any font's height
  // Fields: x, y, w, h; outline x, y, w, h; portrait x, y; text x, y; wrap,
  // spacing, last line's bottom.
  const Case cases[] = {
      {1280, 720, 5, 1, {25.6, 94, 204.8, 46, 27.6, 96, 200.8, 42, 191.4, 102, 33.6, 100, 154.8, 14, 109}},
      {1280, 720, 5, 2, {25.6, 94, 204.8, 46, 27.6, 96, 200.8, 42, 191.4, 102, 33.6, 100, 154.8, 14, 123}},
      {1280, 720, 5, 4, {25.6, 72, 204.8, 68, 27.6, 74, 200.8, 64, 191.4, 80, 33.6, 78, 154.8, 14, 129}},
      {160, 144, 1, 1, {16, 94, 128, 46, 18, 96, 124, 42, 105, 102, 24, 100, 78, 14, 109}},
      {160, 144, 1, 2, {16, 94, 128, 46, 18, 96, 124, 42, 105, 102, 24, 100, 78, 14, 123}},
      {160, 144, 1, 4, {16, 72, 128, 68, 18, 74, 124, 64, 105, 80, 24, 78, 78, 14, 129}},
  };
  for (const auto& c : cases) {
    const auto got = conversationLayout(c.w, c.h, c.s, c.lines, fh);
    const auto& e = c.want;
    // Both lists must name the fields in the same order, since they are compared by position and a
    // failure reports just the index.
    const std::vector<double> g = {
        got.x,        got.y,        got.w,        got.h,           got.outlineX,
        got.outlineY, got.outlineW, got.outlineH, got.portraitX,   got.portraitY,
        got.textX,    got.textY,    got.wrap,     got.lineSpacing, got.lastLineBottom};
    const std::vector<double> want = {e.x,        e.y,        e.w,        e.h,           e.outlineX,
                                      e.outlineY, e.outlineW, e.outlineH, e.portraitX,   e.portraitY,
                                      e.textX,    e.textY,    e.wrap,     e.lineSpacing, e.lastLineBottom};
    for (size_t i = 0; i < g.size(); ++i)
      EXPECT_NEAR(g[i], want[i], 1e-9) << c.w << "x" << c.h << ", " << c.lines << " lines, field " << i;
  }
  // Inside the outline while the last line's bottom is not below it.
  EXPECT_TRUE(conversationLayout(160, 144, 1, 4, 18).lastLineInside());
  // The outline ends at 74 + 64 = 138. Four lines in a font of height 18 end at 78 + 42 + 18 =
  // 138, which touches it and still counts as inside; half a unit more is out.
  EXPECT_FALSE(conversationLayout(160, 144, 1, 4, 18.5).lastLineInside());
}

TEST_F(TalkTest, TheBoxFollowsItsTextAndTheWindow) {
  // The window's globals and game.s are set before the HUD is built, so its first layout already
  // uses the small window.
  W = 160, H = 144, S = 1;
  game.s = S;
  auto hud = open("four");
  const auto& box = *hud->box;
  ASSERT_NE(box.text, nullptr);
  EXPECT_EQ(box.text->lines, 4);
  const double fh = Fonts.regular->height();
  const auto want = conversationLayout(160, 144, 1, 4, fh);
  EXPECT_EQ(box.layout.y, want.y);
  EXPECT_EQ(box.text->width, 78);
  EXPECT_EQ(box.text->spacing.y, 14);
  EXPECT_EQ(box.text->x, want.textX);
  EXPECT_EQ(box.text->y, want.textY);
  EXPECT_EQ(box.y, want.y);
  EXPECT_EQ(box.h, 68);
  EXPECT_EQ(box.portrait->x, 105);
  EXPECT_EQ(box.portrait->y, want.portraitY);
  EXPECT_EQ(box.outline->x, 18);
  EXPECT_TRUE(box.layout.lastLineInside());

  // A wider window: the text wraps in fewer lines and the box is laid out again.
  hud->resize(320, 144);
  // The wrap is now 206 instead of 78, so the text needs fewer lines. The height of 46 below is
  // the one the layout gives for one or two lines, so the box has shrunk along with its text.
  EXPECT_EQ(box.text->width, 0.8 * 320 - 50);
  EXPECT_LT(box.text->lines, 4);
  EXPECT_EQ(box.x, 32);
  EXPECT_EQ(box.h, 46);

  // Without a text a resize leaves the box alone.
  press(*hud);
  press(*hud);
  ASSERT_EQ(box.text, nullptr);
  // Taken by value, so it keeps the old numbers to compare with; box itself is a reference and
  // would show a new layout.
  const auto before = box.layout;
  const double bx = box.x, by = box.y;
  hud->resize(160, 144);
  EXPECT_EQ(box.layout.x, before.x);
  EXPECT_EQ(box.layout.wrap, before.wrap);
  EXPECT_EQ(box.x, bx);
  EXPECT_EQ(box.y, by);
}

// ---- Copy ----

TEST_F(TalkTest, ACopyInMidRevealGoesOnAlikeOnItsOwnBoardAndHost) {
  auto hud = open("three");
  // Twelve frames show about 8 of the 17 letters, so the copy is taken in the middle of a line,
  // with part of a blip interval already behind it.
  frames(*hud, 12);
  // The copy's stage: a cloned board, its own HUD and host.
  TalkStage otherStage;
  // The board is cloned before the HUD, so that the copied HUD finds its character and hero on it.
  // The ids carry over unchanged, which is why hero and npc serve for both boards.
  auto otherHost = std::make_shared<RecordingHost>();
  otherHost->stageBoard = board().clone(otherStage);
  otherHost->controlled = hero;
  auto copy = hud->cloneFor(otherHost);
  otherStage.hud = copy;
  otherHost->hud = copy;
  Board& other = *otherHost->stageBoard;
  // The clone still holds the first host's log. Without this the ending of the copied talk would
  // be written there, and the two could not be told apart.
  static_cast<Talker&>(other.piece(npc)).log = &otherHost->log;

  EXPECT_EQ(frameDump(*rec, *copy), frameDump(*rec, *hud));
  EXPECT_EQ(lettersShown(*copy), lettersShown(*hud));
  // Empties the list before the counting. Both HUDs report to the same list, so it is read right
  // after each of them has stepped, which assigns a blip to the HUD that made it.
  played();
  int blipsHere = 0, blipsThere = 0;
  for (int i = 0; i < 30; ++i) {
    frames(*hud, 1);
    blipsHere += int(played().size());
    other.update(DT);
    copy->update(DT);
    blipsThere += int(played().size());
    EXPECT_EQ(frameDump(*rec, *copy), frameDump(*rec, *hud)) << "after " << i + 1;
  }
  EXPECT_EQ(blipsThere, blipsHere);
  EXPECT_GT(blipsThere, 0);

  // The copy's hooks reach the copy's character and host only.
  auto again = open("three");
  frames(*again, 4);
  auto copy2 = again->cloneFor(otherHost);
  otherStage.hud = copy2;
  // The line finished in the first half left this character at rest. It is put back to talking so
  // that the change to idle below can be traced to the second copy.
  other.piece(npc).state = bareState(StateName::talking);
  // Steps just the copied HUD. The original stays in mid-line with its character talking, which
  // shows that the end of the copy's line reaches the piece on the other board.
  while (showing(*copy2))
    copy2->update(DT);
  EXPECT_EQ(other.piece(npc).state->name, StateName::idle);
  EXPECT_EQ(talker().state->name, StateName::talking);
  EXPECT_TRUE(showing(*again));
  // The first line is already out, so this press turns the hero and opens the last line, and the
  // second shows that line whole. Of the two after the check, the first ends the talk and the
  // second finds nothing to confirm, so each ending is logged once.
  press(*copy2);
  press(*copy2);
  EXPECT_EQ(other.piece(hero).dir, Dir::up);
  press(*copy2);
  press(*copy2);
  EXPECT_EQ(copy2->stateName(), "idle");
  EXPECT_THAT(otherHost->log, ElementsAre("character done", "stage done"));
  EXPECT_THAT(host->log, IsEmpty());
  EXPECT_EQ(again->stateName(), "conversation");
}

} // namespace

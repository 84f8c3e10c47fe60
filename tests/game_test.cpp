#include "platform/gfx.h"
#include "shell_fixture.h"
#include "util.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(GlobalFunctions, ScaleInsideAndRemove) {
  struct {
    double w, h;
    int s;
  } scales[] = {{1280, 720, 5}, {1920, 1080, 7}, {159, 1000, 1}, {1000, 143, 1}, {160, 144, 1}, {0, 0, 1}};
  for (auto c : scales)
    EXPECT_EQ(GET_S(c.w, c.h), c.s) << c.w << "x" << c.h;

  Rect r{10, 20, 30, 40};
  struct {
    Point p;
    bool inside;
  } points[] = {{{11, 21}, true},  {{10, 30}, false}, {{40, 30}, false},
                {{20, 20}, false}, {{20, 60}, false}, {{39.9, 59.9}, true}};
  for (auto c : points)
    EXPECT_EQ(ISINSIDE(c.p, r), c.inside) << c.p.x << "," << c.p.y;

  std::vector<int> v{1, 2, 3, 2};
  REMOVE_FROM_ARRAY(v, 2);
  EXPECT_EQ(v, (std::vector<int>{1, 3, 2}));
  REMOVE_FROM_ARRAY(v, 9);
  EXPECT_EQ(v, (std::vector<int>{1, 3, 2}));
}

TEST(GlobalFunctions, SystemFlagsByOsAndWindow) {
  struct {
    const char* os;
    int w, h;
    bool mobile, ios, android, osx, bigHud, twitch;
  } cases[] = {
      {"Linux", 1280, 720, false, false, false, false, false, true},
      {"OS X", 1280, 720, false, false, false, true, false, true},
      {"Windows", 2000, 720, false, false, false, false, false, true},
      {"Android", 2000, 1000, true, false, true, false, true, false},
      {"Android", 1600, 1000, true, false, true, false, false, false},
      {"iOS", 2436, 1125, true, true, false, false, true, false},
  };
  for (auto c : cases) {
    auto f = computeSystemFlags(c.os, c.w, c.h);
    EXPECT_EQ(f.IS_MOBILE, c.mobile) << c.os;
    EXPECT_EQ(f.IS_IOS, c.ios) << c.os;
    EXPECT_EQ(f.IS_ANDROID, c.android) << c.os;
    EXPECT_EQ(f.IS_OSX, c.osx) << c.os;
    EXPECT_EQ(f.IS_BIG_HUD, c.bigHud) << c.os << " " << c.w;
    EXPECT_EQ(f.TWITCH_ENABLED, c.twitch) << c.os;
  }
}

struct ShellTest : ::testing::Test {
  ShellLog log;
  RecordingPipeline* pipeline = nullptr;
  void SetUp() override {
    resetShell();
    auto p = std::make_unique<RecordingPipeline>(&log);
    pipeline = p.get();
    game.graphics = std::move(p);
  }
  void TearDown() override { resetShell(); }
  std::shared_ptr<RecordingScreen> makeScreen(const std::string& name, bool hooks = true) {
    return std::make_shared<RecordingScreen>(&log, name, hooks);
  }
  void run(double dt, int frames) {
    for (int i = 0; i < frames; ++i)
      game.update(dt);
  }
};

TEST_F(ShellTest, OneFrameRunsTheStepsInOrder) {
  auto a = makeScreen("a");
  a->effect = std::make_shared<RecordingEffect>(&log, "a");
  game.setScreen(a, "nothing");
  Timer.add("t", 0, [this] { log.add("timer"); });
  log.lines.clear();
  game.update(1.0 / 64);
  game.draw();
  EXPECT_EQ(log.lines, (std::vector<std::string>{"timer", "graphics.update", "a.update", "a.effect",
                                                 "graphics.draw", "a.draw map", "a.draw objects"}));
}

TEST_F(ShellTest, AScreenThatSwitchesInItsUpdateHandsOverToTheNewEffect) {
  auto a = makeScreen("a");
  auto b = makeScreen("b");
  b->effect = std::make_shared<RecordingEffect>(&log, "b");
  game.setScreen(a, "nothing");
  a->onUpdate = [b] { game.setScreen(b, "nothing"); };
  a.reset(); // only game holds the old screen now
  b.reset();
  log.lines.clear();
  game.update(1.0 / 64);
  EXPECT_TRUE(log.has("b.effect"));
  EXPECT_EQ(std::static_pointer_cast<RecordingScreen>(game.screen)->name, "b");
}

TEST_F(ShellTest, DownsampleSwitchPixelatesOutThenIn) {
  auto a = makeScreen("a");
  game.setScreen(a, "nothing");
  auto b = makeScreen("b");
  game.setScreen(b);
  int gatedFrames = 0;
  for (int i = 0; i < 200 && game.transition; ++i) {
    game.keypressed("x", false);
    if (!log.has("a.keypressed x") && !log.has("b.keypressed x")) ++gatedFrames;
    game.update(1.0 / 64);
  }
  EXPECT_FALSE(game.transition);
  ASSERT_GE(pipeline->levels.size(), 4u);
  EXPECT_EQ(pipeline->levels.front(), 2048);
  // The coarsest level holds until the new screen's first update.
  auto low = std::find(pipeline->levels.rbegin(), pipeline->levels.rend(), 4.0).base() - 1;
  ASSERT_EQ(*low, 4);
  EXPECT_EQ(*(low + 1), 8);
  EXPECT_EQ(pipeline->levels.back(), 2048);
  EXPECT_TRUE(std::is_sorted(pipeline->levels.begin(), low, std::greater<double>()));
  EXPECT_TRUE(std::is_sorted(low + 1, pipeline->levels.end()));
  EXPECT_NEAR(gatedFrames / 64.0, 1.0, 0.05);
  game.keypressed("x", false);
  EXPECT_TRUE(log.has("b.keypressed x"));
}

TEST_F(ShellTest, ASecondSwitchDuringTheHideWins) {
  game.setScreen(makeScreen("a"), "nothing");
  game.setScreen(makeScreen("b"));
  run(1.0 / 64, 5);
  game.setScreen(makeScreen("c"));
  run(1.0 / 64, 200);
  EXPECT_FALSE(log.has("b.show"));
  EXPECT_EQ(std::static_pointer_cast<RecordingScreen>(game.screen)->name, "c");
}

TEST_F(ShellTest, NothingDropsARunningTransitionAndTakesInputAtOnce) {
  game.setScreen(makeScreen("a"), "nothing");
  bool oldDone = false;
  game.transition = std::make_shared<Transition>(
      Transition::Kind::downsample, Transition::Mode::on, [&] { oldDone = true; }, &game.random);
  game.screen->show([] {}, "nothing");
  EXPECT_FALSE(game.transition);
  game.keypressed("x", false);
  EXPECT_TRUE(log.has("a.keypressed x"));
  run(1.0 / 64, 100);
  EXPECT_FALSE(oldDone);
}

TEST_F(ShellTest, BloomGivesOneFrameAtFullBloom) {
  game.setScreen(makeScreen("a"), "nothing");
  game.setScreen(makeScreen("b"), "bloom");
  std::vector<std::string> frames;
  for (int i = 0; i < 40; ++i) {
    game.update(1.0 / 64);
    std::string who = std::static_pointer_cast<RecordingScreen>(game.screen)->name;
    frames.push_back(who + "@" + std::to_string(pipeline->blooms.back()));
  }
  int fullOnNew = 0;
  for (auto& f : frames)
    if (f == "b@1.000000") ++fullOnNew;
  EXPECT_EQ(fullOnNew, 1);
  EXPECT_EQ(frames.back(), "b@0.000000");
  EXPECT_TRUE(std::is_sorted(pipeline->blooms.begin(),
                             std::find(pipeline->blooms.begin(), pipeline->blooms.end(), 1.0)));
}

TEST_F(ShellTest, GlitchStaysBelowOneAndEndsAtZero) {
  game.setScreen(makeScreen("a"), "nothing");
  game.setScreen(makeScreen("b"), "glitch");
  run(1.0 / 64, 60);
  ASSERT_FALSE(pipeline->glitches.empty());
  for (double g : pipeline->glitches) {
    EXPECT_GE(g, 0);
    EXPECT_LT(g, 1);
  }
  EXPECT_EQ(pipeline->glitches.back(), 0);
  EXPECT_EQ(std::static_pointer_cast<RecordingScreen>(game.screen)->name, "b");
}

TEST_F(ShellTest, UnknownTransitionNamesAreDownsample) {
  for (const char* name : {"standard", "", "downsample"})
    EXPECT_EQ(Transition::kindFromName(name), Transition::Kind::downsample) << name;
}

struct RecordingTwitch : TwitchLink {
  explicit RecordingTwitch(ShellLog* log) : log(log) {}
  void setClientID(const std::string& id) override { log->add("twitch.setClientID " + id); }
  void auth(const std::string& u, const std::string& t) override { log->add("twitch.auth " + u + " " + t); }
  void update(double) override { log->add("twitch.update"); }
  void onScreenChange(const std::shared_ptr<Screen>&) override { log->add("twitch.onScreenChange"); }
  ShellLog* log;
};

TEST_F(ShellTest, ScreenChangeReachesOnlyAnAttachedTwitchObject) {
  game.setScreen(makeScreen("a"), "nothing");
  EXPECT_FALSE(log.has("twitch.onScreenChange"));
  game.twitch = std::make_shared<RecordingTwitch>(&log);
  game.setScreen(makeScreen("b"), "nothing");
  EXPECT_TRUE(log.has("twitch.onScreenChange"));
}

// The continuation: current first, then scale, size, the showing transition,
// and only then the twitch object hears of it.
TEST_F(ShellTest, TheSwitchMakesTheScreenCurrentThenScalesSizesShowsAndTells) {
  game.twitch = std::make_shared<RecordingTwitch>(&log);
  game.setScreen(makeScreen("a"), "nothing");
  auto b = makeScreen("b");
  std::vector<bool> currentAt;
  b->onScale = [&] { currentAt.push_back(game.screen == b); };
  log.lines.clear();
  game.setScreen(b);
  run(1.0 / 64, 40); // the old screen hides
  std::vector<std::string> switched;
  for (auto& l : log.lines)
    if (l.rfind("a.", 0) != 0 && l != "graphics.update" && l != "twitch.update") switched.push_back(l);
  ASSERT_GE(switched.size(), 4u);
  EXPECT_EQ(
      std::vector<std::string>(switched.begin(), switched.begin() + 4),
      (std::vector<std::string>{"b.setScale 5", "b.resize 1280x720", "b.show", "twitch.onScreenChange"}));
  EXPECT_EQ(currentAt, std::vector<bool>{true});
  EXPECT_TRUE(game.transition); // b's own showing transition
}

// The base draw is the element tree's, in the "map" call and again in the
// "objects" call.
TEST_F(ShellTest, AScreenWithoutItsOwnDrawDrawsItsTreeInBothCalls) {
  struct Leaf : Element {
    int* count;
    explicit Leaf(int* c) : count(c) {}
    void baseDraw() override { ++*count; }
  };
  int draws = 0;
  auto plain = std::make_shared<Screen>();
  plain->add(std::make_shared<Leaf>(&draws));
  game.setScreen(plain, "nothing");
  game.draw();
  EXPECT_EQ(draws, 2);
  game.screen.reset();
  game.draw();
  EXPECT_EQ(draws, 2); // with no screen neither call draws one
}

TEST_F(ShellTest, APaletteGoesOutOnlyForAWorldWithARecord) {
  auto palette = platform::gfx::Image::fromPixels(4, 1, std::vector<platform::gfx::Rgba8>(4));
  game.worlds[2].palette = palette;
  game.setPalette(3);
  EXPECT_FALSE(log.has("graphics.setPalette"));
  EXPECT_EQ(pipeline->palette, nullptr);
  game.setPalette(2);
  EXPECT_EQ(pipeline->palette, palette);
}

TEST_F(ShellTest, ResizeSendsScaleThenScreenThenPipeline) {
  game.setScreen(makeScreen("a"), "nothing");
  log.lines.clear();
  game.resize(1920, 1080);
  EXPECT_EQ(log.lines,
            (std::vector<std::string>{"a.setScale 7", "a.resize 1920x1080", "graphics.resize 1920x1080@7"}));
  EXPECT_EQ(game.s, 7);
}

TEST_F(ShellTest, GateAndAliases) {
  enum Setup { NoScreen, InTransition, NoOperation, StateAbsent, StateIdle, StateBusy, StateIsRecord };
  struct {
    Setup setup;
    bool keys, pointer;
  } cases[] = {
      {NoScreen, false, false},     {InTransition, false, false}, {NoOperation, false, false},
      {StateAbsent, true, true},    {StateIdle, true, true},      {StateBusy, false, true},
      {StateIsRecord, false, true},
  };
  for (auto c : cases) {
    resetShell();
    log.lines.clear();
    std::shared_ptr<RecordingScreen> scr;
    if (c.setup != NoScreen) {
      scr = makeScreen("s", c.setup != NoOperation);
      game.setScreen(scr, "nothing");
      if (c.setup == StateIdle) scr->state = std::string("idle");
      if (c.setup == StateBusy) scr->state = std::string("busy");
      if (c.setup == StateIsRecord) scr->state = StateRecord{};
      if (c.setup == InTransition)
        game.transition = std::make_shared<Transition>(Transition::Kind::downsample, Transition::Mode::on,
                                                       nullptr, &game.random);
    }
    game.keypressed("q", false);
    game.keyreleased("q");
    game.textinput("q");
    game.on(PointerEvent::Press, TouchRecord{});
    EXPECT_EQ(log.has("s.keypressed q"), c.keys) << c.setup;
    EXPECT_EQ(log.has("s.keyreleased q"), c.keys) << c.setup;
    EXPECT_EQ(log.has("s.textinput q"), c.keys) << c.setup;
    EXPECT_EQ(log.has("s.touch 0"), c.pointer) << c.setup;
  }

  struct {
    const char* key;
    bool noAliases;
    const char* pressed;
  } aliases[] = {{"space", false, "return"}, {"r", false, "backspace"}, {"w", false, "up"},
                 {"a", false, "left"},       {"s", false, "down"},      {"d", false, "right"},
                 {"x", false, "x"},          {"r", true, "r"},          {"space", true, "space"}};
  for (auto c : aliases) {
    resetShell();
    log.lines.clear();
    auto scr = makeScreen("s");
    scr->dontUseAliases = c.noAliases;
    game.setScreen(scr, "nothing");
    game.keypressed(c.key, true);
    game.keyreleased(c.key);
    EXPECT_TRUE(log.has(std::string("s.keypressed ") + c.pressed + " repeat")) << c.key;
    EXPECT_TRUE(log.has(std::string("s.keyreleased ") + c.key)) << c.key;
  }
}

TEST_F(ShellTest, AKeyDuringATransitionIsLost) {
  game.setScreen(makeScreen("a"), "nothing");
  game.screen->show([] {}, "downsample");
  game.keypressed("x", false);
  run(1.0 / 64, 64);
  EXPECT_FALSE(log.has("a.keypressed x"));
  game.keypressed("y", false);
  game.keypressed("y", true);
  EXPECT_TRUE(log.has("a.keypressed y"));
  EXPECT_TRUE(log.has("a.keypressed y repeat"));
}

struct MemoryFlags : SaveFlags {
  void setFlag(const std::string& key, bool value) override {
    flags[key] = value;
    ++writes;
  }
  bool getFlag(const std::string& key) const override {
    auto it = flags.find(key);
    return it != flags.end() && it->second;
  }
  std::vector<std::string> topLevelKeys() const override {
    std::vector<std::string> keys;
    for (auto& [k, v] : flags)
      keys.push_back(k);
    return keys;
  }
  std::map<std::string, bool> flags;
  int writes = 0;
};

struct RecordingIntegration : Integration {
  void award(const std::string& id) override { sent.push_back(id); }
  void update() override {}
  void shutdown() override {}
  std::vector<std::string> sent;
};

TEST_F(ShellTest, AwardWritesOnceAndRestoredIdsWriteNothing) {
  auto flags = std::make_shared<MemoryFlags>();
  auto integration = std::make_shared<RecordingIntegration>();
  game.saveFlags = flags;
  game.integration = integration;
  game.award("MET_ZOMBIE");
  game.award("MET_ZOMBIE");
  EXPECT_EQ(flags->writes, 1);
  EXPECT_EQ(integration->sent.size(), 2u);

  flags->flags["achievement-BEAT_THE_GAME"] = true;
  flags->flags["achievement-"] = true; // no id after the prefix
  flags->flags["tutorial-1-1-1"] = true;
  flags->writes = 0;
  game.checkAchievements();
  game.award("BEAT_THE_GAME");
  EXPECT_EQ(flags->writes, 0);
  EXPECT_TRUE(game.achievements.count("BEAT_THE_GAME"));
  EXPECT_EQ(game.achievements.size(), 2u);
}

struct FakeProgress : ProgressSource {
  FakeProgress(int w, FloorKey f, int c, int t) : w(w), f(f), c(c), t(t) {}
  int worldindex() const override { return w; }
  FloorKey floorIndex() const override { return f; }
  std::pair<int, int> getProgress() const override { return {c, t}; }
  int w;
  FloorKey f;
  int c, t;
};

TEST_F(ShellTest, OverallProgress) {
  EXPECT_EQ(game.getProgress(), 0.0);
  game.setProgress(FakeProgress(1, FloorKey{1}, 2, 10));
  game.setProgress(FakeProgress(1, FloorKey::special(), 1, 2));
  EXPECT_DOUBLE_EQ(game.getProgress(), 3.0 / 12);
  game.setProgress(FakeProgress(1, FloorKey{1}, 10, 10)); // recorded again: replaced
  EXPECT_DOUBLE_EQ(game.getProgress(), 11.0 / 12);
  game.progress.clear();
  game.setProgress(FakeProgress(2, FloorKey{1}, 0, 0));
  EXPECT_EQ(game.getProgress(), 0.0);
}

struct FakeConnection : ChatConnection {
  explicit FakeConnection(ShellLog* log) : log(log) {}
  void join(const std::string& channel) override { log->add("irc.join " + channel); }
  void poll() override {
    log->add("irc.poll");
    if (failPoll) throw std::runtime_error("closed");
  }
  void close() override { log->add("irc.close"); }
  ShellLog* log;
  bool failPoll = false;
};

struct FakePending : PendingChat {
  FakePending(ShellLog* log, std::vector<int> answers) : log(log), answers(std::move(answers)) {
    info = {"streamer", "oauth:abc"};
    conn = std::make_shared<FakeConnection>(log);
  }
  bool connectUpdate(double) override {
    int a = answers.empty() ? 0 : answers.front();
    if (!answers.empty()) answers.erase(answers.begin());
    log->add("connectUpdate");
    if (a < 0) throw std::runtime_error("not yet");
    return a > 0;
  }
  const JoinInfo& joinInfo() const override { return info; }
  std::shared_ptr<ChatConnection> connection() override { return conn; }
  ShellLog* log;
  std::vector<int> answers;
  JoinInfo info;
  std::shared_ptr<FakeConnection> conn;
};

TEST_F(ShellTest, TwitchHandOver) {
  int made = 0;
  game.makeTwitch = [&]() {
    ++made;
    return std::make_shared<RecordingTwitch>(&log);
  };
  game.twitchClientID = "mkskb8h3ue6s8tggtwdhqaffgqjgp8z";
  auto pending = std::make_shared<FakePending>(&log, std::vector<int>{-1, 0, 1});
  game.ircConnecting = pending;
  game.update(0.125);
  game.update(0.125);
  EXPECT_TRUE(game.ircConnecting);
  log.lines.clear();
  game.update(0.125);
  EXPECT_EQ(log.lines,
            (std::vector<std::string>{"graphics.update", "connectUpdate", "irc.join #streamer",
                                      "twitch.setClientID mkskb8h3ue6s8tggtwdhqaffgqjgp8z",
                                      "twitch.auth streamer oauth:abc", "irc.poll", "twitch.update"}));
  EXPECT_FALSE(game.ircConnecting);
  auto first = game.twitch;

  // A logout detaches; the next login attaches the same object again.
  game.irc.reset();
  game.twitch.reset();
  game.ircConnecting = std::make_shared<FakePending>(&log, std::vector<int>{1});
  game.update(0.125);
  EXPECT_EQ(game.twitch, first);
  EXPECT_EQ(made, 1);

  // A lost link is closed and cleared; the twitch object stays.
  std::static_pointer_cast<FakeConnection>(game.irc)->failPoll = true;
  log.lines.clear();
  game.update(0.125);
  EXPECT_TRUE(log.has("irc.close"));
  EXPECT_FALSE(game.irc);
  EXPECT_EQ(game.twitch, first);
}

} // namespace

#include "platform/headless/null_audio.h"

namespace {

struct RecordingDeck : MusicDeck {
  explicit RecordingDeck(ShellLog* log) : log(log) {}
  Track darkness() const override { return dark; }
  Track bossfight() const override { return boss; }
  Track current() const override { return now; }
  void setCurrent(Track t) override { now = std::move(t); }
  double currmusicvolume() const override { return 0.8; }
  double bossfightmultiplier() const override { return 1.1; }
  void fade(const Track& t, double target, double seconds) override {
    char buf[64];
    std::snprintf(buf, sizeof buf, " %.2f %.0f", target, seconds);
    log->add("fade " + name(t) + buf);
  }
  void setVolume(const Track& t, double v) override {
    log->add("volume " + name(t) + " " + std::to_string(v));
  }
  void update(double) override {}
  std::string name(const Track& t) const {
    if (t == dark) return "dark";
    if (t == boss) return "boss";
    for (auto& [i, m] : game.music)
      if (m == t) return "world" + std::to_string(i);
    return "?";
  }
  ShellLog* log;
  Track dark, boss, now;
};

TEST_F(ShellTest, PlayMusicChoosesFadesAndResetsPitch) {
  platform::audio::NullAudio audio([](const std::string&) { return std::nullopt; });
  auto deck = std::make_shared<RecordingDeck>(&log);
  deck->dark = audio.load("dark.ogg", platform::audio::Mode::Streamed);
  deck->boss = audio.load("boss.ogg", platform::audio::Mode::Streamed);
  game.music[1] = audio.load("w1.ogg", platform::audio::Mode::Streamed);
  game.music[2] = audio.load("w2.ogg", platform::audio::Mode::Streamed);
  game.musicDeck = deck;

  struct {
    const char* index;
    std::vector<std::string> fades;
    const char* current;
  } cases[] = {
      {"dark", {"fade dark 0.80 1"}, "dark"},
      {"bossfight", {"fade dark 0.00 1", "fade boss 0.88 1"}, "boss"},
      {"1", {"fade boss 0.00 1", "fade world1 0.80 1"}, "world1"},
      // The same track (say at volume 0 after a death) fades back up.
      {"1", {"fade world1 0.80 1"}, "world1"},
      {"2", {"fade world1 0.00 1", "fade world2 0.80 1"}, "world2"},
      // A theme that never loaded keeps what plays.
      {"4", {}, "world2"},
  };
  for (auto& c : cases) {
    log.lines.clear();
    if (deck->current()) deck->current()->setPitch(1.4);
    game.playMusic(c.index);
    EXPECT_EQ(log.lines, c.fades) << c.index;
    EXPECT_EQ(deck->name(deck->current()), c.current) << c.index;
    EXPECT_EQ(deck->current()->pitch(), c.fades.empty() ? 1.4 : 1.0) << c.index;
  }
}

} // namespace

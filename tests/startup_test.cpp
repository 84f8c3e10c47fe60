#include "agents/particle.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/recording_graphics.h"
#include "shell_fixture.h"
#include "startup.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct StepFlags : SaveFlags {
  explicit StepFlags(ShellLog* log) : log(log) {}
  void setFlag(const std::string& key, bool) override { log->add("setFlag " + key); }
  bool getFlag(const std::string&) const override { return false; }
  std::vector<std::string> topLevelKeys() const override {
    log->add("checkAchievements");
    return {"achievement-MET_ZOMBIE"};
  }
  ShellLog* log;
};

struct StepController : ControllerSeam {
  explicit StepController(ShellLog* log) : log(log) {}
  void update(double) override {}
  void pressed(const std::string& b) override { log->add("controller.pressed " + b); }
  void released(const std::string& b) override { log->add("controller.released " + b); }
  void movementaxis(double, double) override { log->add("controller.movementaxis"); }
  void panaxis(double, double) override { log->add("controller.panaxis"); }
  void dpadaxis(bool, bool, bool, bool) override { log->add("controller.dpadaxis"); }
  void setGamepad(bool g) override {
    log->add(std::string("controller.isgamepad ") + (g ? "true" : "false"));
  }
  ShellLog* log;
};

struct StepGesture : GestureSeam {
  explicit StepGesture(ShellLog* log) : log(log) {}
  void touch(long long id, double, double) override { log->add("touch " + std::to_string(id)); }
  void touchmoved(long long id, double, double) override { log->add("touchmoved " + std::to_string(id)); }
  void touchreleased(long long id, double, double) override {
    log->add("touchreleased " + std::to_string(id));
  }
  ShellLog* log;
};

struct StepSettings : SettingsSeam {
  std::optional<std::string> get(const std::string& name) const override {
    if (name == "gamepad") return gamepad;
    return std::nullopt;
  }
  std::string gamepad = "enabled";
};

struct StartupTest : ::testing::Test {
  ShellLog log;
  platform::headless::HeadlessPlatform headless;
  std::shared_ptr<StepSettings> settings = std::make_shared<StepSettings>();

  StartupTest() : headless(platform::AssetTree(QUORVATH_SOURCE_DIR), platform::SaveFolder("")) {}

  void SetUp() override {
    resetShell();
    platform::set(&headless);
    headless.installGraphics(std::make_shared<platform::headless::RecordingGraphics>());
    headless.setDrawableSize(1280, 720);
  }
  void TearDown() override {
    resetShell();
    platform::set(nullptr);
  }

  StartupServices recorders() {
    StartupServices s;
    s.loadSaveData = [this] { log.add("loadSaveData"); };
    s.makePipeline = [this](int w, int h, int sc) {
      log.add("makePipeline " + std::to_string(w) + "x" + std::to_string(h) + "@" + std::to_string(sc));
      return std::make_unique<RecordingPipeline>(&log);
    };
    s.makeParticles = [this] {
      log.add("makeParticles");
      return nullptr;
    };
    s.makeController = [this]() -> std::shared_ptr<ControllerSeam> {
      log.add("makeController");
      return std::make_shared<StepController>(&log);
    };
    s.makeSettings = [this]() -> std::shared_ptr<SettingsSeam> {
      log.add("makeSettings");
      return settings;
    };
    s.makeSaveFlags = [this]() -> std::shared_ptr<SaveFlags> {
      log.add("makeSaveFlags");
      return std::make_shared<StepFlags>(&log);
    };
    s.makeGesture = [this]() -> std::shared_ptr<GestureSeam> {
      log.add("makeGesture");
      return std::make_shared<StepGesture>(&log);
    };
    s.makeIntegration = [this] {
      log.add("makeIntegration");
      return nullptr;
    };
    s.makeTwitchScreen = [this] {
      log.add("makeTwitchScreen");
      return nullptr;
    };
    s.makeFirstScreen = [this]() -> std::shared_ptr<Screen> {
      log.add("makeFirstScreen");
      return std::make_shared<RecordingScreen>(&log, "first");
    };
    return s;
  }
};

TEST_F(StartupTest, RunsItsStepsInOrder) {
  QuorvathApp app(recorders());
  headless.start(app);
  ASSERT_TRUE(app.started());
  EXPECT_EQ(headless.windowConfig().title, "Quorvath");
  EXPECT_EQ(headless.windowConfig().width, 1280);
  EXPECT_EQ(headless.windowConfig().height, 720);
  EXPECT_TRUE(headless.windowConfig().resizable);
  EXPECT_EQ(headless.windowConfig().icon, "icons/icon16.png");
  EXPECT_EQ(log.lines, (std::vector<std::string>{
                           "loadSaveData", "makePipeline 1280x720@5", "makeParticles", "makeController",
                           "makeSettings", "makeSaveFlags", "makeGesture", "graphics.resize 1280x720@5",
                           "makeIntegration", "makeTwitchScreen", "checkAchievements", "makeFirstScreen",
                           "first.setScale 5", "first.resize 1280x720", "first.show"}));
  EXPECT_TRUE(game.achievements.count("MET_ZOMBIE"));
}

TEST_F(StartupTest, AndroidLeavesSaveDataAndAchievementsToTheSplash) {
  headless.setOsName("Android");
  QuorvathApp app(recorders());
  headless.start(app);
  EXPECT_FALSE(log.has("loadSaveData"));
  EXPECT_FALSE(log.has("checkAchievements"));
  EXPECT_FALSE(log.has("makeTwitchScreen"));
  setSystemFlags(computeSystemFlags("Linux", 1280, 720));
}

TEST_F(StartupTest, MouseAndJoystickCallbacks) {
  QuorvathApp app(recorders());
  headless.start(app);
  log.lines.clear();
  headless.pressMouse(10, 10, 3);
  headless.moveMouse(12, 12, 2, 2, 0);
  headless.pressMouse(10, 10, 1);
  headless.moveMouse(20, 20, 10, 10, 1);
  headless.releaseMouse(20, 20, 1);
  headless.moveMouse(30, 30, 10, 10, 0);
  headless.pressJoystick(0, 2);
  headless.step(1.0 / 64);
  EXPECT_FALSE(headless.isCursorVisible());
  std::vector<std::string> input;
  for (auto& l : log.lines)
    if (l.rfind("touch", 0) == 0 || l.rfind("controller.pressed", 0) == 0) input.push_back(l);
  EXPECT_EQ(input,
            (std::vector<std::string>{"touch 1", "touchmoved 1", "touchreleased 1", "controller.pressed 2"}));

  settings->gamepad = "disabled";
  log.lines.clear();
  headless.pressJoystick(0, 2);
  headless.pressGamepad(0, "a");
  headless.setJoystick({.connected = true, .isGamepad = true});
  headless.step(1.0 / 64);
  EXPECT_FALSE(log.has("controller.pressed 2"));
  EXPECT_FALSE(log.has("controller.pressed a"));
  EXPECT_FALSE(log.has("controller.dpadaxis"));
  EXPECT_TRUE(log.has("controller.isgamepad true"));

  settings->gamepad = "enabled";
  log.lines.clear();
  headless.step(1.0 / 64);
  std::vector<std::string> axes;
  for (auto& l : log.lines)
    if (l.rfind("controller.", 0) == 0) axes.push_back(l);
  EXPECT_EQ(axes, (std::vector<std::string>{"controller.isgamepad true", "controller.dpadaxis",
                                            "controller.movementaxis", "controller.panaxis"}));
}

// Keys and the mouse bring the cursor back; a joystick or gamepad hides it.
TEST_F(StartupTest, TheCursorShowsForKeysAndTheMouseAndHidesForJoysticks) {
  QuorvathApp app(recorders());
  headless.start(app);
  struct Case {
    const char* what;
    std::function<void()> event;
    bool visible;
  };
  const Case cases[] = {
      {"joystick press", [&] { headless.pressJoystick(0, 2); }, false},
      {"key press", [&] { headless.pressKey("x"); }, true},
      {"gamepad press", [&] { headless.pressGamepad(0, "a"); }, false},
      {"key release", [&] { headless.releaseKey("x"); }, true},
      {"joystick release", [&] { headless.releaseJoystick(0, 2); }, false},
      {"mouse button 3", [&] { headless.pressMouse(5, 5, 3); }, true},
      {"joystick press", [&] { headless.pressJoystick(0, 3); }, false},
      {"mouse move", [&] { headless.moveMouse(6, 6, 1, 1, 0); }, true},
      {"joystick press again", [&] { headless.pressJoystick(0, 2); }, false},
      {"mouse release", [&] { headless.releaseMouse(6, 6, 1); }, true},
  };
  for (const Case& c : cases) {
    c.event();
    headless.step(1.0 / 64);
    EXPECT_EQ(headless.isCursorVisible(), c.visible) << c.what;
  }
}

} // namespace

namespace {

struct StepParticles : ParticleLayer {
  explicit StepParticles(ShellLog* log) : log(log) {}
  void update(double) override { log->add("particle.update"); }
  void draw() override { log->add("particle.draw"); }
  ShellLog* log;
};

struct StepIntegration : Integration {
  explicit StepIntegration(ShellLog* log) : log(log) {}
  void award(const std::string&) override {}
  void update() override { log->add("integration.update"); }
  void shutdown() override { log->add("integration.shutdown"); }
  ShellLog* log;
};

struct StepDeck : MusicDeck {
  explicit StepDeck(ShellLog* log) : log(log) {}
  Track darkness() const override { return nullptr; }
  Track bossfight() const override { return nullptr; }
  Track current() const override { return nullptr; }
  void setCurrent(Track) override {}
  double currmusicvolume() const override { return 1; }
  double bossfightmultiplier() const override { return 1.1; }
  void fade(const Track&, double, double) override {}
  void setVolume(const Track&, double) override {}
  void update(double) override { log->add("sound.update"); }
  ShellLog* log;
};

struct StepTwitch : TwitchLink {
  explicit StepTwitch(ShellLog* log) : log(log) {}
  void setClientID(const std::string&) override {}
  void auth(const std::string&, const std::string&) override {}
  void update(double) override { log->add("twitch.update"); }
  void onScreenChange(const std::shared_ptr<Screen>&) override {}
  ShellLog* log;
};

struct StepConnection : ChatConnection {
  explicit StepConnection(ShellLog* log) : log(log) {}
  void join(const std::string&) override {}
  void poll() override { log->add("irc.poll"); }
  void close() override {}
  ShellLog* log;
};

// One frame's update, with a recorder in every slot, then the draw.
TEST_F(StartupTest, OneFrameRunsEveryStepInOrderThenDraws) {
  auto services = recorders();
  services.makeParticles = [this]() -> std::shared_ptr<ParticleLayer> {
    return std::make_shared<StepParticles>(&log);
  };
  services.makeIntegration = [this]() -> std::shared_ptr<Integration> {
    return std::make_shared<StepIntegration>(&log);
  };
  services.makeMusicDeck = [this]() -> std::shared_ptr<MusicDeck> {
    return std::make_shared<StepDeck>(&log);
  };
  QuorvathApp app(services);
  headless.start(app);
  auto first = std::static_pointer_cast<RecordingScreen>(game.screen);
  first->effect = std::make_shared<RecordingEffect>(&log, "first");
  game.irc = std::make_shared<StepConnection>(&log);
  game.twitch = std::make_shared<StepTwitch>(&log);
  headless.setJoystick({.connected = true, .isGamepad = true});
  game.transition.reset();
  Timer.add("t", 0, [this] { log.add("timer"); });
  log.lines.clear();
  headless.step(1.0 / 64);
  std::vector<std::string> expected{"timer",
                                    "graphics.update",
                                    "particle.update",
                                    "first.update",
                                    "first.effect",
                                    "irc.poll",
                                    "twitch.update",
                                    "integration.update",
                                    "sound.update",
                                    "controller.isgamepad true",
                                    "controller.dpadaxis",
                                    "controller.movementaxis",
                                    "controller.panaxis",
                                    "graphics.draw",
                                    "first.draw map",
                                    "first.draw objects",
                                    "particle.draw"};
  EXPECT_EQ(log.lines, expected);
  app.onQuit();
  EXPECT_EQ(log.lines.back(), "integration.shutdown");
}

// The game's own dust set, in its frame: a burst drawn on the virtual pixel
// grid under the window scale.
TEST_F(StartupTest, TheDefaultParticleSetDrawsABurstUnderTheScale) {
  auto services = recorders();
  services.makeParticles = defaultServices().makeParticles;
  QuorvathApp app(services);
  headless.start(app);
  auto set = std::dynamic_pointer_cast<ParticleSet>(game.particle);
  ASSERT_TRUE(set);
  ASSERT_EQ(game.s, 5);
  auto burst = set->dig(52, 31, 0, 0);
  for (auto& p : burst->particles) {
    p.vx = p.vy = 0;
    p.life = 20;
  }
  auto& g = static_cast<platform::headless::RecordingGraphics&>(platform::get().graphics());
  g.forget();
  headless.step(1.0 / 64);
  std::vector<platform::headless::Bounds> drawn;
  for (const auto& d : g.draws())
    if (d.texture == particleImage().get()) drawn.push_back(d.bounds());
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0], (platform::headless::Bounds{50, 30, 55, 35}));
  app.onQuit();
}

} // namespace

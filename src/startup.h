// Start-up and the platform callbacks. They live in the game library so that
// tests can drive them; the executable only hands control to the loop.
#pragma once

#include "platform/platform.h"
#include "seams.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

class Screen;

// The services start-up installs into game, one slot each. An empty slot is
// skipped.
struct StartupServices {
  // The sound registry, first: the settings applied with the save data set
  // the intro's volume.
  std::function<void()> loadSounds;
  std::function<void()> loadSaveData;
  // Then the services of the game's construction, in this order.
  std::function<std::unique_ptr<RenderPipeline>(int w, int h, int s)> makePipeline;
  std::function<std::shared_ptr<ParticleLayer>()> makeParticles;
  std::function<std::shared_ptr<ControllerSeam>()> makeController;
  std::function<std::shared_ptr<SettingsSeam>()> makeSettings;
  std::function<std::shared_ptr<SaveFlags>()> makeSaveFlags;
  std::function<std::shared_ptr<MusicDeck>()> makeMusicDeck;
  std::function<std::shared_ptr<GestureSeam>()> makeGesture;
  // After the first resize: the store, the chat screen, then the first screen.
  std::function<std::shared_ptr<Integration>()> makeIntegration;
  std::function<std::shared_ptr<Screen>()> makeTwitchScreen;
  std::function<std::shared_ptr<Screen>()> makeFirstScreen;
  // The --stage text: that stage is the first screen when it builds.
  std::optional<std::string> stage;
};

// The services of this build of the game.
StartupServices defaultServices();

class QuorvathApp : public platform::App {
public:
  explicit QuorvathApp(StartupServices services);

  // Throws platform::EssentialFileError when the font, a palette or a shader
  // is broken; the caller reports it and ends the run.
  void onStart() override;
  void onUpdate(double dt) override;
  void onDraw() override;
  void onResize(int w, int h) override;
  void onQuit() override;

  void onKeyPressed(const std::string& name, bool isRepeat) override;
  void onKeyReleased(const std::string& name) override;
  void onTextInput(const std::string& utf8) override;
  void onMousePressed(double x, double y, int button) override;
  void onMouseMoved(double x, double y, double dx, double dy, unsigned buttons) override;
  void onMouseReleased(double x, double y, int button) override;
  void onTouchPressed(int64_t id, double x, double y) override;
  void onTouchMoved(int64_t id, double x, double y) override;
  void onTouchReleased(int64_t id, double x, double y) override;
  void onJoystickAdded(int joystick, bool isGamepad) override;
  void onJoystickPressed(int joystick, int button) override;
  void onJoystickReleased(int joystick, int button) override;
  void onGamepadPressed(int joystick, const std::string& button) override;

  // False when the window could not be opened.
  bool started() const { return started_; }

private:
  StartupServices services;
  bool started_ = false;
  bool mouseDown = false;
};

// Drops game, the timers, the sound registry and the fonts, which may hold drawing and audio
// objects, and the save data, which writes to the platform's save folder, before the platform
// closes.
void releaseGameObjects();

// What a stage needs of the worlds before the floor screens exist: the
// palettes of every world in game.worlds and their themes in game.music
// (streamed, looping, quiet), loaded now.
void loadStageWorlds();

// The screen of the --stage text, or why there is none ("quorvath: " and
// the reason are for stderr).
struct StageStart {
  std::shared_ptr<Screen> screen;
  std::string error;
};
StageStart stageFromCommandLine(const std::string& text);

// The window the game opens.
platform::WindowConfig windowConfig();

// The command line. Each option the game knows is one row of the table;
// --help lists them all. Anything else on the line is ignored.
struct CommandOption {
  const char* name;  // "--help"
  const char* value; // the value's placeholder ("WORLD-FLOOR-STAGE"), or "" for a flag
  const char* help;
};
inline constexpr CommandOption COMMAND_OPTIONS[] = {
    {"--help", "", "print this help and exit"},
    {"--version", "", "print the version and exit"},
    {"--stage", "WORLD-FLOOR-STAGE", "start at that stage (1-1-3, 2-special-1)"},
};

struct CommandLine {
  // Option names given, with their values ("" for a flag).
  std::map<std::string, std::string, std::less<>> given;
  bool has(std::string_view name) const { return given.count(name) > 0; }
};

// Reads "--name", "--name VALUE" and "--name=VALUE" for the options of the
// table; a value-taking option at the end of the line without its value is
// dropped.
CommandLine readCommandLine(int argc, const char* const* argv,
                            std::span<const CommandOption> options = COMMAND_OPTIONS);
// The text --help prints.
std::string usageText();
// The text --version prints.
std::string versionText();

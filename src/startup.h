// Start-up and the platform callbacks. They live in the game library so that
// tests can drive them; the executable only hands control to the loop.
#pragma once

#include "platform/platform.h"
#include "seams.h"

#include <functional>
#include <memory>
#include <string>

class Screen;

// The services start-up installs into game, one slot each. An empty slot is
// skipped.
struct StartupServices {
  // The sound registry, before the steps: step 7's settings set the intro's volume.
  std::function<void()> loadSounds;
  std::function<void()> loadSaveData;                                               // step 6
  std::function<std::unique_ptr<RenderPipeline>(int w, int h, int s)> makePipeline; // step 7
  std::function<std::shared_ptr<ParticleLayer>()> makeParticles;
  std::function<std::shared_ptr<ControllerSeam>()> makeController;
  std::function<std::shared_ptr<SettingsSeam>()> makeSettings;
  std::function<std::shared_ptr<SaveFlags>()> makeSaveFlags;
  std::function<std::shared_ptr<MusicDeck>()> makeMusicDeck;
  std::function<std::shared_ptr<GestureSeam>()> makeGesture;     // last of step 7
  std::function<std::shared_ptr<Integration>()> makeIntegration; // step 9
  std::function<std::shared_ptr<Screen>()> makeTwitchScreen;     // step 10
  std::function<std::shared_ptr<Screen>()> makeFirstScreen;      // step 12
};

// The services of this build of the game.
StartupServices defaultServices();

class QuorvathApp : public platform::App {
public:
  explicit QuorvathApp(StartupServices services);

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
// objects, before the platform closes.
void releaseGameObjects();

// The window the game opens.
platform::WindowConfig windowConfig();

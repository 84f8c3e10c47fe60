#include "startup.h"

#include "conf.h"
#include "controller.h"
#include "data.h"
#include "fonts.h"
#include "game.h"
#include "gesture.h"
#include "graphics.h"
#include "options.h"
#include "screen.h"
#include "screens/startscreen.h"
#include "sfx.h"
#include "timer.h"

#include <cstdio>
#include <cstdlib>

QuorvathApp::QuorvathApp(StartupServices s) : services(std::move(s)) {}

platform::WindowConfig windowConfig() {
  platform::WindowConfig c;
  c.title = "Quorvath";
  c.width = 1280;
  c.height = 720;
  c.resizable = true;
  c.fullscreen = false;
  c.icon = "icons/icon16.png";
  return c;
}

void QuorvathApp::onStart() {
  auto& p = platform::get();
  // Step 2; SDL repeats held keys by itself (step 3).
  if (!p.openWindow(windowConfig())) return;
  started_ = true;
  if (services.loadSounds) services.loadSounds();
  int w = p.drawableWidth(), h = p.drawableHeight();
  setSystemFlags(computeSystemFlags(p.osName(), w, h)); // step 4
  makeFonts(p.assets());                                // step 5
  if (!IS_ANDROID && services.loadSaveData) services.loadSaveData();

  // Step 7, in the constructor's order.
  game.construct(w, h);
  try {
    if (services.makePipeline) game.graphics = services.makePipeline(w, h, GET_S(w, h));
  } catch (const ShaderFileError& e) {
    // Without its shaders the game would show a black window: stop here.
    std::fprintf(stderr, "quorvath: %s\n", e.what());
    std::fflush(stderr);
    std::exit(1);
  }
  if (services.makeParticles) game.particle = services.makeParticles();
  if (services.makeController) game.controller = services.makeController();
  if (services.makeSettings) game.options = services.makeSettings();
  if (services.makeSaveFlags) game.saveFlags = services.makeSaveFlags();
  if (services.makeMusicDeck) game.musicDeck = services.makeMusicDeck();
  if (services.makeGesture) game.gesture = services.makeGesture();

  game.resize(w, h);                                                           // step 8
  if (services.makeIntegration) game.integration = services.makeIntegration(); // step 9
  if (TWITCH_ENABLED && services.makeTwitchScreen) game.twitchScreen = services.makeTwitchScreen();
  if (!IS_ANDROID) game.checkAchievements();                                // step 11
  if (services.makeFirstScreen) game.setScreen(services.makeFirstScreen()); // step 12
}

void QuorvathApp::onUpdate(double dt) {
  game.update(dt);
  if (game.musicDeck) game.musicDeck->update(dt);
  if (IS_MOBILE) return;
  auto js = platform::get().firstJoystick();
  if (!js.connected) return;
  if (game.controller) game.controller->setGamepad(js.isGamepad);
  if (!js.isGamepad) return;
  game.dpadaxis(js.dpadUp, js.dpadDown, js.dpadLeft, js.dpadRight);
  game.joystickaxis(js.leftX, js.leftY);
  game.panaxis(js.rightX, js.rightY);
}

void QuorvathApp::onDraw() { game.draw(); }

void QuorvathApp::onResize(int w, int h) { game.resize(w, h); }

void QuorvathApp::onQuit() {
  if (game.integration) game.integration->shutdown();
}

void QuorvathApp::onKeyPressed(const std::string& name, bool isRepeat) {
  platform::get().setCursorVisible(true);
  game.keypressed(name, isRepeat);
}

void QuorvathApp::onKeyReleased(const std::string& name) {
  platform::get().setCursorVisible(true);
  game.keyreleased(name);
}

void QuorvathApp::onTextInput(const std::string& utf8) { game.textinput(utf8); }

void QuorvathApp::onMousePressed(double x, double y, int button) {
  if (IS_MOBILE) return;
  platform::get().setCursorVisible(true);
  if (button != 1) return;
  mouseDown = true;
  game.touch(1, x, y);
}

void QuorvathApp::onMouseMoved(double x, double y, double, double, unsigned) {
  if (IS_MOBILE) return;
  platform::get().setCursorVisible(true);
  if (mouseDown) game.touchmoved(1, x, y);
}

void QuorvathApp::onMouseReleased(double x, double y, int button) {
  if (IS_MOBILE) return;
  platform::get().setCursorVisible(true);
  if (button != 1) return;
  mouseDown = false;
  game.touchreleased(1, x, y);
}

void QuorvathApp::onTouchPressed(int64_t id, double x, double y) { game.touch(id, x, y); }
void QuorvathApp::onTouchMoved(int64_t id, double x, double y) { game.touchmoved(id, x, y); }
void QuorvathApp::onTouchReleased(int64_t id, double x, double y) { game.touchreleased(id, x, y); }

void QuorvathApp::onJoystickAdded(int, bool isGamepad) {
  // Known before the frame's buttons arrive, so a gamepad's first press is
  // read by name rather than waiting for the frame's poll.
  if (IS_MOBILE || !game.controller) return;
  auto js = platform::get().firstJoystick();
  game.controller->setGamepad(js.connected ? js.isGamepad : isGamepad);
}

void QuorvathApp::onJoystickPressed(int, int button) {
  if (IS_MOBILE) return;
  platform::get().setCursorVisible(false);
  game.joystickpressed(std::to_string(button));
}

void QuorvathApp::onJoystickReleased(int, int button) {
  if (IS_MOBILE) return;
  platform::get().setCursorVisible(false);
  game.joystickreleased(std::to_string(button));
}

void QuorvathApp::onGamepadPressed(int, const std::string& button) {
  if (IS_MOBILE) return;
  platform::get().setCursorVisible(false);
  game.gamepadpressed(button);
}

void releaseGameObjects() {
  Timer.clear();
  game = Game{};
  SFX = SoundRegistry();
  Fonts = {};
}

StartupServices defaultServices() {
  StartupServices s;
  s.loadSounds = [] {
    auto& p = platform::get();
    if (p.hasAudio()) SFX.load(p.audio(), game.random);
  };
  s.loadSaveData = [] { Data.setup(); };
  s.makeSettings = [] { return std::make_shared<Options>(); };
  s.makeSaveFlags = [] { return std::make_shared<DataSaveFlags>(); };
  s.makeMusicDeck = [] { return std::make_shared<SfxMusicDeck>(SFX); };
  s.makePipeline = [](int w, int h, int scale) -> std::unique_ptr<RenderPipeline> {
    auto& p = platform::get();
    if (!p.hasGraphics()) return nullptr;
    return std::make_unique<GraphicsPipeline>(p.graphics(), p.assets(), w, h, scale);
  };
  s.makeController = [] { return std::make_shared<Controller>(); };
  s.makeGesture = [] {
    return std::make_shared<GestureTracker>(
        [](PointerEvent event, const std::shared_ptr<TouchRecord>& record) { game.on(event, *record); });
  };
  s.makeFirstScreen = [] { return StartScreen::make(); };
  return s;
}

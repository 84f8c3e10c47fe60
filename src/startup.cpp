#include "startup.h"

#include "agents/particle.h"
#include "conf.h"
#include "controller.h"
#include "data.h"
#include "fonts.h"
#include "game.h"
#include "gesture.h"
#include "graphics.h"
#include "options.h"
#include "platform/fault.h"
#include "platform/image_cache.h"
#include "screen.h"
#include "screens/gamescreen.h"
#include "screens/startscreen.h"
#include "sfx.h"
#include "timer.h"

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
  // The window; SDL repeats held keys by itself.
  if (!p.openWindow(windowConfig())) return;
  started_ = true;
  if (services.loadSounds) services.loadSounds();
  int w = p.drawableWidth(), h = p.drawableHeight();
  setSystemFlags(computeSystemFlags(p.osName(), w, h));
  // Without the font no screen has text: stop with the file's fault.
  if (auto error = makeFonts(p.assets()); !error.empty()) throw platform::EssentialFileError(error);
  if (!IS_ANDROID && services.loadSaveData) services.loadSaveData();

  // The game's own construction, then its services in the constructor's order.
  game.construct(w, h);
  // Throws when a palette or shader is broken: the window would stay black.
  if (services.makePipeline) game.graphics = services.makePipeline(w, h, GET_S(w, h));
  if (services.makeParticles) game.particle = services.makeParticles();
  if (services.makeController) game.controller = services.makeController();
  if (services.makeSettings) game.options = services.makeSettings();
  if (services.makeSaveFlags) game.saveFlags = services.makeSaveFlags();
  if (services.makeMusicDeck) game.musicDeck = services.makeMusicDeck();
  if (services.makeGesture) game.gesture = services.makeGesture();

  game.resize(w, h);
  if (services.makeIntegration) game.integration = services.makeIntegration();
  if (TWITCH_ENABLED && services.makeTwitchScreen) game.twitchScreen = services.makeTwitchScreen();
  if (!IS_ANDROID) game.checkAchievements();
  if (services.stage) {
    StageStart start = stageFromCommandLine(*services.stage);
    if (start.screen) {
      game.setScreen(start.screen);
      return;
    }
    std::fprintf(stderr, "quorvath: %s\n", start.error.c_str());
    std::fflush(stderr);
  }
  if (services.makeFirstScreen) game.setScreen(services.makeFirstScreen());
}

void loadStageWorlds() {
  auto& p = platform::get();
  for (int world = 1; world <= TOTAL_WORLDS; ++world) {
    const std::string folder = "assets/worlds/" + std::to_string(world) + "/";
    if (p.hasGraphics()) {
      auto palette = platform::gfx::cachedImage(p.assets(), folder + "palette.png");
      if (palette.ok()) game.worlds[world].palette = palette.value;
    }
    if (!p.hasAudio()) continue;
    auto theme = p.audio().load(folder + "theme.ogg", platform::audio::Mode::Streamed);
    if (!theme || !theme->error().empty()) continue;
    theme->setLooping(true);
    theme->setVolume(0.04);
    game.music[world] = theme;
  }
}

StageStart stageFromCommandLine(const std::string& text) {
  auto address = StageAddress::parse(text);
  if (!address) return {nullptr, "--stage " + text + ": not a stage address (WORLD-FLOOR-STAGE, as 1-1-3)"};
  loadStageWorlds();
  auto options = std::make_shared<StageOptions>();
  options->played = GameScreen::recorded(*address);
  GameScreen::Made made = GameScreen::create(*address, options);
  if (!made.screen) return {nullptr, made.error->text()};
  return {made.screen, ""};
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
  // Start-up bound the save data to this platform's save folder.
  Data = SaveData();
}

StartupServices defaultServices() {
  StartupServices s;
  s.loadSounds = [] {
    auto& p = platform::get();
    // The effects decode on workers while the window's first frame is made.
    if (p.hasAudio()) SFX.load(p.audio(), game.random, soundTable(), SoundRegistry::Decoding::Background);
  };
  s.loadSaveData = [] { Data.setup(); };
  s.makeSettings = [] { return std::make_shared<Options>(); };
  s.makeSaveFlags = [] { return std::make_shared<DataSaveFlags>(); };
  s.makeMusicDeck = [] { return std::make_shared<SfxMusicDeck>(SFX); };
  s.makePipeline = [](int w, int h, int scale) -> std::unique_ptr<RenderPipeline> {
    auto& p = platform::get();
    if (!p.hasGraphics()) return nullptr;
    loadPalette(p.assets(), DEFAULT_PALETTE_PATH);
    return std::make_unique<GraphicsPipeline>(p.graphics(), p.assets(), w, h, scale);
  };
  s.makeParticles = [] { return std::make_shared<ParticleSet>(game.random); };
  s.makeController = [] { return std::make_shared<Controller>(); };
  s.makeGesture = [] {
    return std::make_shared<GestureTracker>(
        [](PointerEvent event, const std::shared_ptr<TouchRecord>& record) { game.on(event, *record); });
  };
  s.makeFirstScreen = [] { return StartScreen::make(); };
  return s;
}

namespace {

const CommandOption* findOption(std::span<const CommandOption> options, std::string_view name) {
  for (const auto& option : options)
    if (name == option.name) return &option;
  return nullptr;
}

} // namespace

CommandLine readCommandLine(int argc, const char* const* argv, std::span<const CommandOption> options) {
  CommandLine line;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i] ? argv[i] : "";
    std::string_view name = arg, value;
    bool inlineValue = false;
    if (auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      inlineValue = true;
    }
    const CommandOption* option = findOption(options, name);
    if (!option) continue;
    if (*option->value == '\0') {
      if (!inlineValue) line.given[std::string(name)] = "";
      continue;
    }
    if (!inlineValue) {
      if (i + 1 >= argc) continue;
      value = argv[++i];
    }
    line.given[std::string(name)] = std::string(value);
  }
  return line;
}

std::string usageText() {
  std::string text = "Usage: quorvath [OPTION]...\n"
                     "A grid puzzle game: guide a hero up a tower of five worlds.\n\nOptions:\n";
  for (const auto& option : COMMAND_OPTIONS) {
    std::string left = std::string("  ") + option.name;
    if (*option.value) left += std::string(" ") + option.value;
    if (left.size() < 26)
      left.resize(26, ' ');
    else
      left += "  ";
    text += left + option.help + "\n";
  }
  text += "\nEnvironment:\n"
          "  QUORVATH_BASE           the folder holding assets/ and icons/ (by default\n"
          "                          the installed data, else the source tree)\n"
          "  XDG_DATA_HOME           where the save folder lies (by default ~/.local/share)\n"
          "\nProgress is saved in $XDG_DATA_HOME/quorvath/slot.data, by default\n"
          "~/.local/share/quorvath/slot.data. The game needs a display; under\n"
          "xvfb-run it runs headless.\n";
  return text;
}

std::string versionText() { return std::string("quorvath ") + QUORVATH_VERSION + "\n"; }

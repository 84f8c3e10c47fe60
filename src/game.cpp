#include "game.h"

#include "platform/audio.h"
#include "platform/gfx.h"
#include "platform/platform.h"
#include "screen.h"
#include "timer.h"

#include <algorithm>
#include <cmath>

Game game;

bool IS_MOBILE = false, IS_IOS = false, IS_ANDROID = false, IS_OSX = false, IS_BIG_HUD = false,
     TWITCH_ENABLED = true;

SystemFlags computeSystemFlags(const std::string& osName, int w, int h) {
  SystemFlags f;
  f.IS_ANDROID = osName == "Android";
  f.IS_IOS = osName == "iOS";
  f.IS_OSX = osName == "OS X";
  f.IS_MOBILE = f.IS_ANDROID || f.IS_IOS;
  f.IS_BIG_HUD = f.IS_MOBILE && h > 0 && static_cast<double>(w) / h > 1.6;
  f.TWITCH_ENABLED = !f.IS_MOBILE;
  return f;
}

void setSystemFlags(const SystemFlags& f) {
  IS_MOBILE = f.IS_MOBILE;
  IS_IOS = f.IS_IOS;
  IS_ANDROID = f.IS_ANDROID;
  IS_OSX = f.IS_OSX;
  IS_BIG_HUD = f.IS_BIG_HUD;
  TWITCH_ENABLED = f.TWITCH_ENABLED;
}

double SNAP(double v) {
  const double s = game.s;
  // Floored modulo: the remainder takes the sign of s.
  return v - (v - std::floor(v / s) * s);
}

std::pair<double, double> SNAPXY(double x, double y) { return {SNAP(x), SNAP(y)}; }

int GET_S(double w, double h) {
  double s = std::floor(std::min(w / 160.0, h / 144.0));
  return s < 1 ? 1 : static_cast<int>(s);
}

std::string stageAddress(int world, FloorKey floor, int stage) {
  const std::string f = floor.isSpecial() ? "special" : std::to_string(floor.number);
  return std::to_string(world) + "-" + f + "-" + std::to_string(stage);
}

bool ISINSIDE(const Point& a, const Rect& b) {
  return a.x > b.x && a.x < b.x + b.w && a.y > b.y && a.y < b.y + b.h;
}

namespace {
const std::map<std::string, std::string> KEY_ALIASES{{"space", "return"}, {"r", "backspace"}, {"a", "left"},
                                                     {"d", "right"},      {"s", "down"},      {"w", "up"}};
}

Game::Game() = default;

void Game::construct(int windowW, int windowH) {
  w = windowW;
  h = windowH;
  s = GET_S(windowW, windowH);
}

void Game::setScreen(std::shared_ptr<Screen> next, const std::string& transitionName) {
  // The continuation owns the screen it will show; a later setScreen that
  // replaces the hiding transition drops it unrun.
  auto continuation = [next, transitionName]() {
    game.screen = next;
    if (!next) return;
    next->setScale(game.s);
    next->resize(game.w, game.h);
    next->show([] {}, transitionName);
    if (game.twitch) game.twitch->onScreenChange(next);
  };
  if (auto current = screen) {
    current->hide(continuation, transitionName);
  } else {
    continuation();
  }
}

void Game::update(double dt) {
  Timer.update(dt);
  if (graphics) graphics->update(dt);
  if (particle) particle->update(dt);
  if (controller) controller->update(dt);

  if (auto held = transition) {
    held->update(dt);
    // Read again: a completion may have installed the next screen's transition.
    if (transition && transition->done) transition.reset();
  }

  if (auto current = screen) {
    current->update(dt);
    if (auto now = screen; now && now->effect) {
      auto effect = now->effect;
      effect->update(dt);
    }
  }

  twitchHandOver(dt);
  if (twitch) twitch->update(dt);
  if (integration) integration->update();
}

void Game::twitchHandOver(double dt) {
  if (auto pending = ircConnecting) {
    bool registered = false;
    try {
      registered = pending->connectUpdate(dt);
    } catch (...) {
      registered = false; // absorbed; polled again next frame
    }
    if (registered) {
      irc = pending->connection();
      JoinInfo info = pending->joinInfo();
      if (irc) irc->join("#" + info.username);
      if (!twitchObject && makeTwitch) twitchObject = makeTwitch();
      twitch = twitchObject;
      if (twitch) {
        twitch->setClientID(twitchClientID);
        twitch->auth(info.username, info.token);
      }
      ircConnecting.reset();
    }
  }
  if (auto connection = irc) {
    try {
      connection->poll();
    } catch (...) {
      // A lost link is of no further use; the twitch object stays for the next login.
      try {
        connection->close();
      } catch (...) {
      }
      if (irc == connection) irc.reset();
    }
  }
}

void Game::resize(int newW, int newH) {
  w = newW;
  h = newH;
  s = GET_S(newW, newH);
  if (auto current = screen) {
    current->setScale(s);
    current->resize(w, h);
  }
  if (graphics) graphics->resize(w, h, s);
}

void Game::draw() {
  if (!graphics) return;
  auto background = [this]() {
    if (auto current = screen) current->draw(DrawLayer::map);
  };
  auto foreground = [this]() {
    if (auto current = screen) current->draw(DrawLayer::objects);
    drawParticles();
  };
  graphics->draw(background, foreground);
}

void Game::drawParticles() {
  // The particle set works in virtual pixels.
  if (!platform::isSet() || !platform::get().hasGraphics()) return;
  auto& g = platform::get().graphics();
  g.push();
  g.scale(static_cast<float>(s), static_cast<float>(s));
  if (particle) particle->draw();
  g.pop();
  g.setColor(255, 255, 255, 255);
}

bool Game::keysPass(bool (Screen::*has)() const) const {
  return screen && !transition && ((*screen).*has)() && screen->acceptsKeys();
}

void Game::keypressed(const std::string& key, bool isrepeat) {
  if (!keysPass(&Screen::hasKeypressed)) return;
  auto current = screen;
  std::string name = key;
  if (!current->dontUseAliases) {
    auto it = KEY_ALIASES.find(key);
    if (it != KEY_ALIASES.end()) name = it->second;
  }
  current->keypressed(name, isrepeat);
}

void Game::keyreleased(const std::string& key) {
  if (!keysPass(&Screen::hasKeyreleased)) return;
  auto current = screen;
  current->keyreleased(key);
}

void Game::textinput(const std::string& text) {
  if (!keysPass(&Screen::hasTextinput)) return;
  auto current = screen;
  current->textinput(text);
}

void Game::touch(long long id, double x, double y) {
  if (gesture) gesture->touch(id, x, y);
}
void Game::touchmoved(long long id, double x, double y) {
  if (gesture) gesture->touchmoved(id, x, y);
}
void Game::touchreleased(long long id, double x, double y) {
  if (gesture) gesture->touchreleased(id, x, y);
}

void Game::on(PointerEvent event, const TouchRecord& info) {
  if (!screen || transition || !screen->hasTouch()) return;
  auto current = screen;
  current->touch(event, info);
}

void Game::setPalette(int worldIndex) {
  auto it = worlds.find(worldIndex);
  if (it == worlds.end() || !graphics) return;
  graphics->setPalette(it->second.palette);
}

void Game::playMusic(const std::string& index) {
  if (!musicDeck) return;
  Track chosen;
  double factor = 1;
  if (index == "dark") {
    chosen = musicDeck->darkness();
  } else if (index == "bossfight") {
    chosen = musicDeck->bossfight();
    factor = musicDeck->bossfightmultiplier();
  } else {
    try {
      auto it = music.find(std::stoi(index));
      if (it != music.end()) chosen = it->second;
    } catch (...) {
    }
  }
  // A theme that never loaded keeps whatever plays now.
  if (!chosen) return;
  if (chosen != musicDeck->current()) {
    if (auto old = musicDeck->current()) musicDeck->fade(old, 0, 1);
    musicDeck->setCurrent(chosen);
  }
  chosen->setPitch(1);
  musicDeck->fade(chosen, musicDeck->currmusicvolume() * factor, 1);
}

void Game::vibrate() {
  // Phones only; there is no phone build.
  if (!IS_MOBILE || !setting("vibration")) return;
}

void Game::award(const std::string& id, bool nowrite) {
  if (integration) integration->award(id);
  if (nowrite || achievements.count(id)) return;
  achievements.insert(id);
  if (saveFlags) saveFlags->setFlag("achievement-" + id, true);
}

void Game::checkAchievements() {
  if (!saveFlags) return;
  const std::string prefix = "achievement-";
  for (const auto& key : saveFlags->topLevelKeys()) {
    if (key.size() <= prefix.size() || key.compare(0, prefix.size(), prefix) != 0) continue;
    std::string id = key.substr(prefix.size());
    achievements.insert(id);
    award(id, true);
  }
}

bool Game::setting(const std::string& name) const {
  if (!options) return true;
  auto v = options->get(name);
  return !v || *v == "enabled";
}

void Game::joystickpressed(const std::string& button) {
  if (controller && setting("gamepad")) controller->pressed(button);
}
void Game::gamepadpressed(const std::string& button) {
  if (controller && setting("gamepad")) controller->pressed(button);
}
void Game::joystickreleased(const std::string& button) {
  if (controller && setting("gamepad")) controller->released(button);
}
void Game::joystickaxis(double x, double y) {
  if (controller && setting("gamepad")) controller->movementaxis(x, y);
}
void Game::panaxis(double x, double y) {
  if (controller && setting("gamepad")) controller->panaxis(x, y);
}
void Game::dpadaxis(bool up, bool down, bool left, bool right) {
  if (controller && setting("gamepad")) controller->dpadaxis(up, down, left, right);
}

void Game::setProgress(const ProgressSource& floorScreen) {
  auto [completed, total] = floorScreen.getProgress();
  progress[floorScreen.worldindex()][floorScreen.floorIndex()] = FloorProgress{completed, total};
}

double Game::getProgress() const {
  double completed = 0, stages = 0;
  for (const auto& [world, floors] : progress)
    for (const auto& [floor, p] : floors) {
      completed += p.completed;
      stages += p.stages;
    }
  // Nothing recorded yet reads as no progress rather than 0/0.
  return stages > 0 ? completed / stages : 0.0;
}

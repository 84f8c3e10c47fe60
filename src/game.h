// The one Game object: current screen and transition, the frame loop, input
// gating and aliases, music, achievements and overall progress.
#pragma once

#include "gesture.h"
#include "random.h"
#include "seams.h"
#include "twitchsettings.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class FloorScreen;
class Screen;
class Transition;

constexpr int TOTAL_WORLDS = 5;

// Set once at start-up from the platform's OS name and the window size.
struct SystemFlags {
  bool IS_MOBILE = false;
  bool IS_IOS = false;
  bool IS_ANDROID = false;
  bool IS_OSX = false;
  bool IS_BIG_HUD = false;
  bool TWITCH_ENABLED = true;
};
SystemFlags computeSystemFlags(const std::string& osName, int w, int h);
void setSystemFlags(const SystemFlags& flags);
extern bool IS_MOBILE, IS_IOS, IS_ANDROID, IS_OSX, IS_BIG_HUD, TWITCH_ENABLED;

// The scale of the 160 by 144 picture in a w by h window: at least 1.
int GET_S(double w, double h);

// Rounds down (towards minus infinity) to a multiple of the game's scale, so
// whatever is drawn there lands on the virtual pixel grid.
double SNAP(double v);
std::pair<double, double> SNAPXY(double x, double y);

struct Point {
  double x = 0, y = 0;
};
struct Rect {
  double x = 0, y = 0, w = 0, h = 0;
};
// Strictly inside: a point on an edge is outside.
bool ISINSIDE(const Point& a, const Rect& b);

// A floor by number, or a world's secret floor.
struct FloorKey {
  int number = 0; // 0 stands for the secret floor
  static FloorKey special() { return FloorKey{0}; }
  bool isSpecial() const { return number == 0; }
  auto operator<=>(const FloorKey&) const = default;
};

// A stage's address as texts and save flags write it: world, floor and stage
// joined by hyphens, "1-1-1", or "1-special-1" on a secret floor.
std::string stageAddress(int world, FloorKey floor, int stage);

struct FloorProgress {
  int completed = 0;
  int stages = 0;
};

struct WorldRecord {
  std::shared_ptr<const platform::gfx::Image> palette;
  // The world's floor screens; a stage hands over to its own.
  std::map<FloorKey, std::shared_ptr<FloorScreen>> floors;
};

// What setProgress needs of a floor screen.
class ProgressSource {
public:
  virtual ~ProgressSource() = default;
  virtual int worldindex() const = 0;
  virtual FloorKey floorIndex() const = 0;
  // (completed, total) of the floor's numbered stages.
  virtual std::pair<int, int> getProgress() const = 0;
};

// The teleporter ring's one program-wide fact: whether any teleporter was
// on at the last check. It outlives stages; no stage copy holds it.
struct TeleporterService {
  bool anyOn = false;
};

class Game {
public:
  Game();

  // The constructor's work, run by start-up once the window's size is known.
  void construct(int windowW, int windowH);

  void setScreen(std::shared_ptr<Screen> screen, const std::string& transition = "");
  void update(double dt);
  void resize(int w, int h);
  void draw();

  void keypressed(const std::string& key, bool isrepeat);
  void keyreleased(const std::string& key);
  void textinput(const std::string& text);
  void touch(long long id, double x, double y);
  void touchmoved(long long id, double x, double y);
  void touchreleased(long long id, double x, double y);
  // The pointer tracker's listener.
  void on(PointerEvent event, const TouchRecord& info);

  void setPalette(int worldIndex);
  void playMusic(const std::string& index);
  void vibrate();
  void award(const std::string& id, bool nowrite = false);
  void checkAchievements();

  void joystickpressed(const std::string& button);
  void gamepadpressed(const std::string& button);
  void joystickreleased(const std::string& button);
  void joystickaxis(double x, double y);
  void panaxis(double x, double y);
  void dpadaxis(bool up, bool down, bool left, bool right);

  void setProgress(const ProgressSource& floorScreen);
  double getProgress() const;

  // Fields.
  std::set<std::string> achievements;
  std::unique_ptr<RenderPipeline> graphics;
  std::shared_ptr<ParticleLayer> particle;
  std::shared_ptr<ControllerSeam> controller;
  std::shared_ptr<SettingsSeam> options;
  std::map<int, std::map<FloorKey, FloorProgress>> progress;
  std::vector<std::string> worldNames{"Dungeon", "Factory", "Warehouse", "Library", "Chambers"};
  std::map<FloorKey, std::string> worldLetters{{FloorKey{1}, "A"}, {FloorKey{2}, "B"},
                                               {FloorKey{3}, "C"}, {FloorKey{4}, "D"},
                                               {FloorKey{5}, "E"}, {FloorKey::special(), "special"}};
  std::shared_ptr<GestureSeam> gesture;
  int s = 1;
  int w = 0, h = 0;
  std::shared_ptr<Screen> screen;
  std::shared_ptr<Transition> transition;
  std::map<int, WorldRecord> worlds;
  std::map<int, Track> music;
  std::shared_ptr<Integration> integration;
  std::shared_ptr<Screen> twitchScreen;
  std::shared_ptr<PendingChat> ircConnecting;
  std::shared_ptr<ChatConnection> irc;
  std::shared_ptr<TwitchLink> twitch;
  std::shared_ptr<Screen> slot;

  // Seams that are services of their own but reached through game.
  std::shared_ptr<SaveFlags> saveFlags;
  std::shared_ptr<MusicDeck> musicDeck;
  // The run's one twitch object, made at the first completed login.
  std::function<std::shared_ptr<TwitchLink>()> makeTwitch;
  std::shared_ptr<TwitchLink> twitchObject;
  std::string twitchClientID = buildsettings::TWITCH_CLIENT_ID;

  Random random;
  TeleporterService teleporters;

private:
  bool keysPass(bool (Screen::*has)() const) const;
  void twitchHandOver(double dt);
  bool setting(const std::string& name) const;
  void drawParticles();
};

extern Game game;

// Plays stages headless on the real shell: the start-up of the game with a
// temporary save folder, a seeded random source, the drawing recorder, the
// recording audio, a pipeline that records its palettes, and the worlds'
// palettes and themes. Frames are whole (every event, game.update,
// game.draw) at a fixed dt; keys go through the headless platform.
#pragma once

#include "boards/makers.h"
#include "boards/stageoptions.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/null_audio.h"
#include "platform/headless/recording_graphics.h"
#include "screens/floorscreen.h"
#include "screens/gamescreen.h"
#include "screens/gamescreen/tutorialpanels.h"
#include "screens/startscreen.h"
#include "startup.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace support {

// The render pipeline's palette calls, by the world whose palette it was.
struct PalettePipeline : RenderPipeline {
  void update(double) override {}
  void draw(const std::function<void()>& background, const std::function<void()>& foreground) override {
    background();
    foreground();
  }
  void resize(int, int, int) override {}
  void setPalette(std::shared_ptr<const platform::gfx::Image> p) override {
    palettes.push_back(std::move(p));
  }
  void setDownsampleLevel(double) override {}
  void setBloom(double) override {}
  void setGlitch(double amount) override { glitches.push_back(amount); }
  std::vector<std::shared_ptr<const platform::gfx::Image>> palettes;
  std::vector<double> glitches;
};

// How a move list is played.
struct PlayOptions {
  // Stop at the first refused move and name it.
  bool strict = false;
  // Stop at a tutorial panel instead of closing it with "return".
  bool panelStops = false;
  // Stop when another screen replaces the stage (a character's retry)
  // instead of playing on there.
  bool replacedStops = false;
  // Seconds a move may take to be taken and to end.
  double limit = 10;
  // Seconds to run on after the last move, waiting for an outcome.
  double rest = 3;
};

// One move of a played list: its index, the frame it was taken in and its
// result ("Started", "InPlace", "Refused", "change" or "not taken").
struct PlayedMove {
  size_t index = 0;
  long frame = 0;
  std::string result;
  // The controlled hero's cell before the move and once input opened again
  // after it: a refused move into a teleporter still moves the hero.
  std::pair<double, double> from, to;
};

// One word of a replayed list: the word, the frame whose update took it
// (frame 1 is the stage screen's first update), and its result.
struct ReplayedWord {
  size_t index = 0;
  std::string word;
  long frame = 0;
  std::string result;
};

struct PlayResult {
  StageOutcome outcome;
  std::vector<PlayedMove> steps;
  // No outcome within the rest after the last move.
  bool unfinished = false;
  // Each tutorial page turned, as "<panel> <page>".
  std::vector<std::string> panelPages;
  // "return" presses that talked a conversation through.
  int talkPresses = 0;
  // The index of the move before which a new stage screen had taken over,
  // one for each (the moves' count when it came after the last).
  std::vector<size_t> replacedAt;
  // Why the list stopped early (a refused move in strict mode, a panel in
  // panel-stop mode, a limit);
  // empty when every move was played.
  std::string message;
  // A replay: each word taken (a new screen that replaced the stage took the
  // rest, from the index in replacedAt).
  std::vector<ReplayedWord> words;
};

class StageDriver {
public:
  static constexpr double DT = 1.0 / 64;

  // Starts the game over the asset tree at root, its window w by h.
  explicit StageDriver(const std::string& root, uint64_t seed = 20270103, int w = 1280, int h = 720,
                       std::optional<std::string> stageArgument = std::nullopt);
  ~StageDriver();
  StageDriver(const StageDriver&) = delete;
  StageDriver& operator=(const StageDriver&) = delete;

  // Builds the stage and makes it the screen; the StageError's text, or "".
  std::string load(const StageAddress& address, std::shared_ptr<StageOptions> options = nullptr,
                   const Makers& makers = gameMakers());

  void frame();
  void frames(int n);
  // Frames for that long, rounded to whole frames.
  void run(double seconds);
  // Frames until pred holds; a failure naming what was awaited when it does
  // not within `limit` seconds.
  testing::AssertionResult until(const std::function<bool()>& pred, double limit, const std::string& what);
  // Frames until the showing transition of the current screen is over.
  testing::AssertionResult settle(double limit = 3);

  // Plays a move list through the held keys ("tab" for a switch): each move
  // waits for the input gate, holds its key until the screen takes a move
  // and lets go; after the last it runs on until an outcome or the rest.
  PlayResult play(const MoveList& moves, const PlayOptions& options = {});
  // Builds the stage with the moves as its options' list and lets the
  // screen replay them, closing panels as play does, until an outcome, or
  // the rest after the list ran out, or a limit without a word taken. When
  // another screen replaces the stage, the words left go to it.
  PlayResult replay(const StageAddress& address, const MoveList& moves, const PlayOptions& options = {},
                    std::shared_ptr<StageOptions> stageOptions = nullptr);
  // The move list the map at the address carries as its solution.
  static MoveList solutionOf(const StageAddress& address, bool played = false);

  // Keys: a press is down for one frame; a hold stays down until released.
  void press(const std::string& key);
  void hold(const std::string& key);
  void release(const std::string& key);
  // The controller's stick and pad directions ("up" ... or none).
  void stick(std::optional<std::string> dir);
  void pad(std::optional<std::string> dir);

  // What the game shows.
  std::shared_ptr<GameScreen> stage() const;
  // "stage 1-1-2", "start", "floor", "none", or "other".
  std::string where() const;
  StageOutcome outcome() const;
  int life() const;
  struct Hero {
    double x = 0, y = 0;
    StateName state = StateName::idle;
    bool onBoard = false;
    Dir dir = Dir::down;
  };
  std::vector<Hero> heroes() const;
  Hero controlled() const;
  double time() const { return frames_ * dt; }
  // Sounds played since the last call, by file stem ("defeat", "victory").
  std::vector<std::string> played();
  // Whether the save data has the stage as won.
  bool recorded(const StageAddress& address) const { return GameScreen::recorded(address); }
  // The palette last given to the pipeline, as its world, or 0.
  int paletteWorld() const;

  double dt = DT;
  std::string saveRoot;
  platform::headless::HeadlessPlatform host;
  std::shared_ptr<platform::headless::RecordingGraphics> graphics;
  std::shared_ptr<platform::audio::NullAudio> audio;
  PalettePipeline* pipeline = nullptr;
  std::unique_ptr<QuorvathApp> app;

private:
  long frames_ = 0;
  size_t soundsSeen_ = 0;
  std::vector<std::string> releaseNext_;
};

} // namespace support

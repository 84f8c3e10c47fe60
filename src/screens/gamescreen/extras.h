// The stage screen's seams: one narrow interface for each extra that later
// builds fill in (tutorial panels, zoom and replay, the checkpoint and the
// boss, the floor screens, the teleporter ring, the death emitters). An
// empty seam skips its step.
#pragma once

#include "element.h"
#include "gesture.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class Board;
class Emitter;
class GameScreen;
class Screen;

namespace stage {

// The tutorial panels: children of the screen added before the HUD; while
// one is started it takes the keys and closes the input gate.
class TutorialSeam {
public:
  virtual ~TutorialSeam() = default;
  virtual std::vector<ElementPtr> makePanels(GameScreen& screen) = 0;
  // The panels `from` holds, for its copy `to`, each with its state; made
  // afresh where the seam keeps no state.
  virtual std::vector<ElementPtr> clonePanels(const GameScreen& /*from*/, GameScreen& to) {
    return makePanels(to);
  }
  // Once the panels and the HUD are children: the first panel due shows.
  virtual void start(GameScreen& screen) = 0;
  virtual bool started(const GameScreen& screen) const = 0;
  virtual void keypressed(GameScreen& screen, const std::string& key, bool isrepeat) = 0;
  // True when the panel took the pointer event: nothing else may see it.
  virtual bool touch(GameScreen& screen, PointerEvent event) = 0;
  // After the stage's character has talked.
  virtual void showActivated(GameScreen& screen) = 0;
  virtual void resize(GameScreen& screen, double w, double h) = 0;
};

// Zoom and pan, long press, hero switching and the replay of move lists.
class InputSeam {
public:
  virtual ~InputSeam() = default;
  virtual void setBoardScaleOffset(GameScreen& screen, int offset) = 0;
  virtual bool replayDelayPending(const GameScreen& screen) const = 0;
  virtual void advanceLongPress(GameScreen& screen, double dt) = 0;
  // True when a replayed move was taken: the rest of the frame is skipped.
  virtual bool takeReplayedMove(GameScreen& screen) = 0;
  virtual void pan(GameScreen& screen, double dt) = 0;
  virtual void clampPan(GameScreen& screen) = 0;
  virtual void advanceReplayDelay(GameScreen& screen, double dt) = 0;
  virtual bool replaying(const GameScreen& screen) const = 0;
  virtual void changeCharacter(GameScreen& screen) = 0;
  virtual void zoom(GameScreen& screen, int step) = 0;
  virtual void onShow(GameScreen& screen) = 0;
  virtual void aButtonPressed(GameScreen& screen) = 0;
  // A pointer event the tutorial panels and the HUD left to the board.
  virtual void touch(GameScreen& /*screen*/, PointerEvent /*event*/, const TouchRecord& /*info*/) {}
};

// The checkpoint flag, the boss fight and the ending.
class CheckpointSeam {
public:
  virtual ~CheckpointSeam() = default;
  virtual void restoreWave(GameScreen& screen) = 0;
  virtual void plantFlag(GameScreen& screen) = 0;
  // The screen restored from the checkpoint in game.slot with the given
  // options, and its transition.
  virtual std::pair<std::shared_ptr<Screen>, std::string>
  restore(GameScreen& screen, const std::shared_ptr<StageOptions>& options) = 0;
};

// The teleporter ring's recount and stop.
class TeleporterSeam {
public:
  virtual ~TeleporterSeam() = default;
  virtual void check(Board& board) = 0;
  virtual void stop(Board& board) = 0;
};

// The particles a dead hero turns into.
class DeathEmitterSeam {
public:
  virtual ~DeathEmitterSeam() = default;
  virtual std::shared_ptr<Emitter> dust(Board& board) = 0;
  virtual std::shared_ptr<Emitter> acid(Board& board) = 0;
};

struct Extras {
  std::shared_ptr<TutorialSeam> tutorial;
  std::shared_ptr<InputSeam> input;
  std::shared_ptr<CheckpointSeam> checkpoint;
  std::shared_ptr<TeleporterSeam> teleporter;
  std::shared_ptr<DeathEmitterSeam> emitters;
};

// The tutorial panels of the stage and of panning.
std::shared_ptr<TutorialSeam> tutorialPanels();
// Zoom, pan, pointer, hero switch and replay, as the stage screen's members.
std::shared_ptr<InputSeam> inputExtras();

// The seams as the game fills them today: the tutorial panels, the input
// extras, the teleporter ring and the death emitters.
Extras defaults();
// What every new stage screen is built with (the defaults until changed);
// a screen keeps its own copy.
Extras& extras();

} // namespace stage

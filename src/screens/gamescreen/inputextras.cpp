// The input-extras seam as the game fills it: each step goes to the stage
// screen's own member.
#include "screens/gamescreen.h"

namespace stage {
namespace {

// Holds no data: the screen comes with each call, so one object can serve several screens.
struct ScreenInput : InputSeam {
  void setBoardScaleOffset(GameScreen& s, int offset) override { s.setBoardScaleOffset(offset); }
  // Tests that the delay exists, not its size: startReplay sets it to 0, which is already pending,
  // and advanceReplayDelay resets it once it passes REPLAY_DELAY.
  bool replayDelayPending(const GameScreen& s) const override { return s.solutionDelay.has_value(); }
  void advanceLongPress(GameScreen& s, double dt) override { s.advanceLongPress(dt); }
  bool takeReplayedMove(GameScreen& s) override { return s.takeReplayedMove(); }
  void pan(GameScreen& s, double dt) override { s.panWithStick(dt); }
  void clampPan(GameScreen& s) override { s.clampPan(); }
  void advanceReplayDelay(GameScreen& s, double dt) override { s.advanceReplayDelay(dt); }
  // Still true when the last word has been taken: the empty list is dropped by the
  // takeReplayedMove call after that.
  bool replaying(const GameScreen& s) const override { return s.solution != nullptr; }
  void changeCharacter(GameScreen& s) override { s.switchHeroes(); }
  void zoom(GameScreen& s, int step) override { s.zoom(step); }
  void onShow(GameScreen& s) override { s.startReplay(); }
  void aButtonPressed(GameScreen& s) override { s.aButton(); }
  void touch(GameScreen& s, PointerEvent event, const TouchRecord& info) override {
    s.touchBoard(event, info);
  }
};

} // namespace

std::shared_ptr<InputSeam> inputExtras() { return std::make_shared<ScreenInput>(); }

} // namespace stage

// The stage screen's tests: a driver over the fixture tree, and recorders
// for every seam of the screen, writing to one log.
#pragma once

#include "boards/emitter.h"
#include "screens/floorscreen.h"
#include "screens/gamescreen.h"
#include "support/stagedriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Log = std::vector<std::string>;

// Every seam at once; each call is a line of the log.
struct SeamRecorder : stage::TutorialSeam,
                      stage::InputSeam,
                      stage::CheckpointSeam,
                      stage::TeleporterSeam,
                      stage::DeathEmitterSeam {
  Log* log;
  explicit SeamRecorder(Log* l) : log(l) {}

  bool panelStarted = false, delayPending = false, replayMove = false, replayingList = false;
  std::shared_ptr<Element> panel;
  double resizedHudWidth = -1; // the HUD's width when the panels were resized
  // The replay delay says "after the dark" once the darkness has moved on
  // from a flicker clock set at 0.5.

  std::vector<ElementPtr> makePanels(GameScreen&) override;
  bool started(const GameScreen&) const override { return panelStarted; }
  void keypressed(GameScreen&, const std::string& key, bool) override { log->push_back("panel key " + key); }
  void start(GameScreen&) override {}
  bool touch(GameScreen&, PointerEvent) override {
    if (panelStarted) log->push_back("panel touch");
    return panelStarted;
  }
  void showActivated(GameScreen&) override { log->push_back("activated"); }
  void resize(GameScreen& s, double, double) override;

  void setBoardScaleOffset(GameScreen& s, int offset) override;
  bool replayDelayPending(const GameScreen&) const override;
  void advanceLongPress(GameScreen&, double) override { log->push_back("longpress"); }
  bool takeReplayedMove(GameScreen&) override;
  void pan(GameScreen&, double) override { log->push_back("pan"); }
  void clampPan(GameScreen&) override { log->push_back("clamp"); }
  void advanceReplayDelay(GameScreen& s, double) override;
  bool replaying(const GameScreen&) const override { return replayingList; }
  void changeCharacter(GameScreen&) override { log->push_back("change"); }
  void zoom(GameScreen&, int step) override { log->push_back("zoom " + std::to_string(step)); }
  void onShow(GameScreen&) override { log->push_back("input show"); }
  void aButtonPressed(GameScreen&) override { log->push_back("a button"); }

  void restoreWave(GameScreen&) override { log->push_back("restore wave"); }
  void plantFlag(GameScreen&) override { log->push_back("flag"); }
  std::pair<std::shared_ptr<Screen>, std::string> restore(GameScreen&,
                                                          const std::shared_ptr<StageOptions>&) override;

  void check(Board&) override { log->push_back("teleporters check"); }
  void stop(Board&) override { log->push_back("teleporters stop"); }

  std::shared_ptr<Emitter> dust(Board&) override;
  std::shared_ptr<Emitter> acid(Board&) override;
};

// A particle set that only says what it is.
struct NamedEmitter : Emitter {
  explicit NamedEmitter(std::string n) : name(std::move(n)) {}
  std::string name;
  void update(Board&, double) override {}
  void draw(double, double, double) override {}
  std::shared_ptr<Emitter> clone() const override { return std::make_shared<NamedEmitter>(*this); }
  void feed(Board&, const FrameSource&, const FeedOptions&) override {}
  std::string dump() const override { return name; }
};

// A floor screen that logs what the stage tells it.
struct RecordingFloor : FloorScreen {
  explicit RecordingFloor(Log* l) : log(l) {}
  Log* log;
  void onStageCompleted(int stageIndex, bool dontAnimate) override;
  void checkCompletion() override { log->push_back("floor checkCompletion"); }
  void show(std::function<void()> onDone, const std::string& transition) override;
};

class StageTest : public testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // Fills every seam with the recorder.
  void withSeams();
  // Loads and shows the stage at that address, its transition over.
  std::shared_ptr<GameScreen> start(const std::string& address,
                                    std::shared_ptr<StageOptions> options = nullptr);
  // Presses and releases the pointer at the centre of an element.
  void click(const Element& e);

  std::unique_ptr<support::StageDriver> driver;
  Log log;
  std::shared_ptr<SeamRecorder> seams = std::make_shared<SeamRecorder>(&log);
};

/*
 * Records what a stage screen calls on its seams and floor as lines of one log, so tests can check
 * the order of calls across them. The seam methods mostly log and return canned answers from the
 * recorder's flags, while RecordingFloor's show also passes on to the real one. StageTest owns the
 * log and the driver, and start hands back a settled screen.
 */
#include "stage_fixture.h"

#include "game.h"

#include <cmath>

std::vector<ElementPtr> SeamRecorder::makePanels(GameScreen&) {
  panel = std::make_shared<Element>();
  panel->updateSlot = [this](Element&, double) { log->push_back("children"); };
  log->push_back("panels made");
  return {panel};
}

void SeamRecorder::resize(GameScreen& s, double, double) { resizedHudWidth = s.hud->w; }

void SeamRecorder::setBoardScaleOffset(GameScreen& s, int offset) {
  log->push_back("zoom set " + std::to_string(offset));
  s.boardScaleOffset = offset;
}

bool SeamRecorder::replayDelayPending(const GameScreen&) const {
  log->push_back("gate");
  return delayPending;
}

bool SeamRecorder::takeReplayedMove(GameScreen&) {
  log->push_back("replay move");
  return replayMove;
}

void SeamRecorder::advanceReplayDelay(GameScreen& s, double) {
  // A darkT of exactly 0.5 or no darkness gives the plain line; only a value above 0.5 adds the
  // suffix.
  log->push_back(std::string("replay delay") +
                 (s.darkness && s.darkness->darkT > 0.5 ? " after the dark" : ""));
}

std::pair<std::shared_ptr<Screen>, std::string> SeamRecorder::restore(GameScreen&,
                                                                      const std::shared_ptr<StageOptions>&) {
  log->push_back("restore");
  return {nullptr, ""};
}

std::shared_ptr<Emitter> SeamRecorder::dust(Board&) { return std::make_shared<NamedEmitter>("dust"); }
std::shared_ptr<Emitter> SeamRecorder::acid(Board&) { return std::make_shared<NamedEmitter>("acid"); }

void RecordingFloor::onStageCompleted(int stageIndex, bool dontAnimate) {
  log->push_back("floor completed " + std::to_string(stageIndex) + (dontAnimate ? " still" : ""));
}

void RecordingFloor::show(std::function<void()> onDone, const std::string& transition) {
  log->push_back("floor show");
  FloorScreen::show(std::move(onDone), transition);
}

void StageTest::SetUp() { driver = std::make_unique<support::StageDriver>(STAGE_FIXTURE_TREE); }

// Members die in reverse order, which would end the log before the driver; resetting here keeps
// the log alive while the screen goes.
void StageTest::TearDown() { driver.reset(); }

void StageTest::withSeams() { stage::extras() = {seams, seams, seams, seams, seams}; }

std::shared_ptr<GameScreen> StageTest::start(const std::string& address,
                                             std::shared_ptr<StageOptions> options) {
  auto a = StageAddress::parse(address);
  EXPECT_TRUE(a) << address;
  if (!a) return nullptr;
  EXPECT_EQ(driver->load(*a, std::move(options)), "");
  EXPECT_TRUE(driver->settle());
  return driver->stage();
}

void StageTest::click(const Element& e) {
  // Rounds down to whole pixels: x 10 and width 5 give 12.5, pressed at 12.
  const double cx = std::floor(e.x + e.w / 2), cy = std::floor(e.y + e.h / 2);
  driver->host.pressMouse(cx, cy);
  driver->frame();
  driver->host.releaseMouse(cx, cy);
  driver->frame();
}

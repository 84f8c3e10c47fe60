// The move tests' fixture: the stage driver over the fixture tree, the move
// pieces' table, and every seam recording.
#pragma once

#include "screens/gamescreen.h"
#include "stage_fixture.h"
#include "support/movepieces.h"
#include "support/stagedriver.h"

// A stage test over the move pieces, with every seam recording.
class MovesTest : public testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  // Loads and shows the stage at that address ("3-1-2") built with the move
  // pieces; both logs start empty.
  std::shared_ptr<GameScreen> start(const std::string& address, double dt = support::StageDriver::DT);
  // One move through the driver, its result as the driver logs it.
  std::string play(Move move);
  // The move log's lines that begin with `prefix`.
  std::vector<std::string> lines(const std::string& prefix) const;
  // The same with piece ids taken out ("#3").
  static std::string withoutIds(std::string line);

  std::unique_ptr<support::StageDriver> driver;
  Log seamLog;
  std::shared_ptr<SeamRecorder> seams = std::make_shared<SeamRecorder>(&seamLog);
};

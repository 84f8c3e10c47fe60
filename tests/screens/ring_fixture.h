// The teleporter and belt tests' stage: the stage driver over the fixture
// tree, the game's pieces, the ring's seam counting its checks, deaths
// counted as their emitters are asked for, and a monster whose reactions
// the test scripts and whose steps go through the real monster move.
#pragma once

#include "agents/teleporter.h"
#include "screens/gamescreen.h"
#include "support/scripted_monster.h"
#include "support/stagedriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct RingSeams : stage::TeleporterSeam, stage::DeathEmitterSeam {
  int checks = 0, stops = 0, acidDeaths = 0, dustDeaths = 0;
  void check(Board& board) override {
    ++checks;
    teleporter::check(board);
  }
  void stop(Board&) override {
    ++stops;
    teleporter::stop();
  }
  std::shared_ptr<Emitter> dust(Board& board) override;
  std::shared_ptr<Emitter> acid(Board& board) override;
};

// A scripted monster that steps like a real one (leave, enter, its walk,
// the step hooks of its new cell), and whose own step attacks a hero that
// arrives on it. It reacts as the test's script says.
class RidingMonster : public ScriptedMonster {
public:
  RidingMonster(std::string name, Log* log, int x, int y, int initiative, std::string race = "zombie");
  Hooks hooks() const override {
    return {Hook::React, Hook::Move, Hook::OnRemoveFromBoard, Hook::OnEvent, Hook::Attack, Hook::Step};
  }

protected:
  RidingMonster(const RidingMonster&) = default;
  std::unique_ptr<Piece> cloneImpl() const override {
    return std::unique_ptr<Piece>(new RidingMonster(*this));
  }
  void doMove(const MonsterReaction& reaction, double delay) override;
  bool doStep(Board& board, PieceId mover, std::optional<Continuation> onDone) override;
};

class RingTest : public testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

public:
  // Loads and shows the fixture stage 2-5-<n>, its transition over; the
  // counts start at 0.
  std::shared_ptr<GameScreen> start(int stage);
  // One move through the held keys, waiting for it to end: its result as
  // the driver logs it.
  std::string play(Move move);
  // The same, returning in the frame the screen took it.
  MoveOutcome take(Move move);
  Board& board() { return *driver->stage()->stageBoard; }
  PieceId hero() { return driver->stage()->controlled; }
  // Frames until the hero rests again.
  testing::AssertionResult rest(double limit = 5);
  template <class T> PieceId add(std::unique_ptr<T> piece) { return board().addObject(std::move(piece)); }
  std::vector<Teleporter*> ring();

  // What the stage's monsters log, and what each reacts with.
  static std::vector<std::string>& monsterLog();
  static std::function<std::optional<MonsterReaction>(Board&, ScriptedMonster&)>& script();

  std::unique_ptr<support::StageDriver> driver;
  std::shared_ptr<RingSeams> seams = std::make_shared<RingSeams>();
};

// The game's table with the monster slot making riding monsters.
const Makers& ringMakers();

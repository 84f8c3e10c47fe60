// The headless world the movement states, the hero and the hat run in: the
// real asset tree for the sheets, a drawing recorder, the recording audio
// behind SFX, a stage that logs what pieces ask of it and deals scripted
// random numbers, and a few plain pieces that log their hooks.
#pragma once

#include "agents/flux.h"
#include "boards/board.h"
#include "boards/boardmap.h"
#include "boards/emitter.h"
#include "boards/nullstage.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/null_audio.h"
#include "platform/headless/recording_graphics.h"
#include "random.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using Log = std::vector<std::string>;

class GridMap : public BoardMap {
public:
  GridMap(int w, int h) : w_(w), h_(h) {}
  int width() const override { return w_; }
  int height() const override { return h_; }
  int tileWidth() const override { return 16; }
  int tileHeight() const override { return 16; }
  void draw() const override {}

private:
  int w_, h_;
};

// Logs camera, shake, deaths and finished moves; `probe` runs at each death report, so a
// test can look at the board at the moment a completion runs.
struct RecStage : NullStage {
  // Its numbers are scripted; the base's source is never drawn from.
  explicit RecStage(Log* l) : NullStage(unused()), log(l) {}
  static Random& unused() {
    static Random r;
    return r;
  }
  Log* log;
  std::deque<double> randoms;
  std::function<void()> probe;
  int randomsTaken = 0;
  // What lifeLeft() answers.
  int lives = 3;
  // What cameraY() answers.
  double cameraAt = 0;
  double cameraY() const override { return cameraAt; }

  void cameraFollow(PieceId id) override;
  void cameraLookAt(double x, double y) override;
  void cameraShake(double m) override;
  void onDeath(std::optional<DeathMode> mode) override;
  void onMovementDone() override { log->push_back("stage move done"); }
  double random() override;
  int lifeLeft() const override { return lives; }
  void setStopControls(bool on) override { log->push_back(on ? "stop controls" : "controls back"); }

  // Pending timers, run by tick in the order they come due; a timer of a
  // pending name replaces it.
  struct Timer {
    std::string name;
    double left;
    Continuation then;
  };
  std::vector<Timer> timers;
  void startTimer(const std::string& name, double seconds, const Continuation& then) override;
  void tick(Board& board, double dt);
  void cameraHit() override { log->push_back("camera hit"); }
};

// A piece with the hooks a test gives it; every hook logs its call.
class Plain : public Piece {
public:
  Plain(std::string name, Log* log, double x, double y, PieceType t = PieceType::nothing, Hooks hooks = {});
  std::string name;
  Log* log;
  Hooks kindHooks;
  void update(double dt) override { updateState(dt); }
  void draw(int, int, double) override {}
  Hooks hooks() const override { return kindHooks; }

protected:
  std::unique_ptr<Piece> cloneImpl() const override { return std::make_unique<Plain>(*this); }
  bool doStep(Board& board, PieceId mover, std::optional<Continuation> onDone) override;
  void doLeave(Board& board, PieceId mover, std::optional<Dir> dir) override;
  void doAttack(PieceId target, std::optional<Continuation> onDone) override;
  void doOnMovementDone() override;
};

// Plain blocking "flux" pieces on layer 5, so tests see them stand and go.
class PlainFluxMaker : public FluxMaker {
public:
  explicit PlainFluxMaker(Log* log) : log(log) {}
  Log* log;
  PieceId make(Board& board, PieceId shown, int x, int y, bool appearing, int w, int h) const override;
};

// Logs every call into a log its clones share; its own clock is its own.
class RecordingEmitter : public Emitter {
public:
  explicit RecordingEmitter(std::shared_ptr<Log> log) : log(std::move(log)) {}
  std::shared_ptr<Log> log;
  FrameSource fed;
  double clock = 0;
  FeedOptions options;
  void update(Board& board, double dt) override;
  void draw(double x, double y, double tint) override;
  std::shared_ptr<Emitter> clone() const override { return std::make_shared<RecordingEmitter>(*this); }
  using Emitter::feed;
  void feed(Board& board, const FrameSource& source, const FeedOptions& options) override;
  std::string dump() const override;
};

class StageEnv {
public:
  StageEnv(int w = 8, int h = 6);
  ~StageEnv();

  // Audio calls since the last clear, as "play NAME" and "stop NAME"; a
  // play's own stop-then-play shows as the play alone.
  std::vector<std::string> sounds() const;
  void clearSounds() { audio->clearCalls(); }

  PieceId plain(const std::string& name, double x, double y, PieceType t = PieceType::nothing,
                Hooks hooks = {});
  PieceId hero(const std::string& sprite, int x, int y);
  // Frames of the board's update pass, each followed by the stage timers.
  void frames(int n, double dt) {
    for (int i = 0; i < n; ++i) {
      board->update(dt);
      stage.tick(*board, dt);
    }
  }

  Log log;
  platform::headless::HeadlessPlatform host;
  std::shared_ptr<platform::headless::RecordingGraphics> g;
  std::shared_ptr<platform::audio::NullAudio> audio;
  Random random{7};
  RecStage stage{&log};
  std::unique_ptr<Board> board;
};

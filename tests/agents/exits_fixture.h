// A board with a stage that holds the key flag, counts wins and runs named
// timers as the stage screen does (a timer of the same name replaces the
// pending one), over the recording stage of the movement tests.
#pragma once

#include "support/stage_env.h"

#include "boards/continuation.h"
#include "sfx.h"

#include <string>
#include <vector>

struct TimerStage : RecStage {
  explicit TimerStage(Log* l) : RecStage(l) {}
  struct Pending {
    std::string name;
    double left;
    Continuation then;
  };
  Board* board = nullptr;
  bool key = false;
  int wins = 0;
  std::vector<Pending> timers;

  bool hasKey() const override { return key; }
  void win() override {
    ++wins;
    log->push_back("win");
  }
  void startTimer(const std::string& name, double seconds, const Continuation& then) override {
    std::erase_if(timers, [&](const Pending& p) { return p.name == name; });
    timers.push_back({name, seconds, then});
  }
  // Timers first, then the board, as a stage frame runs.
  void frame(double dt) {
    std::vector<Continuation> due;
    for (Pending& p : timers)
      if ((p.left -= dt) <= 0) due.push_back(p.then);
    std::erase_if(timers, [](const Pending& p) { return p.left <= 0; });
    for (const Continuation& c : due)
      run(c, *board);
    board->update(dt);
  }
};

struct ExitEnv : StageEnv {
  explicit ExitEnv(int w = 8, int h = 6) : StageEnv(w, h) {
    SFX.load(*audio, random);
    audio->clearCalls();
    timed.board = board.get();
    board->setStage(timed);
    timed.randoms.assign(4000, 0.5);
  }
  TimerStage timed{&log};
  // The sound files played since the last clear ("door_locked").
  std::vector<std::string> played() const {
    std::vector<std::string> out;
    for (const auto& c : audio->calls()) {
      if (c.kind != platform::audio::Call::Kind::Play) continue;
      const std::string file = c.path.substr(c.path.rfind('/') + 1);
      out.push_back(file.substr(0, file.rfind('.')));
    }
    return out;
  }
  void frames(int n, double dt = 1.0 / 64) {
    for (int i = 0; i < n; ++i)
      timed.frame(dt);
  }
  // Frames until `done` holds, at most `seconds` of them; the time taken.
  template <class F> double until(F done, double seconds, double dt = 1.0 / 64) {
    double t = 0;
    while (!done() && t < seconds) {
      timed.frame(dt);
      t += dt;
    }
    return t;
  }
};

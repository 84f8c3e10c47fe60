// Recorders for game's slots, and a screen that records what reaches it.
#pragma once

#include "game.h"
#include "screen.h"
#include "timer.h"

#include <memory>
#include <string>
#include <vector>

struct ShellLog {
  std::vector<std::string> lines;
  void add(const std::string& s) { lines.push_back(s); }
  bool has(const std::string& s) const {
    for (auto& l : lines)
      if (l == s) return true;
    return false;
  }
};

struct RecordingPipeline : RenderPipeline {
  explicit RecordingPipeline(ShellLog* log) : log(log) {}
  void update(double) override { log->add("graphics.update"); }
  void draw(const std::function<void()>& bg, const std::function<void()>& fg) override {
    log->add("graphics.draw");
    bg();
    fg();
  }
  void resize(int w, int h, int s) override {
    log->add("graphics.resize " + std::to_string(w) + "x" + std::to_string(h) + "@" + std::to_string(s));
  }
  void setPalette(std::shared_ptr<const platform::gfx::Image> p) override {
    log->add("graphics.setPalette");
    palette = std::move(p);
  }
  void setDownsampleLevel(double l) override { levels.push_back(l); }
  void setBloom(double b) override { blooms.push_back(b); }
  void setGlitch(double g) override { glitches.push_back(g); }
  ShellLog* log;
  std::vector<double> levels, blooms, glitches;
  std::shared_ptr<const platform::gfx::Image> palette;
};

struct RecordingEffect : ScreenEffect {
  RecordingEffect(ShellLog* log, std::string name) : log(log), name(std::move(name)) {}
  void update(double) override { log->add(name + ".effect"); }
  ShellLog* log;
  std::string name;
};

class RecordingScreen : public Screen {
public:
  RecordingScreen(ShellLog* log, std::string name, bool hooks = true)
      : log(log), name(std::move(name)), hooks(hooks) {}

  void keypressed(const std::string& key, bool isrepeat) override {
    log->add(name + ".keypressed " + key + (isrepeat ? " repeat" : ""));
  }
  void keyreleased(const std::string& key) override { log->add(name + ".keyreleased " + key); }
  void textinput(const std::string& text) override { log->add(name + ".textinput " + text); }
  Reply baseTouch(PointerEvent e, const TouchRecord&) override {
    log->add(name + ".touch " + std::to_string(static_cast<int>(e)));
    return Reply::None;
  }
  void setScale(int s) override {
    log->add(name + ".setScale " + std::to_string(s));
    if (onScale) onScale();
    Screen::setScale(s);
  }
  void baseResize(double w, double h) override {
    log->add(name + ".resize " + std::to_string(static_cast<int>(w)) + "x" +
             std::to_string(static_cast<int>(h)));
    Screen::baseResize(w, h);
  }
  void show(std::function<void()> onDone, const std::string& transition) override {
    log->add(name + ".show");
    Screen::show(std::move(onDone), transition);
  }
  void baseUpdate(double dt) override {
    log->add(name + ".update");
    if (onUpdate) onUpdate();
    Screen::baseUpdate(dt);
  }
  void draw(DrawLayer layer) override {
    log->add(name + (layer == DrawLayer::map ? ".draw map" : ".draw objects"));
  }

  bool hasKeypressed() const override { return hooks; }
  bool hasKeyreleased() const override { return hooks; }
  bool hasTextinput() const override { return hooks; }
  bool hasTouch() const override { return hooks; }

  ShellLog* log;
  std::string name;
  bool hooks;
  std::function<void()> onUpdate;
  std::function<void()> onScale;
};

// Puts game and the timer registry back to a fresh state.
inline void resetShell() {
  Timer.clear();
  game = Game{};
  game.construct(1280, 720);
}

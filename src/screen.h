// The screen base and the screen protocol that game uses on the current
// screen, with the four named transitions.
#pragma once

#include "drawlayer.h"
#include "element.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

class Random;

// A screen's state: absent, a name ("idle", "busy"), or a record (an
// unlocking animation). Keys pass only while it is absent or "idle".
struct StateRecord {
  std::map<std::string, double> values;
};
using ScreenState = std::variant<std::monostate, std::string, StateRecord>;

// Updated every frame right after its screen.
class ScreenEffect {
public:
  virtual ~ScreenEffect() = default;
  virtual void update(double dt) = 0;
};

class Transition {
public:
  enum class Mode { on, off };
  enum class Kind { nothing, downsample, bloom, glitch };

  Transition(Kind kind, Mode mode, std::function<void()> onDone, Random* random);

  // "nothing", "downsample", "bloom", "glitch"; anything else is "downsample".
  static Kind kindFromName(const std::string& name);

  void update(double dt);

  Kind kind;
  Mode mode;
  double t = 0;
  double speed = 0;
  int l1 = 0, l2 = 0;
  bool done = false;
  std::function<void()> onDone;

private:
  void finish();
  Random* random;
};

class Screen : public Element {
public:
  Screen() = default;

  // Installs the transition (or, for "nothing", runs onDone at once). The
  // element's own show and hide (no transition) stay callable.
  using Element::hide;
  using Element::show;
  virtual void show(std::function<void()> onDone, const std::string& transition);
  virtual void hide(std::function<void()> onDone, const std::string& transition);

  // A screen without its own draw draws its whole tree in both calls.
  virtual void draw(DrawLayer layer);

  // Optional hooks; has* tells game whether a screen answers them.
  virtual void keypressed(const std::string& /*key*/, bool /*isrepeat*/) {}
  virtual void keyreleased(const std::string& /*key*/) {}
  virtual void textinput(const std::string& /*text*/) {}
  virtual void onGlitch(double /*m*/) {}
  virtual void aButtonPressed() {}

  virtual bool hasKeypressed() const { return false; }
  virtual bool hasKeyreleased() const { return false; }
  virtual bool hasTextinput() const { return false; }
  // Pointer events go to Element::touch.
  virtual bool hasTouch() const { return false; }
  virtual bool hasOnGlitch() const { return false; }
  virtual bool hasAButtonPressed() const { return false; }

  ScreenState state;
  std::shared_ptr<ScreenEffect> effect;
  bool dontUseAliases = false;
  bool hideGrid = false;
  bool listeningToTwitch = false;
  bool eraseTwitchSolutions = false;

  // True when keys and text may reach this screen.
  bool acceptsKeys() const;
};

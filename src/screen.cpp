#include "screen.h"

#include "game.h"
#include "random.h"

#include <cmath>
#include <vector>

namespace {

RenderPipeline* pipeline() { return game.graphics.get(); }

void sendDownsample(double level) {
  if (auto* p = pipeline()) p->setDownsampleLevel(level);
}
void sendBloom(double v) {
  if (auto* p = pipeline()) p->setBloom(v);
}
void sendGlitch(double v) {
  if (auto* p = pipeline()) p->setGlitch(v);
}

} // namespace

Transition::Kind Transition::kindFromName(const std::string& name) {
  if (name == "nothing") return Kind::nothing;
  if (name == "bloom") return Kind::bloom;
  if (name == "glitch") return Kind::glitch;
  return Kind::downsample;
}

Transition::Transition(Kind kind, Mode mode, std::function<void()> onDone, Random* random)
    : kind(kind), mode(mode), onDone(std::move(onDone)), random(random) {
  switch (kind) {
  case Kind::downsample:
    speed = 2;
    l1 = mode == Mode::on ? 2 : 11;
    l2 = mode == Mode::on ? 11 : 2;
    break;
  case Kind::bloom:
  case Kind::glitch:
    speed = 5;
    break;
  case Kind::nothing:
    break;
  }
}

void Transition::finish() {
  done = true;
  if (onDone) {
    auto action = std::move(onDone);
    onDone = nullptr;
    action();
  }
}

void Transition::update(double dt) {
  if (done) return;
  switch (kind) {
  case Kind::nothing:
    finish();
    return;
  case Kind::downsample:
    t += speed * dt;
    if (t > 1) {
      sendDownsample(mode == Mode::on ? 2048 : 4);
      finish();
      return;
    }
    if (mode == Mode::on)
      sendDownsample(std::pow(2.0, std::ceil(9 * t + 2)));
    else
      sendDownsample(std::pow(2.0, std::ceil(11 - 9 * t)));
    return;
  case Kind::bloom:
    if (mode == Mode::on) {
      sendBloom(0);
      finish();
      return;
    }
    t += speed * dt;
    if (t > 1) {
      sendBloom(1);
      finish();
      return;
    }
    sendBloom(t);
    return;
  case Kind::glitch:
    sendGlitch(random ? random->next() : 0.0);
    t += speed * dt;
    if (t > 1) {
      sendGlitch(0);
      finish();
    }
    return;
  }
}

namespace {
// A transition cut short by one of another kind would leave its effect
// mid-way for good (a pixelated or washed-out screen): put it back at rest.
void settleReplaced(Transition::Kind next) {
  auto replaced = game.transition;
  if (!replaced || replaced->done || replaced->kind == next) return;
  switch (replaced->kind) {
  case Transition::Kind::downsample:
    sendDownsample(2048);
    break;
  case Transition::Kind::bloom:
    sendBloom(0);
    break;
  case Transition::Kind::glitch:
    sendGlitch(0);
    break;
  case Transition::Kind::nothing:
    break;
  }
}

void releaseHolds(Element& e) {
  e.onReleaseHolds();
  for (auto& c : std::vector<ElementPtr>(e.elements))
    releaseHolds(*c);
}

void install(Transition::Mode mode, std::function<void()> onDone, const std::string& name) {
  auto kind = Transition::kindFromName(name);
  settleReplaced(kind);
  if (kind == Transition::Kind::nothing) {
    game.transition.reset();
    if (onDone) onDone();
    return;
  }
  game.transition = std::make_shared<Transition>(kind, mode, std::move(onDone), &game.random);
}
} // namespace

void Screen::show(std::function<void()> onDone, const std::string& transition) {
  install(Transition::Mode::on, std::move(onDone), transition);
}

void Screen::hide(std::function<void()> onDone, const std::string& transition) {
  // A finger kept down while the screen leaves must not go on acting.
  releaseHolds(*this);
  install(Transition::Mode::off, std::move(onDone), transition);
}

void Screen::draw(DrawLayer) { Element::draw(); }

bool Screen::acceptsKeys() const {
  if (std::holds_alternative<std::monostate>(state)) return true;
  if (auto* name = std::get_if<std::string>(&state)) return *name == "idle";
  return false;
}

#include "guis/gamegui/victorysign.h"

#include "boards/dump.h"

#include "elements/drawing.h"
#include "game.h"

#include <algorithm>
#include <cmath>

using platform::gfx::BlendMode;

VictorySign::VictorySign() {
  bg = std::make_shared<Rectangle>(0, 0, Color{0, 0, 0, 1});
  outline = std::make_shared<Rectangle>(0, 0, Color{1, 1, 1, 1}, Rectangle::Mode::Line);
  label = std::make_shared<Label>("???");
  add(bg);
  add(outline);
  add(label);
  layout();
}

std::shared_ptr<platform::gfx::Shader> VictorySign::shader() {
  // Once per run: a shader that fails is not tried again. A new drawing
  // layer (a test's) compiles its own.
  static const platform::gfx::Graphics* owner = nullptr;
  static std::shared_ptr<platform::gfx::Shader> compiled;
  auto& g = elements::gfx();
  if (owner != &g) {
    owner = &g;
    auto made = g.newShader(platform::get().assets(), SHADER_PATH);
    compiled = made.ok() ? made.value : nullptr;
  }
  return compiled;
}

void VictorySign::setText(std::string text) {
  label->setText(std::move(text));
  layout();
}

double VictorySign::waveT() const {
  const double a = std::clamp(clock, 0.0, 1.0);
  return 4 * a - 3 * a * a;
}

void VictorySign::layout() {
  w = W * s;
  h = H * s;
  bg->w = w;
  bg->h = h;
  outline->setPos(s, s);
  outline->w = w - 2 * s;
  outline->h = h - 2 * s;
  label->setPos(std::floor((w - label->w) / 2), std::floor((h - label->h) / 2));
}

void VictorySign::setScale(int ns) {
  Element::setScale(ns);
  layout();
}

void VictorySign::baseResize(double ww, double wh) {
  layout();
  setPos(std::floor((ww - w) / 2), std::floor((wh - h) / 2));
  if (IS_MOBILE) return;
  if (auto sh = shader()) sh->send("delta", platform::gfx::Vec2{float(s / ww), float(s / wh)});
  // A window squeezed to nothing keeps the canvas it had.
  if (ww >= 1 && wh >= 1) {
    canvasW_ = int(ww);
    canvasH_ = int(wh);
  }
}

bool VictorySign::readyCanvas() {
  if (canvas && canvas->width() == canvasW_ && canvas->height() == canvasH_) return true;
  if (canvasW_ >= 1 && canvasH_ >= 1)
    if (auto made = elements::gfx().newCanvas(canvasW_, canvasH_); made.ok()) canvas = made.value;
  return canvas != nullptr;
}

void VictorySign::baseUpdate(double dt) {
  Element::baseUpdate(dt);
  if (visible) clock += dt;
}

void VictorySign::baseDraw() {
  if (!visible) return;
  const double t = waveT();
  auto sh = IS_MOBILE ? nullptr : shader();
  if (!sh || t >= 1 || !readyCanvas()) {
    drawChildren();
    return;
  }
  auto& g = elements::gfx();
  g.pushTarget(canvas);
  g.clear();
  drawChildren();
  g.popTarget();
  sh->send("t", float(t));
  auto before = g.shader();
  const auto blend = g.blendMode();
  const auto colour = g.color();
  g.setShader(sh);
  g.setBlendMode(BlendMode::Premultiplied);
  g.setColor(elements::WHITE);
  g.push();
  g.origin();
  g.draw(*canvas, 0, 0);
  g.pop();
  g.setShader(before);
  g.setBlendMode(blend);
  g.setColor(colour);
}

void VictorySign::copyStateFrom(const Element& other) {
  const auto& o = static_cast<const VictorySign&>(other);
  clock = o.clock;
}

void VictorySign::dumpState(Dump& out) const { out.field("clock", clock); }

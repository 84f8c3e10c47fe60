// The "VICTORY!" sign: a black card with a white outline and a centred
// label. On desktop it waves in through a pixel shader during its first
// third of a second; on phones, and afterwards, it is drawn plainly.
#pragma once

#include "element.h"
#include "elements/label.h"
#include "elements/rectangle.h"
#include "platform/gfx.h"

#include <memory>
#include <string>

class VictorySign : public Element {
public:
  static constexpr const char* SHADER_PATH = "assets/shaders/wave.shader";
  static constexpr int W = 80, H = 50; // virtual pixels

  VictorySign();

  std::shared_ptr<Rectangle> bg, outline;
  std::shared_ptr<Label> label;
  double clock = 0; // seconds shown
  // The canvas the waving sign is drawn into, the window's size: made at
  // the first waving draw, so a HUD that is never won (and every copy the
  // checkpoint keeps) holds no window-sized target.
  std::shared_ptr<platform::gfx::Canvas> canvas;

  void setText(std::string text);
  // 4a - 3a^2 for the clock a held in 0 to 1: up past 1 at a third of a
  // second, back to 1 at a second.
  double waveT() const;
  // The run's wave shader, compiled at the first ask; none when it fails.
  static std::shared_ptr<platform::gfx::Shader> shader();

  void baseResize(double w, double h) override;
  void setScale(int s) override;
  void baseUpdate(double dt) override;
  void baseDraw() override;
  void copyStateFrom(const Element& other) override;
  void dumpState(Dump& out) const override;

private:
  void layout();
  // The canvas, at the window's size; false when none can be made.
  bool readyCanvas();
  int canvasW_ = 0, canvasH_ = 0;
};

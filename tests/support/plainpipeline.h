// Draws the frame straight into the cleared window, with no palette or
// transition pass. It keeps the last values it was sent.
#pragma once

#include "seams.h"

class PlainPipeline : public RenderPipeline {
public:
  void update(double) override {}
  void draw(const std::function<void()>& background, const std::function<void()>& foreground) override;
  void resize(int w, int h, int s) override;
  void setPalette(std::shared_ptr<const platform::gfx::Image> p) override { palette = std::move(p); }
  void setDownsampleLevel(double level) override { downsample = level; }
  void setBloom(double b) override { bloom = b; }
  void setGlitch(double g) override { glitch = g; }

  std::shared_ptr<const platform::gfx::Image> palette;
  double downsample = 2048, bloom = 0, glitch = 0;
  int w = 0, h = 0, s = 1;
};

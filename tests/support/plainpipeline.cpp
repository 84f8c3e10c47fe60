/*
 * Draws background then foreground onto opaque black, first resetting target, origin and colour so
 * earlier drawing does not affect the frame.
 */
#include "support/plainpipeline.h"

#include "platform/gfx.h"
#include "platform/platform.h"

void PlainPipeline::draw(const std::function<void()>& background, const std::function<void()>& foreground) {
  auto& g = platform::get().graphics();
  g.setTarget(nullptr);
  g.origin();
  g.clear({0, 0, 0, 255});
  g.setColor(255, 255, 255, 255);
  background();
  foreground();
}

void PlainPipeline::resize(int newW, int newH, int newS) {
  w = newW;
  h = newH;
  s = newS;
}

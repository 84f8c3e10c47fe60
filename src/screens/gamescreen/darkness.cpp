#include "screens/gamescreen/darkness.h"

#include "boards/dump.h"
#include "boards/stagecontext.h"
#include "game.h"
#include "platform/gfx.h"
#include "platform/platform.h"

#include <algorithm>
#include <cmath>

using namespace platform::gfx;

Darkness::Darkness() {
  platform::Platform& p = platform::get();
  for (size_t i = 0; i < circles.size(); ++i)
    circles[i] = p.graphics().newImage(p.assets(), RING_PATHS[i]).value;
}

void Darkness::update(double dt, StageContext& stage) {
  if (lightT) {
    *lightT -= dt;
    if (*lightT <= 0) lightT.reset();
    return;
  }
  darkT += 10 * dt;
  if (darkT > 1) {
    darkT = 0;
    c1 = 0.35 + 0.65 * stage.random();
    c2 = std::min(1.0, 1.1 * c1);
    c3 = std::min(1.0, 1.3 * c2);
  }
}

void Darkness::drawCircle(int n, bool asMask, Graphics& g, const DarknessView& view) const {
  const Image* image = n >= 2 && n <= 4 ? circles[size_t(n - 2)].get() : nullptr;
  if (!image) return;
  // Centred 0.475 of a cell into the hero's cell across and on its top edge
  // down: the hero's head. The board draws at its floored camera; so does the
  // light, or it would slip a pixel against the hero while the camera glides.
  const float px = float(std::floor((view.heroX + 0.475 - n / 2.0) * 16 + std::floor(view.camX)));
  const float py = float(std::floor((view.heroY - n / 2.0) * 16 + std::floor(view.camY)));
  const float s = float(view.scale);
  const auto put = [&] {
    g.push();
    g.scale(s, s);
    g.draw(*image, px, py);
    g.pop();
  };
  if (!asMask) {
    put();
    return;
  }
  // Without a mask shader the stencil takes the image's whole rectangle.
  const std::shared_ptr<Shader> before = g.shader();
  std::shared_ptr<Shader> mask = game.graphics ? game.graphics->maskShader() : nullptr;
  g.writeStencil([&] {
    g.setShader(mask);
    put();
    g.setShader(before);
  });
}

void Darkness::predraw(Graphics& g, const DarknessView& view) const {
  if (lit()) return;
  drawCircle(4, true, g, view);
  g.setStencilTest(StencilCompare::Greater, 0);
}

void Darkness::draw(Graphics& g, const DarknessView& view) const {
  if (lit()) return;
  // Each mask is written while ring 4's test is in force; writing the
  // stencil ignores the test, so the order below is the whole effect.
  const Color before = g.color();
  g.setColor(10, 10, 10, float(c1 * 120));
  drawCircle(2, false, g, view);
  drawCircle(2, false, g, view);
  drawCircle(2, true, g, view);
  g.setStencilTest(StencilCompare::Equal, 0);
  g.setColor(5, 5, 5, float(c2 * 180));
  drawCircle(3, false, g, view);
  drawCircle(3, true, g, view);
  g.setStencilTest(StencilCompare::Equal, 0);
  g.setColor(3, 3, 3, float(c3 * 230));
  drawCircle(4, false, g, view);
  g.setColor(before);
}

std::string Darkness::dump() const {
  Dump d;
  d.field("darkT", darkT).field("c1", c1).field("c2", c2).field("c3", c3);
  if (lightT)
    d.field("lightT", *lightT);
  else
    d.raw("lightT", "none");
  for (size_t i = 0; i < circles.size(); ++i)
    d.field("circle" + std::to_string(i + 2), circles[i] ? std::string_view(circles[i]->name()) : "-");
  return d.text();
}

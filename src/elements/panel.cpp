#include "elements/panel.h"

#include "conf.h"
#include "elements/drawing.h"

#include <string>

Panel::Panel(double px, double py, double pw, double ph)
    : Element(Fields{.x = px, .y = py, .w = pw, .h = ph}),
      img(elements::loadImage(std::string(CONF.SPRITES_PATH) + "panel.png")), quads{{{0, 0, 4, 4},
                                                                                     {3, 0, 2, 3},
                                                                                     {4, 0, 4, 4},
                                                                                     {5, 3, 3, 2},
                                                                                     {4, 4, 4, 4},
                                                                                     {3, 5, 2, 3},
                                                                                     {0, 4, 4, 4},
                                                                                     {0, 3, 3, 2}}} {}

void Panel::baseDraw() {
  // A panel too short for its corners draws nothing, not even its children.
  if (h <= 15 * s) return;
  auto& g = elements::gfx();
  const float W = float(w / s), H = float(h / s);
  const float X = float(x / s), Y = float(y / s);
  const float across = W / 2 - 4, down = H / 2 - 4; // the 2-texel edges cover W - 8 and H - 8
  struct Place {
    float x, y, sx, sy;
  };
  const Place places[8] = {
      {0, 0, 1, 1},         {4, 0, across, 1},     {W - 4, 0, 1, 1}, {W - 3, 4, 1, down},
      {W - 4, H - 4, 1, 1}, {4, H - 3, across, 1}, {0, H - 4, 1, 1}, {0, 4, 1, down},
  };
  g.setColor(elements::WHITE);
  g.push();
  g.scale(float(s), float(s));
  for (int i = 0; i < 8; ++i)
    g.draw(*img, quads[size_t(i)], X + places[i].x, Y + places[i].y, 0, places[i].sx, places[i].sy);
  g.pop();
  if (visible) drawChildren();
}

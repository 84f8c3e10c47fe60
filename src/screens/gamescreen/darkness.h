// The dark stage's light: the board shows only in a flickering pool around
// the controlled hero, shaded in three rings through the stencil, unless a
// spell of light is running.
//
// A plain value, copied with the stage; copies share the ring images.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace platform::gfx {
class Graphics;
class Image;
} // namespace platform::gfx
class StageContext;

// Where the light is drawn.
struct DarknessView {
  double heroX = 0, heroY = 0; // the controlled hero in cells, fractional while it moves
  double camX = 0, camY = 0;   // the board's camera (Board::cam), floored as the board draws it
  double scale = 1;            // the board scale
};

class Darkness {
public:
  static constexpr const char* RING_PATHS[3] = {"assets/sprites/circle.png", "assets/sprites/circle2.png",
                                                "assets/sprites/circle3.png"};
  static constexpr double LIGHT_SECONDS = 6.5;

  // Loads the ring images through the platform's drawing layer.
  Darkness();

  double darkT = 0;
  // The flicker factors of rings 2, 3 and 4. They start at the formulas'
  // top until the first flicker draws them.
  double c1 = 1, c2 = 1, c3 = 1;
  // Rings 2, 3 and 4.
  std::array<std::shared_ptr<const platform::gfx::Image>, 3> circles;
  std::optional<double> lightT;

  void update(double dt, StageContext& stage);
  // A spell of light; a second one restarts it.
  void light() { lightT = LIGHT_SECONDS; }
  bool lit() const { return lightT.has_value(); }

  // Ring n (2 to 4) at the hero, in screen space, as a picture in the
  // current colour or as a stencil mask.
  void drawCircle(int n, bool asMask, platform::gfx::Graphics& g, const DarknessView& view) const;
  // Before each draw pass: only ring 4 lets drawing through.
  void predraw(platform::gfx::Graphics& g, const DarknessView& view) const;
  // After the board's objects pass: the shaded rings.
  void draw(platform::gfx::Graphics& g, const DarknessView& view) const;

  std::string dump() const;
};

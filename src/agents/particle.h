// The screen-space particle set: short dust bursts over the current screen
// in window pixels, drawn after the screen's objects under the window scale.
// It also lends its one-pixel image to the board's emitters.
#pragma once

#include "seams.h"

#include <memory>
#include <vector>

namespace platform::gfx {
class Image;
}
class Random;

// The one white pixel every particle is drawn with.
std::shared_ptr<const platform::gfx::Image> particleImage();

struct DustParticle {
  double x = 0, y = 0;
  double vx = 0, vy = 0; // window pixels per second
  double t = 0;          // 40 units a second
  double life = 0;
  double c = 0;
  bool done = false;
};

// One burst; done once its list is empty.
struct DustEffect {
  std::vector<DustParticle> particles;
  bool done() const { return particles.empty(); }
};

class ParticleSet : public ParticleLayer {
public:
  // `random`: the game's one source. Drawing reads the window scale of
  // `game` as it stands.
  explicit ParticleSet(Random& random);

  std::shared_ptr<const platform::gfx::Image> img;
  std::vector<std::shared_ptr<DustEffect>> set;

  void update(double dt) override;
  void draw() override;
  // Two particles within dX across and dY up and down of (x, y). The handle
  // stays valid while the set compacts.
  std::shared_ptr<DustEffect> dig(double x, double y, double dX, double dY);

private:
  Random* random_;
};

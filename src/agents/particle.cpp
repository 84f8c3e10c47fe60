/*
 * Makes short dust bursts, moves and ages them, and draws them on the virtual pixel grid. dig adds
 * a burst to the shared set, update removes what has run out, and draw reads what is left.
 */
#include "agents/particle.h"

#include "game.h"
#include "platform/gfx.h"
#include "platform/image_cache.h"
#include "platform/platform.h"
#include "random.h"

#include <algorithm>
#include <cmath>

std::shared_ptr<const platform::gfx::Image> particleImage() {
  // Without a platform there is no image, and draw then does nothing.
  if (!platform::isSet()) return nullptr;
  return platform::gfx::cachedImage("assets/sprites/particle.png").value;
}

ParticleSet::ParticleSet(Random& random) : img(particleImage()), random_(&random) {}

std::shared_ptr<DustEffect> ParticleSet::dig(double x, double y, double dX, double dY) {
  auto effect = std::make_shared<DustEffect>();
  for (int i = 0; i < 2; ++i) {
    DustParticle p;
    // A draw from 0 to 1 spreads evenly from x - dX to x + dX: with x 50 and dX 8, a draw of 0.25
    // gives 46.
    p.x = x - dX + 2 * dX * random_->next();
    p.y = y - dY + 2 * dY * random_->next();
    // Age grows by 40 units a second, so a life of 10 to 20 units lasts 0.25 to 0.5 s.
    p.life = 10 + 10 * random_->next();
    p.vx = -100 + 200 * random_->next();
    p.vy = -100 + 200 * random_->next();
    effect->particles.push_back(p);
  }
  set.push_back(effect);
  return effect;
}

void ParticleSet::update(double dt) {
  for (const auto& effect : set) {
    for (DustParticle& p : effect->particles) {
      p.t += 40 * dt;
      // The grey level climbs from 80 at birth to 240 at the end of life; at age 5 of 10 it is
      // 160.
      p.c = 80 + 160 * p.t / p.life;
      p.x += p.vx * dt;
      p.y += p.vy * dt;
      p.vy += 100 * dt;
      p.done = p.t > p.life;
    }
    std::erase_if(effect->particles, [](const DustParticle& p) { return p.done; });
  }
  // Runs after the particles are dropped, so a burst that has just emptied leaves in the same
  // update.
  std::erase_if(set, [](const std::shared_ptr<DustEffect>& e) { return e->done(); });
}

void ParticleSet::draw() {
  if (!img || set.empty()) return;
  auto& g = platform::get().graphics();
  const double s = std::max(1, game.s);
  for (const auto& effect : set)
    for (const DustParticle& p : effect->particles) {
      // Snapped to the virtual pixel grid, also left of and above the origin.
      const double wx = std::floor(p.x / s) * s, wy = std::floor(p.y / s) * s;
      g.setColor(float(p.c), float(p.c), float(p.c), 255);
      g.draw(*img, float(wx / s), float(wy / s));
      // The colour is put back to white so that the dust's grey does not tint what is drawn next.
      g.setColor(255, 255, 255, 255);
    }
}

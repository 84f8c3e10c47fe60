#include "glitch.h"

#include "game.h"
#include "random.h"

Glitch::Glitch(double k) : Glitch(k, game.random) {}

Glitch::Glitch(double k, Random& r) : k(k), random(&r) { nextT = 1 + 2 * k * random->next(); }

void Glitch::update(double dt) {
  t += dt;
  if (t > nextT) {
    m = random->next() * 0.75;
    if (game.graphics) game.graphics->setGlitch(m);
    // Read afresh: the hook may switch screens.
    if (auto current = game.screen; current && current->hasOnGlitch()) current->onGlitch(m);
    t = -0.15 - 0.45 * random->next();
    nextT = 1 + 2 * k * random->next();
    hasToClear = true;
  } else if (t > 0 && hasToClear) {
    if (game.graphics) game.graphics->setGlitch(0);
    hasToClear = false;
  }
}

void Glitch::stop() {
  if (!hasToClear) return;
  if (game.graphics) game.graphics->setGlitch(0);
  hasToClear = false;
}

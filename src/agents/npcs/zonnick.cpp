/*
 * Keeps a character floating above a separately animated shadow and starts its talk without a hop.
 * Setup loads the shadow and sets the first height; the update hook then recomputes the height
 * from the character's age.
 */
#include "agents/npcs/zonnick.h"

#include "boards/board.h"
#include "platform/gfx.h"
#include "platform/image_cache.h"
#include "sfx.h"
#include <cmath>
#include <stdexcept>

namespace {

const char* const SHADOWS = "assets/sprites/gem_shadows.png";
constexpr int SHADOW_ROW = 7;
constexpr double SHADOW_SPEED = 0.1;
constexpr double HOVER_BASE = -6, HOVER_RANGE = 4, HOVER_SPEED = 6;

// The sine swings the height by 4 pixels around -6, so offY runs from -10 to -2 in whole pixels.
// One swing takes 2π / 6, about 1.05 s. The height depends on `t` alone, so uneven frame times add
// no drift.
void hover(Npc& n) { n.offY = HOVER_BASE + std::floor(HOVER_RANGE * std::sin(HOVER_SPEED * n.t)); }

void setup(Npc& n) {
  n.shadowImage = platform::gfx::cachedImage(SHADOWS).value;
  if (n.shadowImage) {
    const anim::Grid grid(16, 16, n.shadowImage->width(), n.shadowImage->height());
    try {
      n.shadow = anim::Animation(grid.frames("1-4", SHADOW_ROW), SHADOW_SPEED);
    } catch (const std::invalid_argument&) {
      n.shadowImage.reset(); // a broken sheet: no shadow
    }
  }
  // Sets the height for a draw that comes before the first update; at age 0 it is -6.
  hover(n);
}

void update(Npc& n, double dt) {
  n.shadow.update(dt);
  hover(n);
}

void approach(Npc& n, bool) {
  n.focus();
  SFX.play("flag");
  n.startConversation();
  n.meet();
}

} // namespace

const NpcKindInfo& zonnickKind() {
  static const NpcKindInfo kind = [] {
    NpcKindInfo k;
    k.kind = NpcKind::zonnick;
    k.sprite = "zonnick";
    k.frameW = 27;
    k.frameH = 17;
    k.offX = -4;
    k.idle = {1, "1-4", 0.08};
    k.talking = {2, "1-4", 0.08};
    k.doneSound = "floorunlock";
    k.saveFlag = true;
    k.achievement = "MET_ZONNICK";
    k.keepDir = true;
    k.setup = setup;
    k.approach = approach;
    k.ending = npcsteps::restart;
    k.update = update;
    return k;
  }();
  return kind;
}

/*
 * Builds the kind's record once, on the first call, from the shared hopper with turning switched
 * on.
 */
#include "agents/npcs/brellum.h"

const NpcKindInfo& brellumKind() {
  static const NpcKindInfo kind = [] {
    NpcKindInfo k = npcsteps::hopper(NpcKind::brellum, "brellum", 14, 20, "MET_BRELLUM", true);
    k.offX = 1;
    k.offY = -1;
    return k;
  }();
  return kind;
}

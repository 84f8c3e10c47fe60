/*
 * Builds the kind's record once, on the first call, from the shared hopper unchanged.
 */
#include "agents/npcs/hero.h"

const NpcKindInfo& heroKind() {
  static const NpcKindInfo kind = [] {
    NpcKindInfo k = npcsteps::hopper(NpcKind::hero, "hero", 19, 19, "MET_HERO");
    return k;
  }();
  return kind;
}

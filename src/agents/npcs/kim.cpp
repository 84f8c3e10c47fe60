/*
 * Builds the kind's record once, on the first call, from the shared hopper, then shifts the
 * picture down.
 */
#include "agents/npcs/kim.h"

const NpcKindInfo& kimKind() {
  static const NpcKindInfo kind = [] {
    NpcKindInfo k = npcsteps::hopper(NpcKind::kim, "kim", 18, 16, "MET_KIM");
    k.offY = 5;
    return k;
  }();
  return kind;
}

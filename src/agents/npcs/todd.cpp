/*
 * Opens the talk straight from the approach, without a hop or a flux, so the kind needs no event
 * hook.
 */
#include "agents/npcs/todd.h"

#include "boards/board.h"
#include "sfx.h"

namespace {

void approach(Npc& n, bool) {
  n.focus();
  SFX.play("flag");
  npcsteps::faceHero(n);
  n.startConversation();
  n.meet();
}

} // namespace

const NpcKindInfo& toddKind() {
  static const NpcKindInfo kind = [] {
    NpcKindInfo k;
    k.kind = NpcKind::todd;
    k.sprite = "todd";
    k.frameW = 12;
    k.frameH = 18;
    k.offX = 2;
    // Standing idle holds the last of the four frames that the talk cycles through.
    k.idle = {1, "4", 1};
    k.talking = {1, "1-4", 0.08};
    k.jumpSound = "jumpvexlin";
    k.doneSound = "floorunlock";
    k.saveFlag = true;
    k.achievement = "MET_TODD";
    k.approach = approach;
    k.ending = npcsteps::restart;
    return k;
  }();
  return kind;
}

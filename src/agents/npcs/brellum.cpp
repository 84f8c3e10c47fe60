#include "agents/npcs/brellum.h"

#include "boards/board.h"
#include "sfx.h"

namespace {

void approach(Npc& n, bool) {
  n.focus();
  SFX.play("flag");
  n.hop("landed");
}

void onEvent(Npc& n, const PieceEvent& e) {
  if (e.event != "landed") return;
  npcsteps::faceHero(n);
  n.startConversation();
  n.meet();
}

} // namespace

const NpcKindInfo& brellumKind() {
  static const NpcKindInfo kind = [] {
    NpcKindInfo k;
    k.kind = NpcKind::brellum;
    k.sprite = "brellum";
    k.frameW = 14;
    k.frameH = 20;
    k.offX = 1;
    k.offY = -1;
    k.idle = {1, "1-4", 1};
    k.talking = {2, "1-4", 0.08};
    k.doneSound = "floorunlock";
    k.saveFlag = true;
    k.achievement = "MET_BRELLUM";
    k.approach = approach;
    k.ending = npcsteps::restart;
    k.update = npcsteps::idleJumps;
    k.onEvent = onEvent;
    return k;
  }();
  return kind;
}

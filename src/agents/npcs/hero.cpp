#include "agents/npcs/hero.h"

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
  n.startConversation();
  n.meet();
}

} // namespace

const NpcKindInfo& heroKind() {
  static const NpcKindInfo kind = [] {
    NpcKindInfo k;
    k.kind = NpcKind::hero;
    k.sprite = "hero";
    k.frameW = 19;
    k.frameH = 19;
    k.idle = {1, "1-4", 1};
    k.talking = {2, "1-4", 0.08};
    k.doneSound = "floorunlock";
    k.saveFlag = true;
    k.achievement = "MET_HERO";
    k.approach = approach;
    k.ending = npcsteps::restart;
    k.update = npcsteps::idleJumps;
    k.onEvent = onEvent;
    return k;
  }();
  return kind;
}

#include "agents/npcs/kim.h"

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

const NpcKindInfo& kimKind() {
  static const NpcKindInfo kind = [] {
    NpcKindInfo k;
    k.kind = NpcKind::kim;
    k.sprite = "kim";
    k.frameW = 18;
    k.frameH = 16;
    k.offY = 5;
    k.idle = {1, "1-4", 1};
    k.talking = {2, "1-4", 0.08};
    k.doneSound = "floorunlock";
    k.saveFlag = true;
    k.achievement = "MET_KIM";
    k.approach = approach;
    k.ending = npcsteps::restart;
    k.update = npcsteps::idleJumps;
    k.onEvent = onEvent;
    return k;
  }();
  return kind;
}

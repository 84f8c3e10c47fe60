/*
 * Shows and removes a character behind a flux effect. The approach and the ending each start a
 * flux and a timer, and the timer's event finishes the step.
 */
#include "agents/npcs/vexlin.h"

#include "boards/board.h"
#include "sfx.h"

namespace {

void setup(Npc& n) { n.visible = false; }

void approach(Npc& n, bool noflux) {
  n.focus();
  if (noflux) {
    n.startConversation();
    return;
  }
  const PieceId flux = n.addFlux(true);
  SFX.play("teleport");
  // The flux's id travels in the event, so the handler can remove that very flux.
  n.after(Npc::FLUX_TIME, "appeared", flux);
}

void ending(Npc& n) {
  n.onDone();
  // The character is hidden at once but stays on the board until the timer ends, since it must
  // still receive "vanished".
  n.visible = false;
  SFX.play("teleport");
  n.after(Npc::FLUX_TIME, "vanished", n.addFlux(false));
}

void onEvent(Npc& n, const PieceEvent& e) {
  Board& b = *n.board;
  if (e.event == "appeared") {
    n.visible = true;
    if (e.other) b.removeObject(*e.other);
    n.startConversation();
    n.meet(false);
  } else if (e.event == "vanished") {
    // A boss leaves the board's triggers in place.
    if (!n.boss) n.destroyAllTriggers();
    if (e.other) b.removeObject(*e.other);
    // The character's own removal comes last, after the final use of `n`.
    b.removeObject(n.id);
  }
}

} // namespace

const NpcKindInfo& vexlinKind() {
  static const NpcKindInfo kind = [] {
    NpcKindInfo k;
    k.kind = NpcKind::vexlin;
    k.sprite = "vexlin";
    k.perDirection = true;
    k.offY = 1;
    k.frameW = 16;
    k.frameH = 18;
    k.idle = {1, "1", 1};
    k.talking = {1, "1-4", 0.08};
    k.achievement = "MET_VEXLIN";
    k.setup = setup;
    k.approach = approach;
    k.ending = ending;
    k.onEvent = onEvent;
    return k;
  }();
  return kind;
}

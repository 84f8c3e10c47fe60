/*
 * Turns an arrival on the cell into a conversation with the linked character. The step tells apart
 * a boss talk, a suppressed talk reported as done at once, and an ordinary talk; a mover that fits
 * none of these just has its completion run. In the talk cases the completion is dropped and the
 * mover is left in the waitingfornpc state.
 */
#include "agents/trigger.h"

#include "agents/npcs/npc.h"
#include "boards/board.h"
#include "boards/dump.h"
#include "boards/stagecontext.h"
#include "platform/gfx.h"
#include "platform/platform.h"
#include "states/piecestate.h"

#include <cmath>

Trigger::Trigger(int cx, int cy, PieceId n, bool shown) : npc(n) {
  x = cx;
  y = cy;
  type = PieceType::trigger;
  layer = 1;
  visible = shown;
}

void Trigger::update(double dt) {
  if (!visible) return;
  t += dt;
  // The cosine swings between -1 and 1, so the tint stays within 0 to 255: t = 0 would give 255,
  // and half a turn later, at t = pi / 10, it is 0.
  tint = 255 * (1 + std::cos(PULSE * t)) / 2;
}

void Trigger::draw(int px, int py, double) {
  if (!visible) return;
  auto& g = platform::get().graphics();
  g.setLineWidth(1);
  g.setColor(float(tint), float(tint), float(tint), 255);
  g.rectangle(platform::gfx::DrawMode::Line, float(px - 0.5), float(py - 0.5), 16, 16);
  g.setColor(255, 255, 255, 255);
}

bool Trigger::doStep(Board& b, PieceId mover, std::optional<Continuation> onDone) {
  StageContext& stage = b.stage();
  Piece& m = b.piece(mover);
  // The id is tested first because the piece lookup asserts that it resolves.
  Npc* character = b.resolves(npc) ? b.as<Npc>(npc) : nullptr;
  if (stage.lifeLeft() > 0 && m.type == PieceType::character && character) {
    m.state = bareState(StateName::waitingfornpc);
    if (character->boss) {
      character->destroyAllTriggers();
      m.dir = character->getFacingDir(m);
      character->interact(true);
    } else if (stage.interactionSuppressed()) {
      character->destroyAllTriggers();
      stage.onConversationDone();
    } else {
      if (!character->keepDir) m.dir = character->getFacingDir(m);
      character->interact(false);
    }
  } else if (onDone) {
    run(*onDone, b);
  }
  return true;
}

void Trigger::dumpOwn(Dump& d) const { d.field("npc", npc).field("t", t).field("tint", tint); }

Made makeTrigger(const MakeArgs& a) {
  return a.board.addObject(std::make_unique<Trigger>(a.x, a.y, a.other, a.flag));
}

/*
 * Runs the pool as a small state machine driven by stage timers. A hero's step starts two timers
 * carrying events with the pool's own id; doOnEvent answers them, and the "skull" one moves
 * drowning from absent to rising. From then on update advances the animation until drowning is
 * done. Melting leaves that state alone.
 */
#include "agents/acid.h"

#include "agents/emitter.h"
#include "agents/monsters/monster.h"
#include "boards/board.h"
#include "boards/dump.h"
#include "boards/stagecontext.h"
#include "platform/gfx.h"
#include "platform/image_cache.h"
#include "platform/platform.h"
#include "sfx.h"

namespace {

bool melts(const Piece& p) {
  if (p.type == PieceType::jar) return true;
  // The cast gives null for a piece that is no Monster, so race is read only where it exists.
  const auto* m = dynamic_cast<const Monster*>(&p);
  return m && m->race == "zombie";
}

} // namespace

AcidPool::AcidPool(int cx, int cy) : skull("skull", 16, 32) {
  x = cx;
  y = cy;
  type = PieceType::acid;
  layer = 2;
  offY = -2;
  image = platform::gfx::cachedImage("assets/sprites/acid.png").value;
  // Six frames of 0.075 s make a rise of 0.45 s, ending about 1.45 s after the hero's step. The
  // name "rising" is looked up and dereferenced elsewhere, so it must stay registered.
  skull.add("rising", 1, "1-6", 0.075).playOnce = true;
}

void AcidPool::update(double dt) {
  if (drowning != Drowning::rising) return;
  anim::Animation& a = *skull.animation("rising");
  // Either a finished pass or a pause on frame 6 ends the rise; draw keeps showing the skull
  // afterwards.
  if (a.update(dt) > 0 || (a.paused() && a.position() == 6)) {
    a.pauseAtEnd();
    drowning = Drowning::done;
  }
}

void AcidPool::draw(int px, int py, double) {
  auto& g = platform::get().graphics();
  g.setColor(255, 255, 255, 255);
  if (image) g.draw(*image, float(px + offX), float(py + offY));
  if (drowning != Drowning::absent) skull.draw("rising", px + offX, py + offY - 12);
}

// True means the pool took the mover and onDone waits for the melt timer. On false, onDone is
// neither called nor kept, even for a drowning hero.
bool AcidPool::doStep(Board& b, PieceId moverId, std::optional<Continuation> onDone) {
  Piece& mover = b.piece(moverId);
  StageContext& stage = b.stage();
  if (mover.type == PieceType::character) {
    stage.startTimer("defeat", DEFEAT_DELAY, PieceEvent{id, "defeat", std::nullopt, std::nullopt, {}});
    stage.startTimer("skull", SKULL_DELAY, PieceEvent{id, "skull", std::nullopt, std::nullopt, {}});
    SFX.play("acid");
    stage.onDeath(DeathMode::acid);
    return false;
  }
  if (!melts(mover)) return false;
  SFX.play("acid");
  if (mover.has(Hook::ApplyEmitter)) mover.applyEmitter(std::make_shared<Acid>(), id);
  // Each melt has a timer of its own: two melts within a second both release.
  if (onDone) stage.startTimer(pieceTimerName("melting", moverId), MELT_TIME, *onDone);
  return true;
}

void AcidPool::doOnEvent(Board&, const PieceEvent& e) {
  if (e.event == "defeat")
    SFX.play("defeat");
  else if (e.event == "skull")
    drowning = Drowning::rising;
}

void AcidPool::dumpOwn(Dump& d) const {
  // Indexed by the enum's value, so the names must follow the order of Drowning.
  const char* names[] = {"absent", "rising", "done"};
  d.field("drowning", names[int(drowning)])
      .field("frame", skullAnimation().position())
      .field("timer", skullAnimation().timer());
}

/*
 * Turns a piece's arrival and departure into signals for the devices of one index. Entering only
 * gives the mover a jump or walk state that carries the continuation; the press itself waits for
 * the step, and leaving sends the release.
 */
#include "agents/button.h"

#include "agents/device.h"
#include "agents/jar.h"
#include "boards/board.h"
#include "boards/dump.h"
#include "platform/gfx.h"
#include "platform/platform.h"
#include "sfx.h"
#include "states/jumpstate.h"
#include "states/walkstate.h"

FloorButton::FloorButton(int cx, int cy, int index) : buttonIndex(index), sheet("levers") {
  x = cx;
  y = cy;
  type = PieceType::button;
  layer = 1;
  offY = -7;
  image = sheet.image;
  sheet.add("up", 3, 1);
  sheet.add("pressed", 3, 2);
}

void FloorButton::draw(int px, int py, double) {
  platform::get().graphics().setColor(255, 255, 255, 255);
  sheet.draw(pressed ? "pressed" : "up", px + offX, py + offY);
}

MoveOutcome FloorButton::doEnter(Board& b, PieceId moverId, Continuation onDone) {
  Piece& mover = b.piece(moverId);
  // A hero hops up onto the button; anything else walks on.
  if (mover.type == PieceType::character)
    mover.state = std::make_shared<JumpState>(mover, x, y, std::move(onDone));
  else
    mover.state = std::make_shared<WalkState>(mover, x, y, std::move(onDone));
  return MoveOutcome::Started;
}

// The devices are switched before the continuation runs, so whatever it starts finds a gate's
// `block` already changed.
bool FloorButton::doStep(Board& b, PieceId, std::optional<Continuation> onDone) {
  pressed = true;
  SFX.play("button");
  operateDevices(b, buttonIndex, true);
  if (onDone) run(*onDone, b);
  return true;
}

// A flier's departure is ignored altogether: the button keeps its state and the devices hear
// nothing.
void FloorButton::doLeave(Board& b, PieceId mover, std::optional<Dir>) {
  if (flies(b, mover)) return;
  pressed = false;
  SFX.play("button");
  operateDevices(b, buttonIndex, false);
}

void FloorButton::dumpOwn(Dump& d) const { d.field("buttonIndex", buttonIndex).field("pressed", pressed); }

Made makeButton(const MakeArgs& a) {
  // An index such as "3b" is refused here, before a piece exists.
  auto index = wholeIndex(a);
  if (!index) return MakeError{"the button index \"" + a.name + "\" is not a whole number"};
  return a.board.addObject(std::make_unique<FloorButton>(a.x, a.y, *index));
}

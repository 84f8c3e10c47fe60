#include "agents/lever.h"

#include "agents/device.h"
#include "boards/board.h"
#include "boards/dump.h"
#include "platform/gfx.h"
#include "platform/platform.h"
#include "sfx.h"
#include "states/jumpstate.h"

Lever::Lever(int cx, int cy, int index) : leverIndex(index), sheet("levers") {
  x = cx;
  y = cy;
  type = PieceType::lever;
  layer = 1;
  block = true;
  image = sheet.image;
  sheet.add("up", 2, 1);
  sheet.add("pulled", 2, 2);
}

void Lever::press() {
  pressed = true;
  SFX.play("lever");
}

void Lever::draw(int px, int py, double) {
  platform::get().graphics().setColor(255, 255, 255, 255);
  sheet.draw(pressed ? "pulled" : "up", px, py);
}

MoveOutcome Lever::doPush(Board& b, PieceId moverId, Continuation) {
  Piece& mover = b.piece(moverId);
  if (pressed || mover.dir != Dir::up) return MoveOutcome::Refused;
  // A hop in place; the move costs no life and gives the monsters no turn,
  // so the stage's completion is not kept.
  mover.state = std::make_shared<JumpState>(mover, mover.x, mover.y, PieceEvent{id, "pulled", {}, {}, {}});
  return MoveOutcome::InPlace;
}

void Lever::doOnEvent(Board& b, const PieceEvent& e) {
  if (e.event != "pulled") return;
  press();
  operateDevices(b, leverIndex, true);
}

void Lever::dumpOwn(Dump& d) const { d.field("leverIndex", leverIndex).field("pressed", pressed); }

Made makeLever(const MakeArgs& a) {
  auto index = wholeIndex(a);
  if (!index) return MakeError{"the lever index \"" + a.name + "\" is not a whole number"};
  return a.board.addObject(std::make_unique<Lever>(a.x, a.y, *index));
}

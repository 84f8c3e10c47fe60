/*
 * A plate that shows which way it faces and tells whether a hero or jar rests on it. A piece's
 * step onto it finishes at once, and the pad keeps no record of who came, so occupancy is asked of
 * the board each time.
 */
#include "agents/base.h"

#include "boards/board.h"
#include "boards/dump.h"
#include "platform/gfx.h"
#include "platform/platform.h"

TeleporterPad::TeleporterPad(int cx, int cy) : sheet("teleport_base") {
  x = cx;
  y = cy;
  type = PieceType::base;
  layer = 1;
  offY = -2;
  dir = Dir::right;
  image = sheet.image;
  sheet.add("up", 1, 1);
  sheet.add("down", 1, 2);
  sheet.add("left", 1, 3);
  sheet.add("right", 1, 4);
}

bool TeleporterPad::isOccupied() const {
  for (PieceId id : board->getObjects(x, y, true)) {
    const PieceType t = board->piece(id).type;
    if (t == PieceType::character || t == PieceType::jar) return true;
  }
  return false;
}

void TeleporterPad::draw(int px, int py, double) {
  platform::get().graphics().setColor(255, 255, 255, 255);
  sheet.draw(dirName(dir), px + offX, py + offY);
}

// Nothing to wait for, so the mover's continuation runs before the call returns.
bool TeleporterPad::doStep(Board& b, PieceId, std::optional<Continuation> onDone) {
  if (onDone) run(*onDone, b);
  return true;
}

void TeleporterPad::dumpOwn(Dump& d) const { d.field("teleporter", teleporter); }

void TeleporterPad::ownRefs(std::vector<PieceId>& out) const {
  if (!teleporter.isNone()) out.push_back(teleporter);
}

Made makeBase(const MakeArgs& a) { return a.board.addObject(std::make_unique<TeleporterPad>(a.x, a.y)); }

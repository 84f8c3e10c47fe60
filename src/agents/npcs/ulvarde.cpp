/*
 * Draws a tall figure and shifts it sideways at random on a short timer. The shift lives in offX,
 * which only the drawing adds, so the cell never changes.
 */
#include "agents/npcs/ulvarde.h"

#include "boards/board.h"
#include "boards/dump.h"
#include "boards/stagecontext.h"
#include "platform/gfx.h"
#include "platform/image_cache.h"
#include "platform/platform.h"

#include <cmath>

Ulvarde::Ulvarde(int cx, int cy) {
  x = cx;
  y = cy;
  type = PieceType::none;
  layer = 3;
  layerOffset = 0;
  offX = 0;
  state = bareState(StateName::gameover);
  image = platform::gfx::cachedImage("assets/sprites/ulvarde.png").value;
}

void Ulvarde::update(double dt) {
  t += dt;
  if (t <= JITTER || !board) return;
  t = 0;
  StageContext& stage = board->stage();
  const double r1 = stage.random(), r2 = stage.random();
  // With draws from 0 to 1 the shift is a whole pixel count from -2 to 1: 0.9 and 0.2 give
  // floor(0.84) = 0, 0.1 and 0.4 give floor(-0.36) = -1.
  offX = std::floor((r1 - r2) * 1.2);
}

void Ulvarde::draw(int px, int py, double) {
  if (!image) return;
  auto& g = platform::get().graphics();
  g.setColor(255, 255, 255, 255);
  g.draw(*image, float(px + offX), float(py - LIFT));
}

void Ulvarde::dumpOwn(Dump& d) const { d.field("t", t); }

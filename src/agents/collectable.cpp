/*
 * Shows a glinting pickup with its shadow and, when it is collected, breaks its picture into
 * particles. Those live in a second piece added to the board, which goes on updating and drawing
 * them independently of the pickup.
 */
#include "agents/collectable.h"

#include "agents/emitter.h"
#include "boards/board.h"
#include "platform/gfx.h"
#include "platform/platform.h"

#include <cmath>

Collectable::Collectable(int cx, int cy, int s) : shape(s), sheet("gem"), shadows("gem_shadows") {
  x = cx;
  y = cy;
  type = PieceType::collectable;
  layer = 4;
  layerOffset = 0.1;
  image = sheet.image;
  sheet.add("glint", shape, "1-4", 0.1);
  shadows.add("glint", shape, "1-4", 0.1);
}

void Collectable::update(double dt) {
  // The shadow shows the gem's frame: both clocks run alike.
  if (anim::Animation* a = sheet.animation("glint")) a->update(dt);
  if (anim::Animation* a = shadows.animation("glint")) a->update(dt);
}

void Collectable::draw(int px, int py, double) {
  if (!visible) return;
  auto& g = platform::get().graphics();
  g.setColor(255, 255, 255, 255);
  shadows.draw("glint", px, py - LIFT);
  sheet.draw("glint", px, py - LIFT);
}

void Collectable::dumpOwn(Dump& d) const {
  d.field("shape", shape).field("frame", animation().position()).field("timer", animation().timer());
}

// The first glint frame whatever the clock shows, so the sparkle does not depend on the moment of
// collection.
SheetFrame Collectable::doGetFrame() { return {sheet.image, animation().frame(1)}; }

void Collectable::doOnCollect(Board& b) {
  // The magic hat, 7, leaves no sparkle; the key, 6, still does.
  if (shape >= MAGIC_HAT) return;
  auto gem = std::make_shared<Gem>();
  const SheetFrame f = getFrame();
  FeedOptions options;
  options.order = byColumns();
  options.offset = std::pair(-8.0, -16.0);
  options.speed = 1;
  gem->feed(b, FrameSource{f.sheet, f.rect, type}, options);
  b.addObject(std::make_unique<Sparkle>(int(x), int(y), gem));
}

Sparkle::Sparkle(int cx, int cy, std::shared_ptr<Emitter> e) {
  x = cx;
  y = cy;
  layer = 6;
  emitter = std::move(e);
}

void Sparkle::update(double dt) {
  if (emitter && board) emitter->update(*board, dt);
}

void Sparkle::draw(int px, int py, double tint) {
  // floor rounds down, so an offY of -0.5 lifts the particles a whole pixel.
  if (emitter) emitter->draw(px, py + std::floor(offY), tint);
}

Made makePickup(const MakeArgs& a) {
  // The shape is a row of the sheets: anything else is no pickup.
  const double n = a.number;
  // Written as a negated range so that NaN, which fails both comparisons, is refused too; 2.5
  // passes the range and is caught by floor. The cast to int below is therefore exact.
  if (!(n >= 1 && n <= Collectable::MAGIC_HAT) || n != std::floor(n))
    return MakeError{"a pickup's shape must be a whole number from 1 to 7, not " + Dump::number(n)};
  return a.board.addObject(std::make_unique<Collectable>(a.x, a.y, int(n)));
}

#include "elements/toucharea.h"

#include "boards/dump.h"

#include "game.h"

TouchArea::TouchArea(double aw, double ah, Callback c)
    : Element(Fields{.w = aw, .h = ah}), cb(std::move(c)) {}

Reply TouchArea::baseTouch(PointerEvent event, const TouchRecord& info) {
  if (!ISINSIDE({info.x, info.y}, {x, y, w, h})) {
    endHold();
  } else if (event == PointerEvent::Release && touched) {
    endHold();
  } else if (event == PointerEvent::Press && !touched) {
    // A finger that slides in from outside (a drag) starts nothing.
    touched = true;
    auto record = game.gesture ? game.gesture->record(info.id) : nullptr;
    tracked = record.get() == &info;
    holding = tracked ? record : nullptr;
    holdingId = info.id;
  }
  return touched ? Reply::Held : Reply::None;
}

void TouchArea::baseUpdate(double dt) {
  Element::baseUpdate(dt);
  if (!touched) return;
  if (!holdLives()) {
    endHold();
    return;
  }
  // The callback may drop the area or its owner.
  auto keep = weak_from_this().lock();
  if (cb) {
    auto run = cb;
    run(*this);
  }
}

bool TouchArea::holdLives() const {
  if (!tracked || !game.gesture) return true;
  auto held = holding.lock();
  return held && game.gesture->record(holdingId) == held;
}

void TouchArea::endHold() {
  touched = false;
  holding.reset();
  tracked = false;
}

void TouchArea::setScale(int ns) {
  w = ns * w / s;
  h = ns * h / s;
  Element::setScale(ns);
}

void TouchArea::onReleaseHolds() { endHold(); }

void TouchArea::copyStateFrom(const Element& other) {
  const auto& o = static_cast<const TouchArea&>(other);
  touched = o.touched;
  holding = o.holding;
  holdingId = o.holdingId;
  tracked = o.tracked;
}

void TouchArea::dumpState(Dump& out) const {
  out.field("touched", touched).field("holding", !holding.expired()).field("tracked", tracked);
  out.field("cb", bool(cb));
}

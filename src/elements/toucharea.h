// An invisible rectangle that acts every frame while a finger is kept on it
// (the d-pad's arrows, the scoreboard's tabs).
#pragma once

#include "element.h"

#include <cstdint>
#include <functional>
#include <memory>

class TouchArea : public Element {
public:
  using Callback = std::function<void(TouchArea&)>;

  // w, h in virtual pixels: the area keeps that size at any scale.
  TouchArea(double w, double h, Callback cb = {});

  Callback cb;
  bool touched = false;

  Reply baseTouch(PointerEvent event, const TouchRecord& info) override;
  void baseUpdate(double dt) override;
  void setScale(int s) override;
  void onReleaseHolds() override;
  void copyStateFrom(const Element& other) override;
  void dumpState(Dump& out) const override;

private:
  // The tracker's record of the touch that started the hold. A release can
  // be lost (dropped during a transition, or not routed here), so the hold
  // lasts only while the tracker still has this very record.
  std::weak_ptr<const TouchRecord> holding;
  int64_t holdingId = 0;
  bool tracked = false;

  void endHold();
  bool holdLives() const;
};

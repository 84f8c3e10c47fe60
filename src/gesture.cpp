#include "gesture.h"

#include <cmath>
#include <cstdlib>

GestureTracker::GestureTracker(Listener l) : listener(std::move(l)) {}

void GestureTracker::touch(long long id, double x, double y) {
  x = std::floor(x);
  y = std::floor(y);
  auto record = std::make_shared<TouchRecord>(TouchRecord{id, x, y, x, y, 0, 0});
  data[id] = record;
  if (listener) listener(PointerEvent::Press, record);
}

void GestureTracker::touchmoved(long long id, double x, double y) {
  auto it = data.find(id);
  if (it == data.end()) {
    touch(id, x, y);
    return;
  }
  auto record = it->second;
  x = std::floor(x);
  y = std::floor(y);
  record->dx = x - record->x;
  record->dy = y - record->y;
  // Recorded either way: the threshold is per move, not from the start.
  record->x = x;
  record->y = y;
  if ((std::abs(record->dx) > 4 || std::abs(record->dy) > 4) && listener)
    listener(PointerEvent::Drag, record);
}

void GestureTracker::touchreleased(long long id, double, double) {
  auto it = data.find(id);
  if (it == data.end()) return;
  auto record = it->second;
  if (listener) listener(PointerEvent::Release, record);
  // A listener may have started a new touch under this id.
  if (auto now = data.find(id); now != data.end() && now->second == record) data.erase(now);
}

std::shared_ptr<const TouchRecord> GestureTracker::record(long long id) const {
  auto it = data.find(id);
  return it == data.end() ? nullptr : it->second;
}

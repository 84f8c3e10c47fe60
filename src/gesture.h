// Pointer input as screens and widgets receive it.
#pragma once

#include "seams.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

enum class PointerEvent { Press, Drag, Release };

// One record per touch, from its press to its release; every event of that
// touch passes the same record. Positions are window pixels, rounded down.
struct TouchRecord {
  int64_t id = 0;        // the mouse is touch 1
  double ox = 0, oy = 0; // where the touch started
  double x = 0, y = 0;   // last recorded position
  double dx = 0, dy = 0; // movement of the last recorded move (0 after a press)
};

// What a UI part answers to input; its owner acts on the word. Held: a touch
// area is held after the event.
enum class Reply { None, Retry, Giveup, Victory, Pressed, Released, Held };

// Mouse and touch input as pointer events. Every event of one touch passes
// the same record, so a listener that keeps it sees the later moves.
class GestureTracker : public GestureSeam {
public:
  using Listener = std::function<void(PointerEvent, const std::shared_ptr<TouchRecord>&)>;
  explicit GestureTracker(Listener listener);

  void touch(long long id, double x, double y) override;
  void touchmoved(long long id, double x, double y) override;
  void touchreleased(long long id, double x, double y) override;
  std::shared_ptr<const TouchRecord> record(long long id) const override;

  // One record per touch id while the touch lasts.
  std::map<long long, std::shared_ptr<TouchRecord>> data;

private:
  Listener listener;
};

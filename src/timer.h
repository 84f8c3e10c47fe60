// Named one-shot timers in one registry. Sequences over time (a retry after
// a death, the chain of monster moves, credits pages) run on these.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct TimerRecord {
  std::string name;
  double t = 0;
  double total = 0;
  // Callers may clear this to cancel the action; the timer then runs out silently.
  std::function<void()> ondone;
  bool done = false;

  void update(double dt) { t += dt; }
};

class TimerRegistry {
public:
  // Registers a timer under name, dropping a pending one of that name (which
  // then never fires), and returns it.
  std::shared_ptr<TimerRecord> add(const std::string& name, double seconds, std::function<void()> ondone);
  // Removes whatever timer is registered under the name, if any.
  void remove(const std::string& name);
  void remove(const std::shared_ptr<TimerRecord>& timer);
  // Advances the timers registered when the pass begins, in registration order.
  void update(double dt);

  std::shared_ptr<TimerRecord> find(const std::string& name) const;
  size_t size() const { return all.size(); }
  void clear() { all.clear(); }

private:
  struct Entry {
    std::shared_ptr<TimerRecord> timer;
    uint64_t seq;
  };
  std::map<std::string, Entry> all;
  uint64_t nextSeq = 0;
};

extern TimerRegistry Timer;

// Wraps an action so that it runs only while the object it needs is alive.
// Deferred actions hold a weak reference, never a raw pointer.
template <typename T, typename F> std::function<void()> bindWeak(const std::shared_ptr<T>& obj, F action) {
  std::weak_ptr<T> weak = obj;
  return [weak, action]() {
    if (auto strong = weak.lock()) action(*strong);
  };
}

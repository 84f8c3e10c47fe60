// Named one-shot timers in one registry. Sequences over time (a retry after
// a death, the chain of monster moves, credits pages) run on these.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

struct TimerRecord {
  std::string name;
  double total = 0;
  // Callers may clear this to cancel the action; the timer then runs out silently.
  std::function<void()> ondone;
  bool done = false;
};

class TimerRegistry {
public:
  // Registers a timer under name, dropping a pending one of that name (which
  // then never fires), and returns it.
  std::shared_ptr<TimerRecord> add(const std::string& name, double seconds, std::function<void()> ondone);
  // Removes whatever timer is registered under the name, if any.
  void remove(const std::string& name);
  void remove(const std::shared_ptr<TimerRecord>& timer);
  // Advances the clock by dt and fires the timers that ran out, of those
  // registered when the pass begins, in registration order.
  void update(double dt);

  std::shared_ptr<TimerRecord> find(const std::string& name) const;
  // Seconds until the timer runs out; none when it is no longer pending.
  std::optional<double> left(const std::shared_ptr<TimerRecord>& timer) const;
  size_t size() const { return byName_.size(); }
  void clear();

private:
  // Timers wait in the order they run out, so a frame looks only at those
  // that are due.
  struct Due {
    double at;
    uint64_t seq;
    TimerRecord* timer;
    bool operator<(const Due& o) const { return at < o.at || (at == o.at && seq < o.seq); }
  };
  struct Entry {
    std::shared_ptr<TimerRecord> timer;
    Due due;
  };
  void erase(std::unordered_map<std::string, Entry>::iterator it);

  std::unordered_map<std::string, Entry> byName_;
  std::set<Due> queue_;
  std::vector<std::pair<uint64_t, std::shared_ptr<TimerRecord>>> firing_;
  double now_ = 0;
  uint64_t nextSeq_ = 0;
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

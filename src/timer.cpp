#include "timer.h"

#include <algorithm>
#include <cmath>

TimerRegistry Timer;

namespace {
// A timer whose length is a whole number of frames runs out on that frame,
// whatever the rounding of the clock's sum.
constexpr double DUE_SLACK = 1e-9;
} // namespace

std::shared_ptr<TimerRecord> TimerRegistry::add(const std::string& name, double seconds,
                                                std::function<void()> ondone) {
  auto timer = std::make_shared<TimerRecord>();
  timer->name = name;
  timer->total = seconds;
  timer->ondone = std::move(ondone);
  if (auto old = byName_.find(name); old != byName_.end()) erase(old);
  // A length that is not a number runs out at once, as it never compares.
  const Due due{now_ + (std::isnan(seconds) ? 0 : seconds), nextSeq_++, timer.get()};
  queue_.insert(due);
  byName_.emplace(name, Entry{timer, due});
  return timer;
}

void TimerRegistry::erase(std::unordered_map<std::string, Entry>::iterator it) {
  queue_.erase(it->second.due);
  byName_.erase(it);
}

void TimerRegistry::remove(const std::string& name) {
  if (auto it = byName_.find(name); it != byName_.end()) erase(it);
}

void TimerRegistry::remove(const std::shared_ptr<TimerRecord>& timer) {
  if (timer) remove(timer->name);
}

std::shared_ptr<TimerRecord> TimerRegistry::find(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.timer;
}

std::optional<double> TimerRegistry::left(const std::shared_ptr<TimerRecord>& timer) const {
  if (!timer) return std::nullopt;
  auto it = byName_.find(timer->name);
  if (it == byName_.end() || it->second.timer != timer) return std::nullopt;
  return std::max(0.0, it->second.due.at - now_);
}

void TimerRegistry::clear() {
  byName_.clear();
  queue_.clear();
}

void TimerRegistry::update(double dt) {
  now_ += dt;
  // The pass covers only the timers present now; a timer made by a callback
  // waits for the next frame.
  firing_.clear();
  for (auto it = queue_.begin(); it != queue_.end() && it->at <= now_ + DUE_SLACK; ++it)
    firing_.emplace_back(it->seq, byName_.at(it->timer->name).timer);
  std::sort(firing_.begin(), firing_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  for (const auto& [seq, timer] : firing_) {
    auto it = byName_.find(timer->name);
    if (it == byName_.end() || it->second.timer != timer) continue; // removed or replaced
    timer->done = true;
    if (timer->ondone) {
      auto action = timer->ondone; // the callback may clear or replace the record's action
      action();
    }
    // A callback that registered a new timer under this name keeps it.
    it = byName_.find(timer->name);
    if (it != byName_.end() && it->second.timer == timer) erase(it);
  }
  firing_.clear();
}

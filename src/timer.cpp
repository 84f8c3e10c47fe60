#include "timer.h"

#include <algorithm>

TimerRegistry Timer;

std::shared_ptr<TimerRecord> TimerRegistry::add(const std::string& name, double seconds,
                                                std::function<void()> ondone) {
  auto timer = std::make_shared<TimerRecord>();
  timer->name = name;
  timer->total = seconds;
  timer->ondone = std::move(ondone);
  all[name] = Entry{timer, nextSeq++};
  return timer;
}

void TimerRegistry::remove(const std::string& name) { all.erase(name); }

void TimerRegistry::remove(const std::shared_ptr<TimerRecord>& timer) {
  if (timer) remove(timer->name);
}

std::shared_ptr<TimerRecord> TimerRegistry::find(const std::string& name) const {
  auto it = all.find(name);
  return it == all.end() ? nullptr : it->second.timer;
}

void TimerRegistry::update(double dt) {
  // The pass covers only the timers present now; a timer made by a callback
  // waits for the next frame.
  std::vector<Entry> pass;
  pass.reserve(all.size());
  for (const auto& [name, entry] : all)
    pass.push_back(entry);
  std::sort(pass.begin(), pass.end(), [](const Entry& a, const Entry& b) { return a.seq < b.seq; });

  for (const Entry& entry : pass) {
    const std::shared_ptr<TimerRecord>& timer = entry.timer;
    auto it = all.find(timer->name);
    if (it == all.end() || it->second.timer != timer) continue; // removed or replaced
    timer->update(dt);
    if (timer->t < timer->total) continue;
    timer->done = true;
    if (timer->ondone) {
      auto action = timer->ondone; // the callback may clear or replace the record's action
      action();
    }
    // A callback that registered a new timer under this name keeps it.
    it = all.find(timer->name);
    if (it != all.end() && it->second.timer == timer) all.erase(it);
  }
}

#include "platform/audio.h"

#include <atomic>
#include <thread>

namespace platform::audio {

// One worker thread per queued item, each handing back one prepared stream.
// The main thread takes the results in queue order.
struct Audio::LoaderState {
  struct Item {
    std::string path;
    Loader::OnLoaded onLoaded;
    std::thread worker;
    std::unique_ptr<PreparedStream> result; // written by the worker before done
    std::atomic<bool> done{false};
  };

  Audio* audio = nullptr;
  std::vector<std::unique_ptr<Item>> items;
  size_t next = 0;
  int loaded = 0;
  bool started = false;
  bool completed = false;
  bool dropped = false;
  Loader::OnComplete onComplete;

  void spawn(Item& item) {
    const Audio* a = audio;
    item.worker = std::thread([a, &item] {
      std::unique_ptr<PreparedStream> r;
      try {
        r = a->prepareStream(item.path);
      } catch (...) {
        r.reset();
      }
      if (!r) {
        r = std::make_unique<PreparedStream>();
        r->path = item.path;
        r->error = item.path + ": could not be prepared";
      }
      item.result = std::move(r);
      item.done.store(true, std::memory_order_release);
    });
  }

  void joinAll() {
    for (auto& item : items)
      if (item->worker.joinable()) item->worker.join();
  }

  // Callbacks may drop the loader; the caller holds a strong reference so
  // this state outlives the loop, and `dropped` ends it.
  static void poll(const std::shared_ptr<LoaderState>& s) {
    if (!s->started || s->completed || s->dropped) return;
    while (s->next < s->items.size() && s->items[s->next]->done.load(std::memory_order_acquire)) {
      Item& item = *s->items[s->next];
      item.worker.join();
      ++s->next;
      std::unique_ptr<PreparedStream> prepared = std::move(item.result);
      std::shared_ptr<Sound> sound;
      if (prepared->error.empty()) sound = s->audio->finishStream(std::move(prepared));
      ++s->loaded;
      auto onLoaded = std::move(item.onLoaded);
      if (onLoaded) onLoaded(std::move(sound));
      if (s->dropped) return;
    }
    if (s->next == s->items.size()) {
      s->completed = true;
      auto onComplete = std::move(s->onComplete);
      if (onComplete) onComplete();
    }
  }
};

void Audio::update(double dt) {
  const auto loaders = loaders_;
  std::erase_if(loaders_, [](const auto& w) { return w.expired(); });
  for (const auto& w : loaders)
    if (auto s = w.lock()) LoaderState::poll(s);
  upkeep(dt);
}

Loader::Loader(Audio& audio) : state_(std::make_shared<Audio::LoaderState>()) {
  state_->audio = &audio;
  audio.loaders_.push_back(state_);
}

Loader::~Loader() {
  state_->dropped = true;
  state_->joinAll();
}

void Loader::queue(const std::string& path, OnLoaded onLoaded) {
  if (state_->completed) return;
  auto item = std::make_unique<Audio::LoaderState::Item>();
  item->path = path;
  item->onLoaded = std::move(onLoaded);
  state_->items.push_back(std::move(item));
  if (state_->started) state_->spawn(*state_->items.back());
}

void Loader::start(OnComplete onComplete) {
  if (state_->started) return;
  state_->started = true;
  state_->onComplete = std::move(onComplete);
  for (auto& item : state_->items)
    state_->spawn(*item);
}

void Loader::poll() { Audio::LoaderState::poll(state_); }

int Loader::loaded() const { return state_->loaded; }
int Loader::queued() const { return static_cast<int>(state_->items.size()); }
int Loader::percent() const { return queued() == 0 ? 0 : loaded() * 100 / queued(); }

} // namespace platform::audio

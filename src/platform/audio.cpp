#include "platform/audio.h"
#include "platform/fault.h"

#include "platform/worker.h"

namespace platform::audio {

// One worker per queued item, each replying with one prepared stream. The
// main thread takes the replies in queue order.
struct Audio::LoaderState {
  struct Item {
    std::string path;
    Loader::OnLoaded onLoaded;
    std::unique_ptr<Channel<std::unique_ptr<PreparedStream>>> worker;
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
    item.worker = spawnWorker<std::unique_ptr<PreparedStream>>(
        [a, path = item.path]() -> std::optional<std::unique_ptr<PreparedStream>> {
          auto r = a->prepareStream(path);
          if (!r) return std::nullopt;
          return r;
        });
  }

  void joinAll() {
    for (auto& item : items)
      item->worker.reset();
  }

  // Callbacks may drop the loader; the caller holds a strong reference so
  // this state outlives the loop, and `dropped` ends it.
  static void poll(const std::shared_ptr<LoaderState>& s) {
    if (!s->started || s->completed || s->dropped) return;
    while (s->next < s->items.size() && s->items[s->next]->worker->done()) {
      Item& item = *s->items[s->next];
      auto reply = item.worker->poll();
      item.worker.reset();
      ++s->next;
      // A worker that failed outright counts as a file that failed.
      std::shared_ptr<Sound> sound;
      if (reply && *reply && (*reply)->error.empty())
        sound = s->audio->finishStream(std::move(*reply));
      else
        reportFault(reply && *reply ? (*reply)->error : item.path + ": could not be loaded");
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

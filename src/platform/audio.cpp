#include "platform/audio.h"
#include "platform/fault.h"

#include "platform/worker.h"

#include <algorithm>
#include <map>

namespace platform::audio {

std::shared_ptr<Sound> Audio::finishStatic(const std::string& path, std::unique_ptr<DecodedSound>) {
  return load(path, Mode::Static);
}

namespace {

// Stands in for a static sound until its samples arrive, keeping what is
// asked of it, then hands every call to the real one.
class PendingSound : public Sound {
public:
  PendingSound(std::string path, std::shared_ptr<const double> clock)
      : path_(std::move(path)), clock_(std::move(clock)) {}

  void setVolume(double v) override {
    volume_ = std::clamp(v, 0.0, 1.0);
    if (real_) real_->setVolume(v);
  }
  double volume() const override { return real_ ? real_->volume() : volume_; }
  void setPitch(double p) override {
    pitch_ = std::clamp(p, 0.5, 2.0);
    if (real_) real_->setPitch(p);
  }
  double pitch() const override { return real_ ? real_->pitch() : pitch_; }
  void setLooping(bool on) override {
    looping_ = on;
    if (real_) real_->setLooping(on);
  }
  bool isLooping() const override { return real_ ? real_->isLooping() : looping_; }
  void play() override {
    if (real_) return real_->play();
    // A play while waiting goes on from the first, as a playing sound does.
    if (!wanted_) askedAt_ = *clock_;
    wanted_ = true;
  }
  void stop() override {
    if (real_) return real_->stop();
    wanted_ = false;
  }
  void rewind() override {
    if (real_) real_->rewind();
  }
  bool isPlaying() const override { return real_ ? real_->isPlaying() : wanted_; }
  const std::string& path() const override { return path_; }
  Mode mode() const override { return Mode::Static; }
  double duration() const override { return real_ ? real_->duration() : 0; }
  const std::string& error() const override { return real_ ? real_->error() : none_; }

  bool installed() const { return real_ != nullptr; }
  void install(std::shared_ptr<Sound> real) {
    real_ = std::move(real);
    real_->setVolume(volume_);
    real_->setPitch(pitch_);
    real_->setLooping(looping_);
    if (wanted_ && (looping_ || *clock_ - askedAt_ < real_->duration())) real_->play();
  }

private:
  std::string path_;
  std::shared_ptr<const double> clock_;
  std::shared_ptr<Sound> real_;
  double volume_ = 1, pitch_ = 1;
  bool looping_ = false;
  bool wanted_ = false;
  double askedAt_ = 0;
  std::string none_;
};

} // namespace

struct BackgroundLoads::State {
  // One file: its worker, and the sounds waiting for it.
  struct File {
    std::string path;
    std::unique_ptr<Channel<std::unique_ptr<DecodedSound>>> worker;
    std::vector<std::shared_ptr<PendingSound>> sounds;
  };
  Audio* audio = nullptr;
  std::shared_ptr<double> clock = std::make_shared<double>(0);
  std::vector<File> files;

  void install(File& file, std::unique_ptr<DecodedSound> decoded) {
    // The first sound takes the decoded samples; the rest share its buffer.
    for (auto& sound : file.sounds) {
      sound->install(audio->finishStatic(file.path, std::move(decoded)));
      decoded = nullptr;
    }
    file.sounds.clear();
  }
};

BackgroundLoads::BackgroundLoads(Audio& audio) : state_(std::make_unique<State>()) { state_->audio = &audio; }

BackgroundLoads::~BackgroundLoads() = default;

std::vector<std::shared_ptr<Sound>> BackgroundLoads::load(const std::vector<std::string>& paths) {
  const StaticDecoder decode = state_->audio->staticDecoder();
  std::map<std::string, size_t> fileOf;
  std::vector<std::shared_ptr<Sound>> out;
  out.reserve(paths.size());
  for (const std::string& path : paths) {
    auto [at, fresh] = fileOf.emplace(path, state_->files.size());
    if (fresh) {
      State::File file;
      file.path = path;
      if (decode)
        file.worker = spawnWorker<std::unique_ptr<DecodedSound>>(
            [decode, path]() -> std::optional<std::unique_ptr<DecodedSound>> { return decode(path); });
      state_->files.push_back(std::move(file));
    }
    auto sound = std::make_shared<PendingSound>(path, state_->clock);
    state_->files[at->second].sounds.push_back(sound);
    out.push_back(std::move(sound));
  }
  return out;
}

void BackgroundLoads::poll(double dt) {
  *state_->clock += dt;
  for (auto& file : state_->files) {
    if (file.sounds.empty()) continue;
    if (file.worker && !file.worker->done()) continue;
    // A worker that failed outright leaves the load to the main thread.
    std::unique_ptr<DecodedSound> decoded;
    if (file.worker) {
      if (auto reply = file.worker->poll()) decoded = std::move(*reply);
      file.worker.reset();
    }
    state_->install(file, std::move(decoded));
  }
  std::erase_if(state_->files, [](const State::File& f) { return f.sounds.empty() && !f.worker; });
}

size_t BackgroundLoads::waiting() const {
  size_t n = 0;
  for (const auto& file : state_->files)
    n += file.sounds.size();
  return n;
}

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

#include "platform/headless/null_audio.h"

#include "platform/vorbis.h"

#include <algorithm>
#include <cmath>

namespace platform::audio {

namespace {

// The length from the stream's header, as the real back end would play it.
struct NullPrepared : PreparedStream {
  double duration = 0;
};

std::unique_ptr<NullPrepared> inspect(const ReadBytes& read, const std::string& path) {
  auto r = std::make_unique<NullPrepared>();
  r->path = path;
  auto decoder = openVorbisFile(read, path, r->error);
  if (decoder) r->duration = decoder->seconds();
  return r;
}

} // namespace

NullAudio::NullAudio(ReadBytes read) : read_(std::move(read)), self_(std::make_shared<NullAudio*>(this)) {}

NullAudio::~NullAudio() { *self_ = nullptr; }

std::shared_ptr<Sound> NullAudio::make(const std::string& path, Mode mode, double duration,
                                       std::string error) {
  auto s = std::make_shared<NullSound>(self_, ++serial_, path, mode, duration, std::move(error));
  sounds_.push_back(s);
  record({Call::Kind::Load, s->serial(), path, 0, mode});
  return s;
}

std::shared_ptr<Sound> NullAudio::load(const std::string& path, Mode mode) {
  auto info = inspect(read_, path);
  return make(path, mode, info->duration, info->error);
}

std::unique_ptr<PreparedStream> NullAudio::prepareStream(const std::string& path) const {
  return inspect(read_, path);
}

std::shared_ptr<Sound> NullAudio::finishStream(std::unique_ptr<PreparedStream> prepared) {
  if (!prepared || !prepared->error.empty()) return nullptr;
  const auto* p = dynamic_cast<const NullPrepared*>(prepared.get());
  return make(prepared->path, Mode::Streamed, p ? p->duration : 0, "");
}

void NullAudio::setMasterVolume(double v) {
  master_ = std::clamp(v, 0.0, 1.0);
  record({Call::Kind::MasterVolume, 0, "", master_});
}

void NullAudio::upkeep(double dt) {
  std::erase_if(sounds_, [](const auto& w) { return w.expired(); });
  for (const auto& w : sounds_)
    if (auto s = w.lock()) s->advance(dt);
}

NullSound::NullSound(std::shared_ptr<NullAudio*> owner, int serial, std::string path, Mode mode,
                     double duration, std::string error)
    : owner_(std::move(owner)), serial_(serial), path_(std::move(path)), mode_(mode), duration_(duration),
      error_(std::move(error)) {}

void NullSound::record(Call::Kind kind, double value) {
  if (*owner_) (*owner_)->record({kind, serial_, path_, value, mode_});
}

void NullSound::setVolume(double v) {
  volume_ = std::clamp(v, 0.0, 1.0);
  record(Call::Kind::Volume, volume_);
}

void NullSound::setPitch(double p) {
  pitch_ = std::clamp(p, 0.5, 2.0);
  record(Call::Kind::Pitch, pitch_);
}

void NullSound::setLooping(bool on) {
  looping_ = on;
  record(Call::Kind::Looping, on ? 1 : 0);
}

void NullSound::play() {
  record(Call::Kind::Play);
  if (isSilent()) return;
  playing_ = true;
}

void NullSound::stop() {
  record(Call::Kind::Stop);
  playing_ = false;
  position_ = 0;
}

void NullSound::rewind() {
  record(Call::Kind::Rewind);
  position_ = 0;
}

void NullSound::advance(double dt) {
  if (!playing_ || dt <= 0) return;
  position_ += dt * pitch_;
  if (position_ < duration_) return;
  if (looping_ && duration_ > 0) {
    position_ = std::fmod(position_, duration_);
  } else {
    playing_ = false;
    position_ = 0;
  }
}

} // namespace platform::audio

#include "platform/openal/openal_audio.h"

#include "platform/headless/null_audio.h"
#include "platform/vorbis.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace platform::audio {

namespace {

// About 370 ms queued at 44.1 kHz: far more than the refill period, so a
// busy machine does not starve a stream.
constexpr int STREAM_BUFFERS = 4;
constexpr long STREAM_FRAMES = 4096;
constexpr auto REFILL_PERIOD = std::chrono::milliseconds(10);

ALenum formatFor(int channels) { return channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16; }

// A source centred on the listener, so panning treats every sound alike.
ALuint makeSource() {
  alGetError();
  ALuint s = 0;
  alGenSources(1, &s);
  if (alGetError() != AL_NO_ERROR) return 0;
  alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(s, AL_POSITION, 0, 0, 0);
  alSourcef(s, AL_ROLLOFF_FACTOR, 0);
  return s;
}

struct AlDecoded : DecodedSound {
  Pcm pcm;
};

// Reads and decodes a static sound's file whole.
bool decodeStaticFile(const ReadBytes& read, const std::string& path, Pcm& pcm, std::string& error) {
  auto decoder = openVorbisFile(read, path, error);
  if (!decoder) return false;
  std::string fault;
  if (!decodeWhole(*decoder, pcm, fault)) {
    error = path + ": " + fault;
    return false;
  }
  return true;
}

struct AlPrepared : PreparedStream {
  std::unique_ptr<VorbisDecoder> decoder;
  std::vector<std::vector<int16_t>> first; // the first buffers, decoded
  bool eof = false;
};

} // namespace

// One decoded static sound, shared by every static load of its file.
struct AlBuffer {
  ALuint id = 0;
  double seconds = 0;
  ~AlBuffer() {
    if (id) alDeleteBuffers(1, &id);
  }
};

class AlStream;

struct AlCore {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  // The one lock: every stream's state, shared with the streaming thread.
  std::mutex mutex;
  std::condition_variable wake;
  bool quit = false;
  bool held = false;
  std::vector<AlStream*> streams;
  std::thread streamer;
  // Main thread only.
  std::map<std::string, std::weak_ptr<AlBuffer>> staticBuffers;

  void run();

  ~AlCore() {
    {
      std::lock_guard lock(mutex);
      quit = true;
    }
    wake.notify_all();
    if (streamer.joinable()) streamer.join();
    alcMakeContextCurrent(nullptr);
    if (context) alcDestroyContext(context);
    if (device) alcCloseDevice(device);
  }
};

class AlSoundBase : public Sound {
public:
  AlSoundBase(std::shared_ptr<AlCore> core, std::string path, Mode mode, std::string error, double duration,
              ALuint source)
      : core_(std::move(core)), path_(std::move(path)), mode_(mode), error_(std::move(error)),
        duration_(duration), source_(source) {}

  void setVolume(double v) override {
    volume_ = std::clamp(v, 0.0, 1.0);
    if (source_) alSourcef(source_, AL_GAIN, static_cast<ALfloat>(volume_));
  }
  double volume() const override { return volume_; }
  void setPitch(double p) override {
    pitch_ = std::clamp(p, 0.5, 2.0);
    if (source_) alSourcef(source_, AL_PITCH, static_cast<ALfloat>(pitch_));
  }
  double pitch() const override { return pitch_; }
  const std::string& path() const override { return path_; }
  Mode mode() const override { return mode_; }
  double duration() const override { return duration_; }
  const std::string& error() const override { return error_; }

protected:
  // Declared first so the device outlives the source and buffers.
  std::shared_ptr<AlCore> core_;
  std::string path_;
  Mode mode_;
  std::string error_;
  double duration_;
  ALuint source_;
  double volume_ = 1;
  double pitch_ = 1;
  bool looping_ = false;
};

// A static sound, or a silent one of either mode (no source).
class AlStaticSound : public AlSoundBase {
public:
  AlStaticSound(std::shared_ptr<AlCore> core, std::string path, Mode mode, std::string error, ALuint source,
                std::shared_ptr<AlBuffer> buffer)
      : AlSoundBase(std::move(core), std::move(path), mode, std::move(error), buffer ? buffer->seconds : 0,
                    source),
        buffer_(std::move(buffer)) {
    if (source_) alSourcei(source_, AL_BUFFER, static_cast<ALint>(buffer_->id));
  }
  ~AlStaticSound() override {
    if (!source_) return;
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);
    alDeleteSources(1, &source_);
  }

  void setLooping(bool on) override {
    looping_ = on;
    if (source_) alSourcei(source_, AL_LOOPING, on ? AL_TRUE : AL_FALSE);
  }
  bool isLooping() const override { return looping_; }
  void play() override {
    if (source_ && state() != AL_PLAYING) alSourcePlay(source_);
  }
  void stop() override {
    if (source_) alSourceRewind(source_);
  }
  void rewind() override {
    if (!source_) return;
    if (state() == AL_PLAYING)
      alSourcei(source_, AL_SAMPLE_OFFSET, 0);
    else
      alSourceRewind(source_);
  }
  bool isPlaying() const override { return source_ && state() == AL_PLAYING; }

private:
  ALint state() const {
    ALint s = AL_STOPPED;
    alGetSourcei(source_, AL_SOURCE_STATE, &s);
    return s;
  }

  std::shared_ptr<AlBuffer> buffer_;
};

// A streamed sound. Every member below the base's is guarded by the core's
// lock; the streaming thread reaches a stream only through the core's list,
// under that lock, so dropping the last reference frees it safely.
class AlStream : public AlSoundBase {
public:
  AlStream(std::shared_ptr<AlCore> core, std::unique_ptr<AlPrepared> prepared, ALuint source,
           const ALuint (&buffers)[STREAM_BUFFERS])
      : AlSoundBase(std::move(core), prepared->path, Mode::Streamed, "", prepared->decoder->seconds(),
                    source),
        decoder_(std::move(prepared->decoder)), eof_(prepared->eof) {
    std::copy(std::begin(buffers), std::end(buffers), buffers_);
    scratch_.resize(static_cast<size_t>(STREAM_FRAMES) * decoder_->channels());
    size_t i = 0;
    for (; i < prepared->first.size() && i < STREAM_BUFFERS; ++i) {
      const auto& pcm = prepared->first[i];
      alBufferData(buffers_[i], formatFor(decoder_->channels()), pcm.data(),
                   static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), decoder_->rate());
      alSourceQueueBuffers(source_, 1, &buffers_[i]);
    }
    for (; i < STREAM_BUFFERS; ++i)
      free_.push_back(buffers_[i]);
    std::lock_guard lock(core_->mutex);
    core_->streams.push_back(this);
  }

  ~AlStream() override {
    std::lock_guard lock(core_->mutex);
    std::erase(core_->streams, this);
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);
    alDeleteSources(1, &source_);
    alDeleteBuffers(STREAM_BUFFERS, buffers_);
  }

  void setLooping(bool on) override {
    std::lock_guard lock(core_->mutex);
    looping_ = on;
  }
  bool isLooping() const override {
    std::lock_guard lock(core_->mutex);
    return looping_;
  }
  void play() override {
    std::lock_guard lock(core_->mutex);
    if (playing_) return;
    if (needsPrime_) prime();
    if (queued() == 0) return;
    alSourcePlay(source_);
    playing_ = true;
    fresh_ = false;
  }
  void stop() override {
    std::lock_guard lock(core_->mutex);
    playing_ = false;
    alSourceStop(source_);
    if (!fresh_) needsPrime_ = true;
  }
  void rewind() override {
    std::lock_guard lock(core_->mutex);
    if (playing_) {
      prime();
      alSourcePlay(source_);
      fresh_ = false;
    } else if (!fresh_) {
      needsPrime_ = true;
    }
  }
  bool isPlaying() const override {
    std::lock_guard lock(core_->mutex);
    return playing_;
  }

  // Streaming thread, under the lock: refill what has played, restart after
  // an underrun, and end a drained non-looping stream.
  void service() {
    if (!playing_) return;
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0; --processed) {
      ALuint b = 0;
      alSourceUnqueueBuffers(source_, 1, &b);
      free_.push_back(b);
    }
    queueFree();
    ALint state = AL_STOPPED;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) return;
    if (queued() > 0) {
      alSourcePlay(source_); // an underrun: go on from where it stopped
    } else {
      playing_ = false;
      prime();
    }
  }

private:
  ALint queued() const {
    ALint n = 0;
    alGetSourcei(source_, AL_BUFFERS_QUEUED, &n);
    return n;
  }

  // Decodes the next buffer's worth, going round to the start at the end of
  // a looping stream so the loop has no gap. False when nothing is left.
  bool fill(ALuint buffer) {
    const int channels = decoder_->channels();
    long filled = 0;
    int emptyReads = 0;
    while (filled < STREAM_FRAMES) {
      if (eof_) {
        if (!looping_ || damaged_ || emptyReads > 1 || !decoder_->rewind()) break;
        eof_ = false;
      }
      const long n = decoder_->read(scratch_.data() + filled * channels, STREAM_FRAMES - filled);
      if (n > 0) {
        filled += n;
        emptyReads = 0;
        continue;
      }
      eof_ = true;
      ++emptyReads;
      if (n < 0) damaged_ = true;
    }
    if (filled == 0) return false;
    alBufferData(buffer, formatFor(channels), scratch_.data(),
                 static_cast<ALsizei>(filled * channels * sizeof(int16_t)), decoder_->rate());
    return true;
  }

  void queueFree() {
    while (!free_.empty()) {
      const ALuint b = free_.back();
      if (!fill(b)) break;
      free_.pop_back();
      alSourceQueueBuffers(source_, 1, &b);
    }
  }

  // Back to the start with the queue filled, ready to play at once.
  void prime() {
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);
    free_.assign(std::begin(buffers_), std::end(buffers_));
    std::reverse(free_.begin(), free_.end()); // queue them in order
    damaged_ = false;
    eof_ = !decoder_->rewind();
    queueFree();
    fresh_ = true;
    needsPrime_ = false;
  }

  std::unique_ptr<VorbisDecoder> decoder_;
  ALuint buffers_[STREAM_BUFFERS] = {};
  std::vector<ALuint> free_;
  std::vector<int16_t> scratch_;
  bool playing_ = false; // as the game sees it; the source may be starved
  bool eof_ = false;
  bool damaged_ = false;
  bool fresh_ = true; // the queue holds the start and nothing has played
  bool needsPrime_ = false;
};

void AlCore::run() {
  std::unique_lock lock(mutex);
  while (!quit) {
    // A device that went away (a headset unplugged) leaves every source
    // stopped; stop refilling and let the game run on silently.
    ALCint connected = ALC_TRUE;
    alcGetIntegerv(device, ALC_CONNECTED, 1, &connected);
    if (connected && !held)
      for (AlStream* s : streams)
        s->service();
    wake.wait_for(lock, REFILL_PERIOD, [this] { return quit; });
  }
}

std::unique_ptr<OpenAlAudio> OpenAlAudio::open(ReadBytes read) {
  auto core = std::make_shared<AlCore>();
  core->device = alcOpenDevice(nullptr);
  if (!core->device) return nullptr;
  core->context = alcCreateContext(core->device, nullptr);
  if (!core->context || !alcMakeContextCurrent(core->context)) return nullptr;
  try {
    core->streamer = std::thread([c = core.get()] { c->run(); });
  } catch (...) {
    return nullptr; // streams would never refill
  }
  return std::unique_ptr<OpenAlAudio>(new OpenAlAudio(std::move(read), std::move(core)));
}

OpenAlAudio::OpenAlAudio(ReadBytes read, std::shared_ptr<AlCore> core)
    : read_(std::move(read)), core_(std::move(core)) {}

OpenAlAudio::~OpenAlAudio() = default;

std::shared_ptr<Sound> OpenAlAudio::load(const std::string& path, Mode mode) {
  if (mode == Mode::Streamed) {
    auto prepared = prepare(read_, path);
    if (!prepared->error.empty())
      return std::make_shared<AlStaticSound>(core_, path, mode, prepared->error, 0, nullptr);
    return finishStream(std::move(prepared));
  }

  return makeStatic(path, nullptr, "");
}

StaticDecoder OpenAlAudio::staticDecoder() const {
  return [read = read_](const std::string& path) {
    auto decoded = std::make_unique<AlDecoded>();
    decodeStaticFile(read, path, decoded->pcm, decoded->error);
    return std::unique_ptr<DecodedSound>(std::move(decoded));
  };
}

std::shared_ptr<Sound> OpenAlAudio::finishStatic(const std::string& path,
                                                 std::unique_ptr<DecodedSound> decoded) {
  auto* d = dynamic_cast<AlDecoded*>(decoded.get());
  if (!d) return makeStatic(path, nullptr, "");
  return makeStatic(path, d->error.empty() ? &d->pcm : nullptr, d->error);
}

std::shared_ptr<Sound> OpenAlAudio::makeStatic(const std::string& path, const Pcm* decoded,
                                               std::string error) {
  const Mode mode = Mode::Static;
  std::shared_ptr<AlBuffer> buffer = error.empty() ? core_->staticBuffers[path].lock() : nullptr;
  if (!buffer && error.empty()) {
    std::erase_if(core_->staticBuffers, [](const auto& kv) { return kv.second.expired(); });
    Pcm own;
    const Pcm* pcm = decoded;
    if (!pcm && decodeStaticFile(read_, path, own, error)) pcm = &own;
    if (pcm) {
      buffer = std::make_shared<AlBuffer>();
      alGetError();
      alGenBuffers(1, &buffer->id);
      if (alGetError() == AL_NO_ERROR)
        alBufferData(buffer->id, formatFor(pcm->channels), pcm->samples.data(),
                     static_cast<ALsizei>(pcm->samples.size() * sizeof(int16_t)), pcm->rate);
      if (alGetError() != AL_NO_ERROR) {
        error = path + ": the sound buffer could not be made";
        buffer.reset();
      } else {
        buffer->seconds = static_cast<double>(pcm->samples.size() / pcm->channels) / pcm->rate;
        core_->staticBuffers[path] = buffer;
      }
    }
  }
  ALuint source = 0;
  if (buffer) {
    source = makeSource();
    if (!source) {
      error = path + ": no free sound source";
      buffer.reset();
    }
  }
  return std::make_shared<AlStaticSound>(core_, path, mode, error, source, std::move(buffer));
}

std::unique_ptr<PreparedStream> OpenAlAudio::prepare(const ReadBytes& read, const std::string& path) {
  auto p = std::make_unique<AlPrepared>();
  p->path = path;
  p->decoder = openVorbisFile(read, path, p->error);
  if (!p->decoder) return p;
  const int channels = p->decoder->channels();
  while (!p->eof && p->first.size() < STREAM_BUFFERS) {
    std::vector<int16_t> pcm(static_cast<size_t>(STREAM_FRAMES) * channels);
    long filled = 0;
    while (filled < STREAM_FRAMES) {
      const long n = p->decoder->read(pcm.data() + filled * channels, STREAM_FRAMES - filled);
      if (n < 0) {
        p->error = path + ": " + p->decoder->error();
        return p;
      }
      if (n == 0) {
        p->eof = true;
        break;
      }
      filled += n;
    }
    if (filled == 0) break;
    pcm.resize(static_cast<size_t>(filled) * channels);
    p->first.push_back(std::move(pcm));
  }
  return p;
}

std::unique_ptr<PreparedStream> OpenAlAudio::prepareStream(const std::string& path) const {
  return prepare(read_, path);
}

std::shared_ptr<Sound> OpenAlAudio::finishStream(std::unique_ptr<PreparedStream> prepared) {
  if (!prepared || !prepared->error.empty()) return nullptr;
  std::unique_ptr<AlPrepared> p(dynamic_cast<AlPrepared*>(prepared.get()));
  if (!p) return nullptr;
  prepared.release();
  const std::string path = p->path;
  const ALuint source = makeSource();
  if (!source)
    return std::make_shared<AlStaticSound>(core_, path, Mode::Streamed, path + ": no free sound source", 0,
                                           nullptr);
  ALuint buffers[STREAM_BUFFERS] = {};
  alGetError();
  alGenBuffers(STREAM_BUFFERS, buffers);
  if (alGetError() != AL_NO_ERROR) {
    alDeleteSources(1, &source);
    return std::make_shared<AlStaticSound>(core_, path, Mode::Streamed,
                                           path + ": the stream's buffers could not be made", 0, nullptr);
  }
  return std::make_shared<AlStream>(core_, std::move(p), source, buffers);
}

void OpenAlAudio::setMasterVolume(double v) {
  master_ = std::clamp(v, 0.0, 1.0);
  alListenerf(AL_GAIN, static_cast<ALfloat>(master_));
}

void OpenAlAudio::holdStreaming(bool hold) {
  std::lock_guard lock(core_->mutex);
  core_->held = hold;
}

size_t OpenAlAudio::staticBufferCount() const {
  return static_cast<size_t>(std::count_if(core_->staticBuffers.begin(), core_->staticBuffers.end(),
                                           [](const auto& kv) { return !kv.second.expired(); }));
}

// The streaming thread does the refilling; nothing is left for the frame.
void OpenAlAudio::upkeep(double) {}

std::unique_ptr<Audio> open(ReadBytes read) {
  if (auto a = OpenAlAudio::open(read)) return a;
  return std::make_unique<NullAudio>(std::move(read));
}

} // namespace platform::audio

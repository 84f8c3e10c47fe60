// Audio: sound effects and streamed music with volume, pitch and looping, a
// master volume, and a background loader for music streams.
//
// Two back ends: OpenAL Soft (platform/openal) and a null one
// (platform/headless) that plays nothing and records every call. `open`
// picks OpenAL and falls back to the null back end when no device opens.
//
// Everything here is main-thread only. Failures never throw: a file that is
// missing or not Ogg Vorbis, or a source that cannot be made, gives a silent
// sound whose error() names the file.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

using Bytes = std::vector<uint8_t>;
class AssetTree;

namespace audio {

// Reads an asset path whole; nothing when it cannot. Called from the
// loader's worker threads too, so it must be safe to call from any thread.
using ReadBytes = std::function<std::optional<Bytes>(const std::string& path)>;

// Reads through an asset tree, which must outlive the reader.
ReadBytes readerFor(const AssetTree& assets);

// Static: decoded whole into one buffer (static loads of one file share it).
// Streamed: decoded as it plays.
enum class Mode { Static, Streamed };

class Sound {
public:
  virtual ~Sound() = default;

  // 0..1, clamped.
  virtual void setVolume(double v) = 0;
  virtual double volume() const = 0;
  // 0.5..2, clamped.
  virtual void setPitch(double p) = 0;
  virtual double pitch() const = 0;
  virtual void setLooping(bool on) = 0;
  virtual bool isLooping() const = 0;

  // A stopped sound starts from its beginning; a playing one goes on.
  virtual void play() = 0;
  // Stops and rewinds: the next play() starts from the beginning.
  virtual void stop() = 0;
  // Back to the beginning; a playing sound goes on from there.
  virtual void rewind() = 0;
  // A non-looping sound that reaches its end stops by itself and rewinds.
  virtual bool isPlaying() const = 0;

  virtual const std::string& path() const = 0;
  virtual Mode mode() const = 0;
  // Length in seconds; 0 for a silent sound.
  virtual double duration() const = 0;
  // Empty when the sound loaded; otherwise names the file and the fault.
  // Such a sound keeps the state its calls set but never plays.
  virtual const std::string& error() const = 0;
  bool isSilent() const { return !error().empty(); }
};

// What a loader's worker makes of one queued file, before the main thread
// turns it into a sound. Each back end fills in its own.
struct PreparedStream {
  virtual ~PreparedStream() = default;
  std::string path;
  std::string error; // empty when the file opened and decoded
};

// What a worker makes of a static sound's file: its samples decoded, in the
// back end's own form, or the fault.
struct DecodedSound {
  virtual ~DecodedSound() = default;
  std::string error; // empty when the file decoded
};

// The worker half of a static load, safe on any thread and owning all it
// needs, so it may outlive the audio that made it.
using StaticDecoder = std::function<std::unique_ptr<DecodedSound>(const std::string& path)>;

class Loader;
class BackgroundLoads;

class Audio {
public:
  virtual ~Audio() = default;

  virtual std::shared_ptr<Sound> load(const std::string& path, Mode mode) = 0;

  // The listener's gain, 0..1; 0 silences everything at once.
  virtual void setMasterVolume(double v) = 0;
  virtual double masterVolume() const = 0;

  // Once a frame on the main thread, after the game's update: polls the live
  // loaders, then does the back end's upkeep. Only the null back end uses
  // dt, as the time that passes.
  void update(double dt);

  // "openal" or "null".
  virtual std::string backendName() const = 0;

  // The loader's two halves. prepareStream runs on a worker thread: it opens
  // the file, checks it and decodes its first buffers. finishStream runs on
  // the main thread and makes the sound, or nothing when preparing failed.
  virtual std::unique_ptr<PreparedStream> prepareStream(const std::string& path) const = 0;
  virtual std::shared_ptr<Sound> finishStream(std::unique_ptr<PreparedStream> prepared) = 0;

  // A static load in two halves, for loading in the background: the
  // decoder runs on a worker, finishStatic on the main thread with what it
  // made. A back end whose static loads are cheap has no decoder, and
  // finishStatic then loads as load() does, as it does without a decoded.
  virtual StaticDecoder staticDecoder() const { return {}; }
  virtual std::shared_ptr<Sound> finishStatic(const std::string& path, std::unique_ptr<DecodedSound> decoded);

protected:
  virtual void upkeep(double dt) = 0;

private:
  friend class Loader;
  struct LoaderState;
  std::vector<std::weak_ptr<LoaderState>> loaders_;
};

// Loads streamed sounds in the background. Items are handed over on the main
// thread, in queue order, in poll() (which update() of the audio also runs).
// The audio must outlive the loader.
class Loader {
public:
  // The sound, or nullptr when its file failed (it still counts as loaded).
  using OnLoaded = std::function<void(std::shared_ptr<Sound>)>;
  using OnComplete = std::function<void()>;

  explicit Loader(Audio& audio);
  // Joins the workers; the completion never runs after this.
  ~Loader();
  Loader(const Loader&) = delete;
  Loader& operator=(const Loader&) = delete;

  void queue(const std::string& path, OnLoaded onLoaded);
  // Starts the workers. The completion runs once, in the poll at which the
  // last item is counted, after every onLoaded; with nothing queued, at the
  // first poll.
  void start(OnComplete onComplete);
  void poll();

  int loaded() const;
  int queued() const;
  // floor(loaded / queued * 100), 0 while nothing is queued.
  int percent() const;

private:
  std::shared_ptr<Audio::LoaderState> state_;
};

// Static sounds decoded on worker threads, one per file, while the main
// thread goes on. Each load answers at once with a sound that takes every
// call and sounds once its samples are handed over, in a poll() after its
// worker is done. A play() asked for before then starts at the hand-over,
// unless the sound is a one-shot and more than its length has passed since,
// by the dt the polls are given. The audio must outlive the polls.
class BackgroundLoads {
public:
  explicit BackgroundLoads(Audio& audio);
  // Joins the workers.
  ~BackgroundLoads();
  BackgroundLoads(const BackgroundLoads&) = delete;
  BackgroundLoads& operator=(const BackgroundLoads&) = delete;

  // A sound for each path, in order; a file named twice is decoded once.
  std::vector<std::shared_ptr<Sound>> load(const std::vector<std::string>& paths);
  // Hands over what the workers have finished.
  void poll(double dt);
  // Sounds still waiting for their samples.
  size_t waiting() const;

private:
  struct State;
  std::unique_ptr<State> state_;
};

// The OpenAL Soft back end on the default device, or the null back end when
// no device opens. One at a time: OpenAL has one current context.
std::unique_ptr<Audio> open(ReadBytes read);

} // namespace audio
} // namespace platform

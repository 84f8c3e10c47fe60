// The null audio back end: plays nothing and records every call in order. It
// keeps the state the calls set and moves each playing sound along by the dt
// of update(), so tests see the timeline a real device would give. The game
// uses it too when no sound device opens.
#pragma once

#include "platform/audio.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::audio {

struct Call {
  enum class Kind { Load, Play, Stop, Rewind, Volume, Pitch, Looping, MasterVolume };
  Kind kind;
  // The sound's number (1 for the first loaded) and path; 0 and empty for
  // the master volume.
  int sound = 0;
  std::string path;
  // Volume and pitch as clamped, looping 1 or 0, master volume as clamped.
  double value = 0;
  Mode mode = Mode::Static; // of the sound; Static for the master volume

  bool operator==(const Call&) const = default;
};

class NullSound;

class NullAudio : public Audio {
public:
  explicit NullAudio(ReadBytes read);
  ~NullAudio() override;

  std::shared_ptr<Sound> load(const std::string& path, Mode mode) override;
  void setMasterVolume(double v) override;
  double masterVolume() const override { return master_; }
  std::string backendName() const override { return "null"; }
  std::unique_ptr<PreparedStream> prepareStream(const std::string& path) const override;
  std::shared_ptr<Sound> finishStream(std::unique_ptr<PreparedStream> prepared) override;

  const std::vector<Call>& calls() const { return calls_; }
  void clearCalls() { calls_.clear(); }

protected:
  void upkeep(double dt) override;

private:
  friend class NullSound;
  std::shared_ptr<Sound> make(const std::string& path, Mode mode, double duration, std::string error);
  void record(Call call) { calls_.push_back(std::move(call)); }

  ReadBytes read_;
  double master_ = 1;
  int serial_ = 0;
  std::vector<Call> calls_;
  std::vector<std::weak_ptr<NullSound>> sounds_;
  // Shared with the sounds, so a sound that outlives its audio stops recording.
  std::shared_ptr<NullAudio*> self_;
};

class NullSound : public Sound {
public:
  NullSound(std::shared_ptr<NullAudio*> owner, int serial, std::string path, Mode mode, double duration,
            std::string error);

  void setVolume(double v) override;
  double volume() const override { return volume_; }
  void setPitch(double p) override;
  double pitch() const override { return pitch_; }
  void setLooping(bool on) override;
  bool isLooping() const override { return looping_; }
  void play() override;
  void stop() override;
  void rewind() override;
  bool isPlaying() const override { return playing_; }
  const std::string& path() const override { return path_; }
  Mode mode() const override { return mode_; }
  double duration() const override { return duration_; }
  const std::string& error() const override { return error_; }

  int serial() const { return serial_; }
  // Seconds into the sound.
  double position() const { return position_; }
  // Moves the position by dt times the pitch, as a device would.
  void advance(double dt);

private:
  void record(Call::Kind kind, double value = 0);

  std::shared_ptr<NullAudio*> owner_;
  int serial_;
  std::string path_;
  Mode mode_;
  double duration_;
  std::string error_;
  double volume_ = 1;
  double pitch_ = 1;
  bool looping_ = false;
  bool playing_ = false;
  double position_ = 0;
};

} // namespace platform::audio

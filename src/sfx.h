// The sound registry: every effect loaded once under a short name (a name
// may hold several variants, one picked at random), linear volume fades,
// and the music tracks with the volumes the game's music relies on.
#pragma once

#include "platform/audio.h"
#include "seams.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Random;

// One sound name of the registry: its files (several for variants), its
// volume, whether it loops, and the length range its files must have.
struct SoundSpec {
  std::string name;
  std::vector<std::string> files; // under CONF.SFX_PATH
  double volume = 1;
  bool looping = false;
  double minSeconds = 0;
  double maxSeconds = 0;
};

// One music track of the registry.
struct TrackSpec {
  std::string name; // "intro", "sadsong", "bossfight"
  std::string file;
  double volume = 0.25;
  bool looping = false;
  double minSeconds = 0;
  double maxSeconds = 0;
};

struct SoundTable {
  std::vector<SoundSpec> sounds;
  std::vector<TrackSpec> tracks;
};

// Every sound and track the game plays. It drives the registry and the
// asset manifest.
const SoundTable& soundTable();

// The world themes, loaded by the loading screen, not the registry.
struct ThemeSpec {
  int world;
  std::string path; // asset path
  double minSeconds, maxSeconds;
};
const std::vector<ThemeSpec>& worldThemes();

class SoundRegistry {
public:
  using Source = std::shared_ptr<platform::audio::Sound>;

  // A name's sources: one, or a list of variants. A list answers setVolume
  // for every member.
  struct Entry {
    std::vector<Source> sources;
    bool isList() const { return sources.size() > 1; }
    void setVolume(double v);
  };

  struct Channel {
    enum class State { Fading, Idle };
    double t = 0;
    double total = 0;
    double start = 0;
    double target = 0;
    State state = State::Idle;
  };
  // Keyed by the source's owner, never keeping it alive: a source dropped by
  // its last holder loses its channel at the next update.
  using Channels = std::map<std::weak_ptr<platform::audio::Sound>, Channel,
                            std::owner_less<std::weak_ptr<platform::audio::Sound>>>;

  Channels channels;
  double musicvolume = 0.08;
  double intromultiplier = 3;
  double bossfightmultiplier = 1.1;
  double currmusicvolume = 0.08;
  Source music;
  Source intro;
  Source sadsong;
  Source bossfight;

  // Now: every effect decoded before load returns. Background: on worker
  // threads, each effect installed by the update after its samples arrive
  // (a sound played before then plays when they do, as BackgroundLoads
  // says); the tracks open at once either way.
  enum class Decoding { Now, Background };
  // Drops everything and loads table through audio; variants are drawn from
  // random. Both must outlive the registry's use.
  void load(platform::audio::Audio& audio, Random& random, const SoundTable& table = soundTable(),
            Decoding decoding = Decoding::Now);
  // Effects still waiting for their samples.
  size_t waitingEffects() const { return background_ ? background_->waiting() : 0; }
  // Loads CONF.SFX_PATH + file and files it under name: a new name holds
  // the source, a name with sources gets it appended.
  Source add(std::string_view name, std::string_view file, platform::audio::Mode mode);
  // A uniformly drawn variant of name, stopped and played from its start.
  // An unknown name plays nothing.
  void play(std::string_view name);
  // A linear fade of source to volume over time seconds, setting it playing.
  // A source's first fade starts from 0, later ones from its present volume.
  void fade(const Source& source, double volume, double time = 1);
  void update(double dt);
  // The volume at once, ending any fade of the source, which keeps playing:
  // a running fade would otherwise write over it at the next update.
  void setVolume(const Source& source, double volume);

  Entry* find(std::string_view name);
  // The first source of name, or none.
  Source get(std::string_view name) const;
  const Channel* channel(const Source& source) const;
  const std::map<std::string, Entry, std::less<>>& entries() const { return entries_; }

private:
  void finish(const Source& source, Channel& c);

  platform::audio::Audio* audio_ = nullptr;
  Random* random_ = nullptr;
  std::shared_ptr<platform::audio::BackgroundLoads> background_;
  std::map<std::string, Entry, std::less<>> entries_;
};

extern SoundRegistry SFX;

// The registry's music side as the game shell's music slot.
class SfxMusicDeck : public MusicDeck {
public:
  explicit SfxMusicDeck(SoundRegistry& sfx) : sfx_(sfx) {}
  Track darkness() const override { return sfx_.get("darkness"); }
  Track bossfight() const override { return sfx_.bossfight; }
  Track current() const override { return sfx_.music; }
  void setCurrent(Track track) override { sfx_.music = std::move(track); }
  double currmusicvolume() const override { return sfx_.currmusicvolume; }
  double bossfightmultiplier() const override { return sfx_.bossfightmultiplier; }
  void fade(const Track& track, double target, double seconds) override { sfx_.fade(track, target, seconds); }
  void setVolume(const Track& track, double volume) override { sfx_.setVolume(track, volume); }
  void update(double dt) override { sfx_.update(dt); }

private:
  SoundRegistry& sfx_;
};

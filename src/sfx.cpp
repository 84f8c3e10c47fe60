#include "sfx.h"

#include "conf.h"
#include "platform/fault.h"
#include "random.h"

SoundRegistry SFX;

namespace {

std::vector<std::string> variants(const std::string& prefix, int count, bool twoDigits) {
  std::vector<std::string> out;
  for (int i = 1; i <= count; ++i) {
    std::string n = std::to_string(i);
    if (twoDigits && i < 10) n = "0" + n;
    out.push_back(prefix + n + ".ogg");
  }
  return out;
}

// A sound of about `seconds`, allowed a fifth either way.
SoundSpec near(std::string name, std::vector<std::string> files, double volume, double seconds,
               bool looping = false) {
  return {std::move(name), std::move(files), volume, looping, seconds * 0.8, seconds * 1.2};
}

SoundSpec range(std::string name, std::vector<std::string> files, double volume, double lo, double hi,
                bool looping = false) {
  return {std::move(name), std::move(files), volume, looping, lo, hi};
}

SoundTable makeTable() {
  SoundTable t;
  auto& s = t.sounds;
  s.push_back(near("defeat", {"defeat.ogg"}, 1, 0.9));
  s.push_back(range("step", variants("passo", 4, true), 1, 0.07, 0.11));
  s.push_back(near("gem3", {"gem3.ogg"}, 1, 0.25));
  s.push_back(near("gem5", {"gem5.ogg"}, 1, 0.35));
  s.push_back(near("door", {"door.ogg"}, 1, 0.45));
  s.push_back(near("doorlocked", {"door_locked.ogg"}, 1, 0.2));
  s.push_back(near("doorgoing", {"door_going.ogg"}, 1, 0.5));
  s.push_back(near("key", {"key.ogg"}, 1, 0.25));
  s.push_back(near("lockbreaking", {"lock_breaking.ogg"}, 1, 0.3));
  s.push_back(near("stageenter", {"stage_start.ogg"}, 0.5, 0.35));
  s.push_back(near("stageunlock", {"stage_unlock.ogg"}, 0.5, 0.5));
  s.push_back(near("floorunlock", {"floor_unlock.ogg"}, 0.25, 0.8));
  s.push_back(near("exitlevel", {"exit_level.ogg"}, 0.25, 0.4));
  s.push_back(near("warpfound", {"gate_found.ogg"}, 0.25, 1));
  s.push_back(near("warpunlocked", {"gate_unlocked.ogg"}, 0.25, 0.8));
  s.push_back(near("warpused", {"gate_used.ogg"}, 0.2, 0.6));
  s.push_back(near("porticullis", {"porticullis.ogg"}, 1, 0.6));
  s.push_back(near("jar", {"jar.ogg"}, 1, 0.15));
  s.push_back(near("jarattack", {"jar_attack.ogg"}, 0.3, 0.35));
  s.push_back(near("hatchopen", {"hatch_open.ogg"}, 1, 0.25));
  s.push_back(near("hatchclose", {"hatch_close.ogg"}, 1, 0.25));
  s.push_back(near("falling", {"falling.ogg"}, 1, 0.8));
  s.push_back(near("button", {"hatch_button.ogg"}, 1, 0.06));
  s.push_back(near("lever", {"hatch_button.ogg"}, 1, 0.06)); // a source of its own
  s.push_back(range("thunder", variants("raio_", 3, true), 0.25, 1.5, 3));
  s.push_back(near("zombiewalk", {"zombie.ogg"}, 0.25, 0.3));
  s.push_back(near("zombieattack", {"zombie_attack.ogg"}, 0.25, 0.4));
  // Bites repeat every 0.18 s while a zombie eats.
  s.push_back(range("zombiebite", variants("zombie_bite_", 3, true), 0.25, 0.08, 0.15));
  s.push_back(near("slimemovement", {"slime_movement.ogg"}, 0.4, 0.3));
  s.push_back(near("slime", {"slime_liquify.ogg"}, 0.5, 0.35));
  s.push_back(near("slimeattack", {"slime_attack.ogg"}, 0.5, 0.3));
  s.push_back(near("acid", {"acid.ogg"}, 0.2, 0.6));
  s.push_back(near("fleyemovement", {"fleye_move.ogg"}, 0.25, 0.3));
  s.push_back(near("fleyeattack", {"fleye_attack.ogg"}, 0.25, 0.35));
  s.push_back(near("fleyewing", {"fleye_wing.ogg"}, 0.25, 0.1));
  // Speech blips: one every four letters, each cutting the last.
  s.push_back(range("vexlin_talk", variants("speech/vexlin_", 7, false), 0.5, 0.05, 0.08));
  s.push_back(range("jess_talk", variants("speech/jess_", 7, false), 0.7, 0.05, 0.08));
  s.push_back(range("hero_talk", variants("speech/hero_", 7, false), 0.5, 0.05, 0.08));
  s.push_back(range("todd_talk", variants("speech/todd_", 7, false), 0.5, 0.05, 0.08));
  s.push_back(range("zonnick_talk", variants("speech/brellum_", 7, false), 0.5, 0.05, 0.08));
  s.push_back(range("brellum_talk", variants("speech/brellum_", 7, false), 0.5, 0.05, 0.08));
  s.push_back(range("hero_chord", variants("hero_chord", 5, true), 1, 0.8, 1.2));
  s.push_back(range("kim_talk", variants("speech/kim_", 5, false), 1, 0.05, 0.08));
  s.push_back(near("godspeed", {"godspeed.ogg"}, 1, 0.5));
  s.push_back(near("blip", {"menu_nav.ogg"}, 1, 0.04));
  s.push_back(near("confirm", {"menu_confirm.ogg"}, 1, 0.13));
  s.push_back(near("retry", {"retry.ogg"}, 0.3, 0.25));
  s.push_back(near("changetim", {"tagTeam_tim.ogg"}, 0.3, 0.15));
  s.push_back(near("changejessica", {"tagTeam_jessica.ogg"}, 0.3, 0.15));
  s.push_back(near("jumptim", {"jumptim.ogg"}, 0.2, 0.15));
  s.push_back(near("jumpjessica", {"jumpjessica.ogg"}, 0.3, 0.15));
  s.push_back(near("jumpvexlin", {"jumpjessica.ogg"}, 0.3, 0.15)); // a source of its own
  s.push_back(near("guibutton", {"hud_button.ogg"}, 0.5, 0.06));
  s.push_back(range("victory", {"fanfarra.ogg"}, 0.1, 2, 3));
  s.push_back(range("darkness", {"darkness.ogg"}, 1, 30, 45, true));
  s.push_back(range("treadmill", {"treadmill.ogg"}, 0.2, 0.3, 0.5, true));
  s.push_back(near("teleport", {"teleport.ogg"}, 0.4, 0.45));
  s.push_back(range("teleportloop", {"teleport_loop.ogg"}, 0.2, 0.8, 1.2, true));
  s.push_back(near("stairs_up", {"stairs_up.ogg"}, 0.3, 0.5));
  s.push_back(near("stairs_down", {"stairs_down.ogg"}, 0.3, 0.5));
  s.push_back(near("flag", {"flag.ogg"}, 0.15, 0.3));

  t.tracks = {
      {"intro", "intro.ogg", 0.25, false, 90, 150},
      {"sadsong", "sadsong.ogg", 0.25, true, 40, 60},
      {"bossfight", "boss_fight.ogg", 0.25, true, 30, 45},
  };
  return t;
}

// Effects are decoded whole; darkness is a music track in all but name.
platform::audio::Mode modeOf(const SoundSpec& spec) {
  return spec.name == "darkness" ? platform::audio::Mode::Streamed : platform::audio::Mode::Static;
}

} // namespace

const SoundTable& soundTable() {
  static const SoundTable table = makeTable();
  return table;
}

const std::vector<ThemeSpec>& worldThemes() {
  static const std::vector<ThemeSpec> themes = {
      {1, "assets/worlds/1/theme.ogg", 40, 60}, {2, "assets/worlds/2/theme.ogg", 40, 60},
      {3, "assets/worlds/3/theme.ogg", 40, 60}, {4, "assets/worlds/4/theme.ogg", 40, 60},
      {5, "assets/worlds/5/theme.ogg", 40, 60},
  };
  return themes;
}

void SoundRegistry::Entry::setVolume(double v) {
  for (auto& s : sources)
    if (s) s->setVolume(v);
}

void SoundRegistry::load(platform::audio::Audio& audio, Random& random, const SoundTable& table,
                         Decoding decoding) {
  audio_ = &audio;
  random_ = &random;
  background_.reset();
  entries_.clear();
  channels.clear();
  music.reset();
  // In the background, every effect's file goes to the workers first, and
  // its sound is filed below in the table's order, as a load now files it.
  std::vector<Source> decoding_;
  if (decoding == Decoding::Background) {
    std::vector<std::string> paths;
    for (const auto& spec : table.sounds)
      if (modeOf(spec) == platform::audio::Mode::Static)
        for (const auto& file : spec.files)
          paths.push_back(std::string(CONF.SFX_PATH) + file);
    background_ = std::make_shared<platform::audio::BackgroundLoads>(audio);
    decoding_ = background_->load(paths);
  }
  size_t next = 0;
  for (const auto& spec : table.sounds) {
    for (const auto& file : spec.files) {
      Source s;
      if (background_ && modeOf(spec) == platform::audio::Mode::Static) {
        s = decoding_[next++];
        entries_[spec.name].sources.push_back(s);
      } else {
        s = add(spec.name, file, modeOf(spec));
      }
      s->setVolume(spec.volume);
      s->setLooping(spec.looping);
    }
  }
  for (const auto& spec : table.tracks) {
    Source s = audio.load(std::string(CONF.SFX_PATH) + spec.file, platform::audio::Mode::Streamed);
    if (s->isSilent()) platform::reportFault(s->error());
    s->setVolume(spec.volume);
    s->setLooping(spec.looping);
    if (spec.name == "intro")
      intro = s;
    else if (spec.name == "sadsong")
      sadsong = s;
    else if (spec.name == "bossfight")
      bossfight = s;
  }
}

SoundRegistry::Source SoundRegistry::add(std::string_view name, std::string_view file,
                                         platform::audio::Mode mode) {
  if (!audio_) return nullptr;
  Source s = audio_->load(std::string(CONF.SFX_PATH) + std::string(file), mode);
  // It plays as silence; the player learns which file is broken.
  if (s && s->isSilent()) platform::reportFault(s->error());
  auto it = entries_.find(name);
  if (it == entries_.end()) it = entries_.emplace(std::string(name), Entry{}).first;
  it->second.sources.push_back(s);
  return s;
}

SoundRegistry::Entry* SoundRegistry::find(std::string_view name) {
  auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : &it->second;
}

SoundRegistry::Source SoundRegistry::get(std::string_view name) const {
  auto it = entries_.find(name);
  if (it == entries_.end() || it->second.sources.empty()) return nullptr;
  return it->second.sources.front();
}

void SoundRegistry::play(std::string_view name) {
  Entry* e = find(name);
  if (!e || e->sources.empty()) return;
  std::size_t pick = 0;
  if (e->isList() && random_) pick = static_cast<std::size_t>(random_->range(0, int(e->sources.size()) - 1));
  const Source& s = e->sources[pick];
  if (!s) return;
  s->stop();
  s->play();
}

void SoundRegistry::finish(const Source& source, Channel& c) {
  c.t = c.total;
  c.state = Channel::State::Idle;
  source->setVolume(c.target);
  if (c.target == 0) source->stop();
}

void SoundRegistry::fade(const Source& source, double volume, double time) {
  if (!source) return;
  std::weak_ptr<platform::audio::Sound> key = source;
  auto it = channels.find(key);
  double start = it == channels.end() ? 0 : source->volume();
  Channel& c = channels[key];
  c = Channel{0, time, start, volume, Channel::State::Fading};
  source->setVolume(start);
  source->play();
  // No time to fade over: the fade ends at once, as any fade ends.
  if (!(time > 0)) finish(source, c);
}

void SoundRegistry::setVolume(const Source& source, double volume) {
  if (!source) return;
  auto it = channels.find(std::weak_ptr<platform::audio::Sound>(source));
  if (it != channels.end()) it->second.state = Channel::State::Idle;
  source->setVolume(volume);
}

void SoundRegistry::update(double dt) {
  if (background_) {
    background_->poll(dt);
    if (background_->waiting() == 0) background_.reset();
  }
  for (auto it = channels.begin(); it != channels.end();) {
    Source source = it->first.lock();
    if (!source) {
      it = channels.erase(it);
      continue;
    }
    Channel& c = it->second;
    if (c.state == Channel::State::Fading) {
      c.t += dt;
      if (c.t >= c.total)
        finish(source, c);
      else
        source->setVolume(c.start + (c.target - c.start) * c.t / c.total);
    }
    ++it;
  }
}

const SoundRegistry::Channel* SoundRegistry::channel(const Source& source) const {
  if (!source) return nullptr;
  auto it = channels.find(std::weak_ptr<platform::audio::Sound>(source));
  return it == channels.end() ? nullptr : &it->second;
}

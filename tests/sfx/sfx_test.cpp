#include "sfx.h"

#include "conf.h"
#include "support/sound_env.h"

#include <gtest/gtest.h>

#include <tuple>

#include <fstream>
#include <set>

using platform::audio::Call;
using platform::audio::Mode;

namespace {

SoundTable fixtureTable() {
  SoundTable t;
  t.sounds = {
      {"blip", {"menu_nav.ogg"}, 1, false, 0, 1},
      {"talk", {"speech/a_1.ogg", "speech/a_2.ogg", "speech/a_3.ogg"}, 0.5, false, 0, 1},
      {"hum", {"hum.ogg"}, 0.2, true, 0, 1},
      {"darkness", {"darkness.ogg"}, 1, true, 0, 60},
  };
  t.tracks = {{"intro", "intro.ogg", 0.25, false, 0, 200}, {"sadsong", "sadsong.ogg", 0.25, true, 0, 60}};
  return t;
}

class SfxTest : public ::testing::Test {
protected:
  SoundEnv env{fixtureTable()};
};

TEST_F(SfxTest, FirstFadeStartsFromSilenceWhateverTheLoadVolume) {
  auto track = SFX.sadsong;
  ASSERT_DOUBLE_EQ(track->volume(), 0.25);
  SFX.fade(track, 0.08);
  EXPECT_DOUBLE_EQ(track->volume(), 0);
  EXPECT_TRUE(track->isPlaying());
  SFX.update(0.5);
  EXPECT_NEAR(track->volume(), 0.04, 1e-12);
  SFX.update(0.5);
  EXPECT_DOUBLE_EQ(track->volume(), 0.08);
  EXPECT_EQ(SFX.channel(track)->state, SoundRegistry::Channel::State::Idle);
  // The intro too, even when play started it at its own volume.
  SFX.intro->play();
  SFX.fade(SFX.intro, 0.24);
  EXPECT_DOUBLE_EQ(SFX.intro->volume(), 0);
}

TEST_F(SfxTest, FadeToZeroStopsAndALaterFadeStartsFromTheBeginning) {
  auto track = SFX.sadsong;
  SFX.fade(track, 0.08);
  SFX.update(1);
  env.audio->update(0.6);
  ASSERT_GT(null(track).position(), 0.5);

  SFX.fade(track, 0, 1);
  SFX.update(0.5);
  EXPECT_NEAR(track->volume(), 0.04, 1e-12);
  EXPECT_TRUE(track->isPlaying());
  SFX.update(0.5);
  EXPECT_DOUBLE_EQ(track->volume(), 0);
  EXPECT_FALSE(track->isPlaying());
  const auto* c = SFX.channel(track);
  EXPECT_EQ(c->state, SoundRegistry::Channel::State::Idle);
  EXPECT_DOUBLE_EQ(c->t, c->total);

  SFX.fade(track, 0.08);
  EXPECT_TRUE(track->isPlaying());
  EXPECT_DOUBLE_EQ(null(track).position(), 0);
}

TEST_F(SfxTest, FadeDuringAFadeStartsFromThePresentVolume) {
  auto track = SFX.sadsong;
  SFX.fade(track, 1, 1);
  SFX.update(0.5);
  SFX.fade(track, 0, 1);
  EXPECT_DOUBLE_EQ(SFX.channel(track)->start, 0.5);
  SFX.update(0.5);
  EXPECT_NEAR(track->volume(), 0.25, 1e-12);
  EXPECT_EQ(SFX.channels.size(), 1u);
}

TEST_F(SfxTest, FadeWithNoTimeEndsAtOnce) {
  auto track = SFX.sadsong;
  for (double time : {0.0, -1.0}) {
    SFX.fade(track, 0.3, time);
    EXPECT_DOUBLE_EQ(track->volume(), 0.3);
    EXPECT_TRUE(track->isPlaying());
    EXPECT_EQ(SFX.channel(track)->state, SoundRegistry::Channel::State::Idle);
    SFX.fade(track, 0, time);
    EXPECT_DOUBLE_EQ(track->volume(), 0);
    EXPECT_FALSE(track->isPlaying());
    SFX.update(0.1); // nothing left to divide by zero
    EXPECT_DOUBLE_EQ(track->volume(), 0);
  }
}

TEST_F(SfxTest, PlayDrawsVariantsOnlyFromTheListAndRestartsThem) {
  std::set<int> members;
  for (const auto& s : SFX.find("talk")->sources)
    members.insert(null(s).serial());
  ASSERT_EQ(members.size(), 3u);

  env.audio->clearCalls();
  std::set<int> drawn;
  for (int i = 0; i < 200; ++i)
    SFX.play("talk");
  const auto& calls = env.audio->calls();
  ASSERT_EQ(calls.size(), 400u);
  for (std::size_t i = 0; i < calls.size(); i += 2) {
    EXPECT_EQ(calls[i].kind, Call::Kind::Stop);
    EXPECT_EQ(calls[i + 1].kind, Call::Kind::Play);
    EXPECT_EQ(calls[i].sound, calls[i + 1].sound);
    drawn.insert(calls[i].sound);
  }
  EXPECT_EQ(drawn, members);

  env.audio->clearCalls();
  SFX.play("nothing-by-this-name");
  EXPECT_TRUE(env.audio->calls().empty());
}

TEST_F(SfxTest, ReplayCutsTheSoundAndStartsItAgain) {
  auto hum = SFX.get("hum");
  SFX.play("hum");
  env.audio->update(0.4);
  ASSERT_GT(null(hum).position(), 0.3);
  SFX.play("hum");
  EXPECT_TRUE(hum->isPlaying());
  EXPECT_DOUBLE_EQ(null(hum).position(), 0);
}

TEST_F(SfxTest, AddMakesAListAndTheListSetsEveryVolume) {
  auto first = SFX.add("pair", "x.ogg", Mode::Static);
  EXPECT_FALSE(SFX.find("pair")->isList());
  auto second = SFX.add("pair", "x.ogg", Mode::Static);
  auto third = SFX.add("pair", "y.ogg", Mode::Static);
  ASSERT_TRUE(SFX.find("pair")->isList());
  EXPECT_NE(first, second) << "two loads of one file are two sources";
  EXPECT_EQ(SFX.find("pair")->sources, (std::vector<SoundRegistry::Source>{first, second, third}));

  SFX.find("talk")->setVolume(0.3);
  for (const auto& s : SFX.find("talk")->sources)
    EXPECT_DOUBLE_EQ(s->volume(), 0.3);
}

TEST_F(SfxTest, LoadsVolumesLoopingAndModesFromTheTable) {
  EXPECT_DOUBLE_EQ(SFX.get("hum")->volume(), 0.2);
  EXPECT_TRUE(SFX.get("hum")->isLooping());
  EXPECT_FALSE(SFX.get("blip")->isLooping());
  EXPECT_EQ(SFX.get("blip")->mode(), Mode::Static);
  EXPECT_EQ(SFX.get("darkness")->mode(), Mode::Streamed);
  EXPECT_EQ(SFX.intro->mode(), Mode::Streamed);
  EXPECT_FALSE(SFX.intro->isLooping());
  EXPECT_TRUE(SFX.sadsong->isLooping());
  EXPECT_EQ(SFX.get("blip")->path(), "assets/sounds/menu_nav.ogg");
  EXPECT_FALSE(SFX.get("blip")->isSilent());
  // A missing file gives a silent sound, never a crash.
  auto missing = SFX.add("gone", "not_there.ogg", Mode::Static);
  EXPECT_TRUE(missing->isSilent());
  SFX.play("gone");
  SFX.fade(missing, 1);
  SFX.update(1);
  // So does a file that does not decode, whole or streamed.
  const auto damaged = env.root / (std::string(CONF.SFX_PATH) + "damaged.ogg");
  std::ofstream(damaged, std::ios::binary) << "OggS but nothing after it";
  for (Mode mode : {Mode::Static, Mode::Streamed}) {
    auto bad = SFX.add("damaged", "damaged.ogg", mode);
    EXPECT_TRUE(bad->isSilent());
    EXPECT_NE(bad->error(), "");
    SFX.play("damaged");
    SFX.fade(bad, 1);
    SFX.update(1);
    EXPECT_DOUBLE_EQ(bad->volume(), 1);
  }
}

TEST_F(SfxTest, ReplacedTrackLeavesNoChannelBehind) {
  auto theme = env.audio->load("assets/worlds/1/theme.ogg", Mode::Streamed);
  SFX.music = theme;
  SFX.fade(SFX.music, 0.08);
  SFX.update(0.25);
  ASSERT_EQ(SFX.channels.size(), 1u);

  // The loading screen replaces the themes; the registry must not keep or
  // touch the old one.
  std::weak_ptr<platform::audio::Sound> old = theme;
  theme.reset();
  SFX.music = env.audio->load("assets/worlds/2/theme.ogg", Mode::Streamed);
  EXPECT_TRUE(old.expired());
  SFX.update(0.25);
  EXPECT_TRUE(SFX.channels.empty());
  SFX.fade(SFX.music, 0.08);
  SFX.update(1);
  EXPECT_DOUBLE_EQ(SFX.music->volume(), 0.08);
}

// Decoded in the background, the registry files the same sounds in the same
// order with the same volumes and looping, and a sound played before its
// samples come plays when they do.
TEST(SfxTable, LoadedInTheBackgroundItFilesWhatALoadNowFiles) {
  SoundEnv env{soundTable()};
  std::vector<std::tuple<std::string, std::string, double, bool, Mode>> now;
  for (const auto& [name, entry] : SFX.entries())
    for (const auto& s : entry.sources)
      now.emplace_back(name, s->path(), s->volume(), s->isLooping(), s->mode());

  SFX.load(*env.audio, env.random, soundTable(), SoundRegistry::Decoding::Background);
  EXPECT_GT(SFX.waitingEffects(), 0u);
  SFX.play("victory");
  env.audio->clearCalls();
  SFX.update(1.0 / 60);
  EXPECT_EQ(SFX.waitingEffects(), 0u) << "the null back end hands every sound over at the first update";
  std::vector<std::tuple<std::string, std::string, double, bool, Mode>> background;
  for (const auto& [name, entry] : SFX.entries())
    for (const auto& s : entry.sources)
      background.emplace_back(name, s->path(), s->volume(), s->isLooping(), s->mode());
  EXPECT_EQ(background, now);
  EXPECT_TRUE(SFX.get("victory")->isPlaying());
  EXPECT_FALSE(SFX.get("defeat")->isPlaying());
}

TEST(SfxTable, SharedFilesGetSourcesOfTheirOwn) {
  SoundEnv env{soundTable()};
  for (auto [a, b] :
       {std::pair{"button", "lever"}, {"jumpjessica", "jumpvexlin"}, {"brellum_talk", "zonnick_talk"}}) {
    SCOPED_TRACE(a);
    auto* ea = SFX.find(a);
    auto* eb = SFX.find(b);
    ASSERT_TRUE(ea && eb);
    ASSERT_EQ(ea->sources.size(), eb->sources.size());
    for (std::size_t i = 0; i < ea->sources.size(); ++i) {
      EXPECT_NE(ea->sources[i], eb->sources[i]);
      EXPECT_EQ(ea->sources[i]->path(), eb->sources[i]->path());
    }
  }
  // Every effect but the dark stages' music is decoded whole.
  for (const auto& [name, entry] : SFX.entries())
    for (const auto& s : entry.sources)
      EXPECT_EQ(s->mode(), name == "darkness" ? Mode::Streamed : Mode::Static) << name;
  EXPECT_EQ(SFX.get("step")->path(), "assets/sounds/passo01.ogg");
  EXPECT_EQ(SFX.find("thunder")->sources.back()->path(), "assets/sounds/raio_03.ogg");
  EXPECT_EQ(SFX.find("kim_talk")->sources.back()->path(), "assets/sounds/speech/kim_5.ogg");
  EXPECT_EQ(SFX.find("hero_chord")->sources.front()->path(), "assets/sounds/hero_chord01.ogg");
  EXPECT_EQ(SFX.bossfight->path(), "assets/sounds/boss_fight.ogg");
}

} // namespace

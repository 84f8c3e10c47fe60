// The save data and the registry in the game shell's slots.
#include "data.h"
#include "game.h"
#include "sfx.h"
#include "support/sound_env.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

SoundTable tracksOnly() {
  SoundTable t;
  t.sounds = {{"darkness", {"darkness.ogg"}, 1, true, 0, 60}};
  t.tracks = {{"intro", "intro.ogg", 0.25, false, 0, 200},
              {"bossfight", "boss_fight.ogg", 0.25, true, 0, 60}};
  return t;
}

class RecordingIntegration : public Integration {
public:
  std::vector<std::string> awarded;
  void award(const std::string& id) override { awarded.push_back(id); }
  void update() override {}
  void shutdown() override {}
};

std::string bytesOf(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

class WithShell : public ::testing::Test {
protected:
  SoundEnv env{tracksOnly()};
  void SetUp() override {
    game.saveFlags = std::make_shared<DataSaveFlags>();
    game.musicDeck = std::make_shared<SfxMusicDeck>(SFX);
  }
  void TearDown() override {
    game.saveFlags.reset();
    game.musicDeck.reset();
    game.integration.reset();
    game.achievements.clear();
    game.music.clear();
  }
};

TEST_F(WithShell, AwardSurvivesARestartAndIsSentAgainWithoutAWrite) {
  auto first = std::make_shared<RecordingIntegration>();
  game.integration = first;
  game.award("MET_ZOMBIE");
  EXPECT_EQ(first->awarded, std::vector<std::string>{"MET_ZOMBIE"});

  // A new run: fresh save data read from the file, a new integration.
  env.restartOn("Linux");
  game.achievements.clear();
  auto second = std::make_shared<RecordingIntegration>();
  game.integration = second;
  const auto file = env.root / "save/slot.data";
  const auto written = std::filesystem::last_write_time(file);
  const auto bytes = bytesOf(file);

  game.checkAchievements();
  EXPECT_EQ(second->awarded, std::vector<std::string>{"MET_ZOMBIE"});
  EXPECT_EQ(game.achievements.count("MET_ZOMBIE"), 1u);
  EXPECT_EQ(std::filesystem::last_write_time(file), written);
  EXPECT_EQ(bytesOf(file), bytes);
}

TEST_F(WithShell, SilencedWorldThemeFadesBackWithinASecond) {
  auto theme = env.audio->load("assets/sounds/darkness.ogg", platform::audio::Mode::Streamed);
  theme->setLooping(true);
  game.music[1] = theme;
  game.playMusic("1");
  for (int i = 0; i < 60; ++i)
    SFX.update(1.0 / 60);
  ASSERT_NEAR(theme->volume(), 0.08, 1e-9);

  // A death silences the music; playing the world again brings it back.
  theme->setVolume(0);
  game.playMusic("1");
  for (int i = 0; i < 60; ++i)
    SFX.update(1.0 / 60);
  EXPECT_NEAR(theme->volume(), 0.08, 1e-9);
  EXPECT_TRUE(theme->isPlaying());
  EXPECT_EQ(SFX.music, theme);

  // The boss fight takes over: the theme fades out and stops.
  game.playMusic("bossfight");
  for (int i = 0; i < 61; ++i)
    SFX.update(1.0 / 60);
  EXPECT_FALSE(theme->isPlaying());
  EXPECT_NEAR(SFX.bossfight->volume(), 0.08 * 1.1, 1e-9);
}

} // namespace

// The game's own services at start-up: the registry first, then the save
// data, the settings applied from it, and the achievements restored.
#include "data.h"
#include "fonts.h"
#include "game.h"
#include "lib/savestore.h"
#include "locale.h"
#include "options.h"
#include "platform/headless/recording_graphics.h"
#include "sfx.h"
#include "shell_fixture.h"
#include "startup.h"
#include "support/sound_env.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// A fresh shell over the sound fixture's tree with a save slot holding
// `saved`, ready for the game's own start-up.
StartupServices readyToStart(SoundEnv& env, const std::string& saved) {
  resetShell();
  SFX = SoundRegistry();
  Data = SaveData();
  env.platform().installGraphics(std::make_shared<platform::headless::RecordingGraphics>());
  env.platform().setDrawableSize(1280, 720);
  {
    std::ofstream f(env.root / "save/slot.data", std::ios::binary);
    f << saved;
  }
  // Start-up stops without the font; the sound fixture's tree has none.
  std::filesystem::create_directories(env.root / "assets/fonts");
  std::filesystem::copy_file(std::string(QUORVATH_SOURCE_DIR) + "/" + FONT_PATH, env.root / FONT_PATH);

  // The render pipeline needs the shaders of the real asset tree.
  StartupServices services = defaultServices();
  services.makePipeline = nullptr;
  return services;
}

TEST(GameServices, StartUpLoadsSoundsThenAppliesTheSavedSettings) {
  SoundEnv env{soundTable()};
  const StartupServices services = readyToStart(
      env, savestore::encipher("worlds.os=Linux\naudio=nomusic\nlanguage=pt\nachievement-MET_ZOMBIE=true\n"));
  QuorvathApp app(services);
  env.platform().start(app);
  ASSERT_TRUE(app.started());

  ASSERT_TRUE(SFX.intro);
  EXPECT_TRUE(SFX.find("step")->isList());
  auto* options = dynamic_cast<Options*>(game.options.get());
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(options->audio, "nomusic");
  EXPECT_EQ(languageApplied(), "pt");
  EXPECT_EQ(STR("Play"), "Jogar");
  EXPECT_DOUBLE_EQ(SFX.currmusicvolume, 0);
  EXPECT_DOUBLE_EQ(SFX.intro->volume(), 0);
  EXPECT_DOUBLE_EQ(env.audio->masterVolume(), 1);
  EXPECT_TRUE(game.achievements.count("MET_ZOMBIE"));

  // The fades move after the game's update in each frame.
  game.playMusic("dark");
  env.platform().stepFrames(30, 1.0 / 60);
  EXPECT_EQ(SFX.music, SFX.get("darkness"));
  EXPECT_TRUE(SFX.music->isPlaying());
  EXPECT_NEAR(SFX.channel(SFX.music)->t, 0.5, 1e-9);
  resetShell();
  Locale.set("en");
}

// A test program may close one platform and open another; what the game
// saved to must go with the first, or a won stage later writes through a
// folder that no longer exists.
TEST(GameServices, ReleasingTheGameLetsGoOfThePlatformsSaveFolder) {
  SoundEnv env{soundTable()};
  const std::filesystem::path slot = env.root / "save/slot.data";
  const std::string saved = savestore::encipher("worlds.os=Linux\nachievement-MET_ZOMBIE=true\n");
  const StartupServices services = readyToStart(env, saved);
  {
    QuorvathApp app(services);
    env.platform().start(app);
    ASSERT_TRUE(app.started());
  }
  ASSERT_TRUE(Data.isSet("achievement-MET_ZOMBIE"));

  releaseGameObjects();
  EXPECT_FALSE(Data.isSet("achievement-MET_ZOMBIE")) << "the run's save table outlived it";
  Data.write(1, 2, 3);
  Data.setFlag(saveflag::AUDIO, "mute");
  EXPECT_EQ(Data.lastError(), "");
  std::ifstream f(slot, std::ios::binary);
  EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(f), {}) == saved) << "written after the release";
  Locale.set("en");
}

} // namespace

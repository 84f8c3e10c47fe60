// The registry and the audio setting through real OpenAL Soft, mixing into
// its wave-file writer in real time: "all" lets the fanfare be heard, "mute"
// silences it through the master volume.
#include "data.h"
#include "options.h"
#include "platform/audio.h"
#include "platform/files.h"
#include "platform/headless/headless_platform.h"
#include "random.h"
#include "sfx.h"
#include "support/ogg_fixture.h"
#include "wave_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

void run(platform::audio::Audio& audio, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    SFX.update(1.0 / 60);
    audio.update(1.0 / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
  }
}

TEST(VictoryOnARealDevice, SoundsWithAllAndIsSilentWithMute) {
  oggfixture::TempFolder folder;
  const auto wav = wavefixture::useWaveWriter(folder.path(), 256);
  std::filesystem::create_directories(folder.path() / "save");
  {
    platform::headless::HeadlessPlatform headless(platform::AssetTree(QUORVATH_SOURCE_DIR),
                                                  platform::SaveFolder((folder.path() / "save").string()));
    std::shared_ptr<platform::audio::Audio> audio =
        platform::audio::open(platform::audio::readerFor(headless.assets()));
    ASSERT_EQ(audio->backendName(), "openal");
    headless.installAudio(audio);
    platform::set(&headless);
    Random random(7);
    // As the game starts: the effects decode on workers, and the fanfare,
    // played at once, sounds when its samples arrive.
    SFX.load(*audio, random, soundTable(), SoundRegistry::Decoding::Background);
    Data.setup();
    ASSERT_FALSE(SFX.get("victory")->isSilent()) << SFX.get("victory")->error();

    Data.setFlag(saveflag::AUDIO, "all");
    Options options;
    SFX.play("victory");
    run(*audio, 3.2);
    options.onChange(saveflag::AUDIO, "mute");
    SFX.play("victory");
    run(*audio, 3.2);

    SFX = SoundRegistry();
    Data = SaveData();
    platform::set(nullptr);
  } // the device closes with the platform's back ends, and the writer finishes
  auto w = wavefixture::read(wav);
  ASSERT_TRUE(w);
  auto played = wavefixture::segments(*w, 0.002);
  ASSERT_FALSE(played.empty());
  // The writer runs from the device's opening, so time is counted from the
  // first sound: loading the registry on a busy machine only delays it.
  const size_t start = played.front().begin;
  ASSERT_GT(w->samples.size(), start + w->frames(6.0));
  // Every sound falls in the first run; the muted one leaves nothing.
  EXPECT_LT(played.back().end, start + w->frames(3.3));
  EXPECT_GT(w->seconds(played.back().end - start), 2.0);
  EXPECT_LT(wavefixture::rms(*w, start + w->frames(3.4), start + w->frames(6.0)), 1e-4);
}

} // namespace

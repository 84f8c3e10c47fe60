/*
 * Builds Options from saved flags and checks what that does to volumes, language and screen mode.
 * Each test makes a SoundEnv first, sets flags on the global Data, then constructs Options and
 * reads the result from the globals SFX and Locale or from the environment's audio and platform.
 * Flags go in before construction because the checks follow it directly. Later changes go through
 * onChange, which is tested for what it applies at once, what it leaves for later and what it must
 * not write.
 */
#include "options.h"

#include "data.h"
#include "locale.h"
#include "sfx.h"
#include "support/sound_env.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

SoundTable tracksOnly() {
  SoundTable t;
  t.sounds = {{"darkness", {"darkness.ogg"}, 1, true, 0, 60}};
  t.tracks = {{"intro", "intro.ogg", 0.25, false, 0, 200}, {"sadsong", "sadsong.ogg", 0.25, true, 0, 60}};
  return t;
}

TEST(Settings, AudioSetsMusicMasterAndIntroVolumes) {
  struct Case {
    const char* value;
    double music, master, intro;
  };
  // The intro plays at three times the music volume: 0.08 gives 0.24, and 0 gives 0. "nomusic"
  // keeps the master at 1, so other sounds stay audible, while an unknown value such as "loud"
  // ends up like "mute".
  const Case cases[] = {{"all", 0.08, 1, 0.24}, {"nomusic", 0, 1, 0}, {"mute", 0, 0, 0}, {"loud", 0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    SoundEnv env{tracksOnly()};
    Data.setFlag(saveflag::AUDIO, c.value);
    Options options;
    EXPECT_EQ(options.audio, c.value);
    EXPECT_DOUBLE_EQ(SFX.currmusicvolume, c.music);
    EXPECT_DOUBLE_EQ(env.audio->masterVolume(), c.master);
    EXPECT_NEAR(SFX.intro->volume(), c.intro, 1e-12);
  }
}

TEST(Settings, NoMusicLeavesAPlayingTrackUntilItsNextFade) {
  SoundEnv env{tracksOnly()};
  Options options;
  SFX.music = SFX.sadsong;
  SFX.fade(SFX.music, SFX.currmusicvolume);
  // One second is enough for the fade to reach its target, so the track rests at 0.08 before the
  // option changes.
  SFX.update(1);
  ASSERT_DOUBLE_EQ(SFX.music->volume(), 0.08);

  // This moves only the target for later fades. The track keeps 0.08 through the next update, and
  // drops to 0 once fade is called again with the new currmusicvolume.
  options.onChange(saveflag::AUDIO, "nomusic");
  SFX.update(1);
  EXPECT_DOUBLE_EQ(SFX.music->volume(), 0.08);
  EXPECT_DOUBLE_EQ(env.audio->masterVolume(), 1);
  SFX.fade(SFX.music, SFX.currmusicvolume);
  SFX.update(1);
  EXPECT_DOUBLE_EQ(SFX.music->volume(), 0);

  // "mute" silences everything at once, through the master volume.
  options.onChange(saveflag::AUDIO, "all");
  options.onChange(saveflag::AUDIO, "mute");
  EXPECT_DOUBLE_EQ(env.audio->masterVolume(), 0);
}

TEST(Settings, LanguageDefaultsByOsAndFallsBackForUnknownIds) {
  struct Case {
    const char* os;
    const char* saved; // nullptr: no flag
    const char* applied;
  };
  // Without a flag, desktops get "qz" and phones "en". A known saved id wins over that, and an
  // unknown one falls back to the system's default: "xx" gives "qz" on Linux, "klingon" gives "en"
  // on iOS.
  const Case cases[] = {
      {"Linux", nullptr, "qz"},   {"Windows", nullptr, "qz"}, {"OS X", nullptr, "qz"},
      {"Android", nullptr, "en"}, {"iOS", nullptr, "en"},     {"Android", "qz", "qz"},
      {"Linux", "pt", "pt"},      {"Linux", "xx", "qz"},      {"iOS", "klingon", "en"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.os) + " " + (c.saved ? c.saved : "-"));
    SoundEnv env{tracksOnly(), c.os};
    if (c.saved) Data.setFlag(saveflag::LANGUAGE, c.saved);
    Options options;
    EXPECT_EQ(options.language, c.applied);
    EXPECT_EQ(languageApplied(), c.applied);
    EXPECT_EQ(Locale.curr, c.applied);
    if (std::string(c.applied) == "pt") {
      EXPECT_EQ(STR("Play"), "Jogar");
    }
  }
  // Locale is global and the last case need not leave English, so it is set here for whatever runs
  // next in the process.
  Locale.set("en");
}

TEST(Settings, ScreenModeIsAlwaysFullscreenOnPhones) {
  struct Case {
    const char* os;
    const char* mode;
    bool fullscreen;
  };
  const Case cases[] = {{"Linux", "windowed", false},
                        {"Linux", "fullscreen", true},
                        {"Linux", "odd", false},
                        {"Android", "windowed", true},
                        {"iOS", "windowed", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.os) + " " + c.mode);
    SoundEnv env{tracksOnly(), c.os};
    // Starts from the opposite mode, so a constructor that left the window alone would fail every
    // case.
    env.platform().setFullscreen(!c.fullscreen);
    Data.setFlag(saveflag::SCREENMODE, c.mode);
    Options options;
    EXPECT_EQ(env.platform().isFullscreen(), c.fullscreen);
  }
}

TEST(Settings, ReadsFlagsOrDefaultsAndNeverWritesThem) {
  SoundEnv env{tracksOnly()};
  Data.setFlag(saveflag::ARROWKEYS, "disabled");
  Options options;
  EXPECT_EQ(options.get("arrowkeys"), "disabled");
  EXPECT_EQ(options.get("gamepad"), "enabled");
  EXPECT_EQ(options.get("vibration"), "enabled");
  EXPECT_EQ(options.get("screenmode"), "windowed");
  EXPECT_EQ(options.get("audio"), "all");
  // A name that is not an option gives no value rather than an empty string.
  EXPECT_EQ(options.get("volume"), std::nullopt);

  // The time covers the save file and the text covers the flags in memory. last_write_time throws
  // on a missing file, so the save must already exist here.
  auto before = std::filesystem::last_write_time(env.root / "save/slot.data");
  auto text = savestore::toText(Data.data);
  options.onChange("vibration", "disabled");
  options.onChange("language", "pt");
  options.onChange("nonsense", "x");
  EXPECT_EQ(options.vibration, "disabled");
  EXPECT_EQ(savestore::toText(Data.data), text);
  EXPECT_EQ(std::filesystem::last_write_time(env.root / "save/slot.data"), before);
}

} // namespace

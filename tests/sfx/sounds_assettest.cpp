// The committed sounds and music against the table that loads them: each
// decodes, lasts as long as its use needs, peaks near -3 dBFS so the table's
// volumes set the balance, ends without a click, and loops without a jump.
#include "conf.h"
#include "platform/files.h"
#include "platform/vorbis.h"
#include "sfx.h"
#include "support/sound_env.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

struct Expect {
  std::string path;
  double lo, hi;
  bool looping;
};

std::vector<Expect> everyFile() {
  std::vector<Expect> out;
  for (const auto& s : soundTable().sounds)
    for (const auto& f : s.files)
      out.push_back({std::string(CONF.SFX_PATH) + f, s.minSeconds, s.maxSeconds, s.looping});
  for (const auto& t : soundTable().tracks)
    out.push_back({std::string(CONF.SFX_PATH) + t.file, t.minSeconds, t.maxSeconds, t.looping});
  for (const auto& t : worldThemes())
    out.push_back({t.path, t.minSeconds, t.maxSeconds, true});
  return out;
}

TEST(SoundAssets, EveryFileDecodesAtItsLengthAndLevel) {
  platform::AssetTree tree(QUORVATH_SOURCE_DIR);
  for (const auto& e : everyFile()) {
    SCOPED_TRACE(e.path);
    auto bytes = tree.readBytes(e.path);
    ASSERT_TRUE(bytes);
    platform::audio::Pcm pcm;
    std::string error;
    ASSERT_TRUE(
        platform::audio::decodeWhole(std::make_shared<const platform::Bytes>(std::move(*bytes)), pcm, error))
        << error;
    ASSERT_EQ(pcm.channels, 1);
    const auto& s = pcm.samples;
    ASSERT_GT(s.size(), 2u);
    double seconds = double(s.size()) / pcm.rate;
    EXPECT_GE(seconds, e.lo);
    EXPECT_LE(seconds, e.hi);

    int peak = 0, maxStep = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
      peak = std::max(peak, std::abs(int(s[i])));
      if (i) maxStep = std::max(maxStep, std::abs(int(s[i]) - int(s[i - 1])));
    }
    double dbfs = 20 * std::log10(peak / 32768.0);
    EXPECT_GT(dbfs, -6.0) << "variants may differ a little, none by half";
    EXPECT_LT(dbfs, -1.5) << "nothing may come near clipping";

    if (e.looping) {
      // The join is one more step; the codec's noise at a stream's edges is
      // allowed a little over a smooth sound's steps.
      int join = std::abs(int(s.front()) - int(s.back()));
      EXPECT_LE(join, std::max(maxStep, 1000)) << "jumps at its join";
    } else {
      // The last 5 ms are silent: the tails fit, nothing is cut off.
      double tail = 0;
      std::size_t n = std::min<std::size_t>(220, s.size());
      for (std::size_t i = s.size() - n; i < s.size(); ++i)
        tail += double(s[i]) * s[i];
      EXPECT_LT(std::sqrt(tail / n) / 32768.0, 0.01) << "ends mid-sound";
    }
  }
}

TEST(SoundAssets, AllSoundAndMusicStaysUnderEightMegabytes) {
  std::uintmax_t total = 0;
  for (const auto& e : everyFile())
    total += std::filesystem::file_size(std::string(QUORVATH_SOURCE_DIR) + "/" + e.path);
  EXPECT_LT(total, 8u * 1024 * 1024);
}

TEST(SoundAssets, TheRealRegistryLoadsFromTheRealTree) {
  SoundEnv env{soundTable(), "Linux", true};
  for (const auto& spec : soundTable().sounds) {
    SCOPED_TRACE(spec.name);
    auto* entry = SFX.find(spec.name);
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->sources.size(), spec.files.size());
    for (const auto& s : entry->sources) {
      EXPECT_FALSE(s->isSilent()) << s->error();
      EXPECT_GE(s->duration(), spec.minSeconds);
      EXPECT_LE(s->duration(), spec.maxSeconds);
      EXPECT_DOUBLE_EQ(s->volume(), spec.volume);
      EXPECT_EQ(s->isLooping(), spec.looping);
    }
  }
  for (const auto& track : {SFX.intro, SFX.sadsong, SFX.bossfight}) {
    ASSERT_TRUE(track);
    EXPECT_FALSE(track->isSilent()) << track->error();
  }
}

} // namespace

#include "assetgen_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace assettest;

namespace {

Pcm decoded(const assetgen::Output& out) {
  auto pcm = decodeOgg(out.bytes);
  EXPECT_TRUE(pcm.has_value()) << out.path;
  if (pcm) {
    EXPECT_EQ(pcm->rate, 44100);
    EXPECT_EQ(pcm->channels, 1);
  }
  return pcm.value_or(Pcm{});
}

Pcm decodedText(const std::string& text) { return decoded(generateText(text).at(0)); }

// Root mean square over [from, from + n).
double rms(const std::vector<float>& s, size_t from, size_t n) {
  double sum = 0;
  for (size_t i = from; i < from + n && i < s.size(); ++i)
    sum += double(s[i]) * s[i];
  return std::sqrt(sum / double(n));
}

} // namespace

TEST(Sounds, TheSampleCountIsTheDuration) {
  struct Case {
    std::string duration;
    size_t samples;
    bool loop;
  } cases[] = {{"0.25", 11025, false}, {"0.0123", 542, false}, {"1", 44100, false}, {"0.5", 22050, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.duration);
    // The segment's release runs past the end either way: it is cut, or wrapped.
    Pcm pcm = decodedText("sound\noutput assets/s.ogg\nduration " + c.duration + (c.loop ? "\nloop" : "") +
                          "\nsegment\nwave saw\nlength 2\nenvelope 0 0 1 0.5\n");
    EXPECT_EQ(pcm.samples.size(), c.samples);
  }
}

TEST(Sounds, APlain441HzSquareHasAPeriodOf100Samples) {
  Pcm pcm = decoded(generateText(readText(ASSETGEN_FIXTURES "/art/sounds/note.txt")).at(0));
  ASSERT_EQ(pcm.samples.size(), 11025u);
  EXPECT_NEAR(meanPeriod(pcm.samples, 1000, 8000), 100.0, 0.2);
  EXPECT_GT(rms(pcm.samples, 1000, 4000), 0.3); // a square of volume 0.5
}

TEST(Sounds, EveryWaveAndPitchShaperSoundsAsWritten) {
  // One second of a steady tone; the period is measured at the start and at
  // the end, where a slide of 12 semitones a second has doubled the pitch.
  struct Case {
    const char* name;
    std::string segment;
    double startPeriod, endPeriod;
  } cases[] = {
      {"triangle", "wave triangle\npitch 441\n", 100, 100},
      {"saw", "wave saw\npitch 441\n", 100, 100},
      {"sine", "wave sine\npitch 441\n", 100, 100},
      {"square of duty 0.25", "wave square 0.25\npitch 441\n", 100, 100},
      {"slide up an octave", "wave sine\npitch 220.5\nslide 12\n", 200, 100},
      {"slide given as a note", "wave sine\npitch A3\nslide -12\n", 44100 / 220.0, 44100 / 110.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Pcm pcm = decodedText("sound\noutput assets/s.ogg\nduration 1.1\nsegment\n" + c.segment +
                          "length 1\nenvelope 0 0 1 0.05\nvolume 0.5\n");
    ASSERT_EQ(pcm.samples.size(), 48510u);
    EXPECT_NEAR(periodAcross(pcm.samples, 100, 1400), c.startPeriod, c.startPeriod * 0.03);
    EXPECT_NEAR(periodAcross(pcm.samples, 42800, 44100), c.endPeriod, c.endPeriod * 0.03);
    EXPECT_GT(rms(pcm.samples, 1000, 40000), 0.1);
  }

  // Vibrato swings the pitch round its note: the shortest and longest
  // periods lie either side of 100 samples.
  Pcm vib = decodedText("sound\noutput assets/s.ogg\nduration 1\nsegment\nwave sine\npitch 441\n"
                        "vibrato 5 2\nlength 1\nenvelope 0 0 1 0\nvolume 0.5\n");
  double shortest = 1e9, longest = 0;
  for (size_t at = 0; at + 1000 < vib.samples.size(); at += 1000) {
    double p = periodAcross(vib.samples, at, at + 1000);
    shortest = std::min(shortest, p);
    longest = std::max(longest, p);
  }
  EXPECT_LT(shortest, 95);
  EXPECT_GT(longest, 105);

  // The low-pass takes most of the energy out of a bright square, and noise
  // of one seed is heard.
  auto loudness = [](const std::string& extra) {
    Pcm pcm = decodedText("sound\noutput assets/s.ogg\nduration 0.5\nsegment\nwave square 0.5\n"
                          "pitch 4410\nlength 0.5\nenvelope 0 0 1 0\nvolume 0.5\n" +
                          extra);
    return rms(pcm.samples, 1000, 15000);
  };
  EXPECT_LT(loudness("lowpass 200\n"), loudness("") / 4);
  Pcm noise = decodedText("sound\noutput assets/s.ogg\nduration 0.5\nseed 3\nsegment\nwave noise\n"
                          "pitch 3000\nlength 0.5\nenvelope 0 0 1 0\nvolume 0.5\n");
  EXPECT_GT(rms(noise.samples, 1000, 15000), 0.1);
}

TEST(Sounds, TheEnvelopePeaksWhereItsAttackEndsAndIsSilentAfterItsRelease) {
  // 441 Hz sine: every 100-sample window is one whole period.
  Pcm pcm = decodedText("sound\noutput assets/s.ogg\nduration 0.5\nsegment\nwave sine\npitch 441\n"
                        "start 0.05\nlength 0.2\nenvelope 0.06 0.08 0.3 0.05\nvolume 0.8\n");
  ASSERT_EQ(pcm.samples.size(), 22050u);
  size_t peak = 0;
  double best = 0;
  for (size_t w = 0; w + 100 <= pcm.samples.size(); w += 100)
    if (double v = rms(pcm.samples, w, 100); v > best) best = v, peak = w;
  // Attack ends at 0.05 + 0.06 s = sample 4851.
  EXPECT_NEAR(double(peak), 4851.0, 250.0);
  EXPECT_NEAR(best, 0.8 / std::sqrt(2.0), 0.08);
  EXPECT_NEAR(rms(pcm.samples, 9000, 100), 0.3 * 0.8 / std::sqrt(2.0), 0.04); // sustain
  EXPECT_LT(rms(pcm.samples, 0, 2000), 0.01);                                 // before the start
  // Release over by 0.05 + 0.2 + 0.05 s = sample 13230.
  EXPECT_LT(rms(pcm.samples, 13600, 8000), 0.002);
}

TEST(Sounds, TheSameSeedGivesTheSameSamplesAndVariantsDiffer) {
  const std::string text = "sound\noutput assets/sounds/passo{nn}.ogg\nduration 0.2\nseed 9\n"
                           "variants 3 pitch 0.1\nsegment\nwave noise\npitch 4000\nlength 0.15\n"
                           "envelope 0.001 0.1 0.2 0.04\n";
  auto first = generateText(text), second = generateText(text);
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[0].path, "assets/sounds/passo01.ogg");
  EXPECT_EQ(first[2].path, "assets/sounds/passo03.ogg");
  for (size_t i = 0; i < 3; ++i)
    EXPECT_EQ(first[i].bytes, second[i].bytes) << i;
  Pcm a = decoded(first[0]), b = decoded(first[1]);
  EXPECT_EQ(a.samples, decoded(second[0]).samples);
  ASSERT_EQ(a.samples.size(), b.samples.size());
  EXPECT_NE(a.samples, b.samples);
  std::string reseeded = text;
  reseeded.replace(reseeded.find("seed 9"), 6, "seed 8");
  EXPECT_NE(generateText(reseeded)[0].bytes, first[0].bytes);
}

TEST(Sounds, OutputPatternsGiveEveryNameForm) {
  struct Case {
    std::string pattern;
    int variants;
    std::vector<std::string> names;
  } cases[] = {
      {"assets/sounds/passo{nn}.ogg", 4, {"assets/sounds/passo01.ogg", "assets/sounds/passo04.ogg"}},
      {"assets/sounds/raio_{nn}.ogg", 1, {"assets/sounds/raio_01.ogg"}},
      {"assets/sounds/hero_chord{nn}.ogg",
       2,
       {"assets/sounds/hero_chord01.ogg", "assets/sounds/hero_chord02.ogg"}},
      {"assets/sounds/speech/vexlin_{n}.ogg",
       3,
       {"assets/sounds/speech/vexlin_1.ogg", "assets/sounds/speech/vexlin_3.ogg"}},
      {"assets/sounds/treadmill.ogg", 1, {"assets/sounds/treadmill.ogg"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    auto outs = generateText("sound\noutput " + c.pattern + "\nduration 0.01\nvariants " +
                             std::to_string(c.variants) + "\nsegment\n");
    ASSERT_EQ(outs.size(), size_t(c.variants));
    EXPECT_EQ(outs.front().path, c.names.front());
    EXPECT_EQ(outs.back().path, c.names.back());
  }
}

TEST(Sounds, ALoopHasItsExactLengthAndJoinsWithoutAJump) {
  // A tone that starts near the end: its release wraps round into the start.
  Pcm pcm = decodedText("sound\noutput assets/sounds/loop.ogg\nduration 0.5\nloop\nsegment\nwave sine\n"
                        "pitch 220\nstart 0.44\nlength 0.06\nenvelope 0.01 0 1 0.1\nvolume 0.7\n");
  const auto& s = pcm.samples;
  ASSERT_EQ(s.size(), 22050u);
  EXPECT_GT(rms(s, 0, 2000), 0.1); // the wrapped tail sounds at the start
  EXPECT_LT(rms(s, 6000, 10000), 0.002);
  float largestStep = 0;
  for (size_t i = 1; i < s.size(); ++i)
    largestStep = std::max(largestStep, std::fabs(s[i] - s[i - 1]));
  // A 220 Hz sine of 0.7 moves at most 0.022 a sample; the join moves no more.
  EXPECT_LT(std::fabs(s.front() - s.back()), 0.03f);
  EXPECT_LT(largestStep, 0.04f);
}

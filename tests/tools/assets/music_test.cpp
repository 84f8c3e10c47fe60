#include "assetgen_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace assettest;

namespace {

Pcm decodedText(const std::string& text) {
  auto pcm = decodeOgg(generateText(text).at(0).bytes);
  EXPECT_TRUE(pcm.has_value());
  return pcm.value_or(Pcm{});
}

double rms(const std::vector<float>& s, size_t from, size_t n) {
  double sum = 0;
  for (size_t i = from; i < from + n && i < s.size(); ++i)
    sum += double(s[i]) * s[i];
  return std::sqrt(sum / double(n));
}

// One bar at 120 beats per minute, 4 steps a beat: a step is 5512.5 samples.
std::string oneBar(const std::string& tri, bool loop, const std::string& envelope = "0.005 0 1 0.02") {
  return "music\noutput assets/music/t.ogg\ntempo 120\nsteps 4\nbeats 4\n" +
         std::string(loop ? "loop\n" : "") + "voice tri volume 0.6 envelope " + envelope +
         "\npattern a\ntri " + tri + "\norder a\n";
}

} // namespace

TEST(Music, TheTwoBarLoopDecodesToExactlyFourSeconds) {
  auto pcm = decodeOgg(generateText(readText(ASSETGEN_FIXTURES "/art/music/loop.txt")).at(0).bytes);
  ASSERT_TRUE(pcm);
  EXPECT_EQ(pcm->rate, 44100);
  EXPECT_EQ(pcm->channels, 1);
  EXPECT_EQ(pcm->samples.size(), 4u * 44100u);
}

TEST(Music, ATriangleNoteHasThePeriodOfItsPitch) {
  struct Case {
    const char* note;
    double hz;
  } cases[] = {{"A4", 440.0}, {"C4", 261.6256}, {"F#3", 184.9972}, {"Bb2", 116.5409}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.note);
    Pcm pcm = decodedText(oneBar(std::string(c.note) + " - - - - - - - - - - - - - - -", false));
    EXPECT_NEAR(meanPeriod(pcm.samples, 2000, 80000), 44100.0 / c.hz, 0.05 * 44100.0 / c.hz / 10);
  }
}

TEST(Music, StepEffectsShapeTheirNote) {
  // A4 is 100.2 samples a period, A3 twice that; +4 and +7 semitones are 79.6
  // and 66.9. An arpeggio note lasts 1/30 s (1470 samples), a step 5512.5.
  Pcm slid = decodedText(oneBar("A3 - - - - - - - A4:s - - - - - - -", false));
  Pcm jumped = decodedText(oneBar("A3 - - - - - - - A4 - - - - - - -", false));
  EXPECT_GT(periodAcross(slid.samples, 45100, 46300), 130);   // still on its way up
  EXPECT_LT(periodAcross(jumped.samples, 45100, 46300), 103); // there at once
  EXPECT_NEAR(periodAcross(slid.samples, 52000, 80000), 100.2, 1);

  Pcm arp = decodedText(oneBar("A4:a47 - - - - - - - - - - - - - - -", false));
  const double periods[] = {100.2, 79.6, 66.9, 100.2};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE("arpeggio note " + std::to_string(k));
    EXPECT_NEAR(periodAcross(arp.samples, size_t(k * 1470 + 250), size_t(k * 1470 + 1350)), periods[k], 2);
  }

  Pcm full = decodedText(oneBar("A4 - - - - - - - - - - - - - - -", false));
  Pcm half = decodedText(oneBar("A4:v50 - - - - - - - - - - - - - - -", false));
  EXPECT_NEAR(rms(half.samples, 2000, 60000) / rms(full.samples, 2000, 60000), 0.5, 0.03);
}

TEST(Music, ANoteHeldAcrossTheLoopEndSoundsAtTheStart) {
  // The last note runs to the end; holds at the start carry it on, rests do not.
  Pcm held = decodedText(oneBar("- - . . . . . . . . . . C4 - - -", true));
  Pcm cut = decodedText(oneBar(". . . . . . . . . . . . C4 - - -", true));
  ASSERT_EQ(held.samples.size(), 88200u);
  ASSERT_EQ(cut.samples.size(), 88200u);
  // Past the 0.02 s release tail, within the two held steps.
  EXPECT_GT(rms(held.samples, 2000, 8000), 0.2);
  EXPECT_LT(rms(cut.samples, 2000, 8000), 0.002);
  EXPECT_LT(rms(held.samples, 13000, 50000), 0.002); // and silent where it rests
  EXPECT_GT(rms(cut.samples, 70000, 10000), 0.2);
}

TEST(Music, ATrackThatDoesNotLoopEndsAfterItsTails) {
  // The last note ends with the bar; its 0.25 s release follows it.
  Pcm pcm = decodedText(oneBar(". . . . . . . . . . . . C4 - - -", false, "0.005 0 1 0.25"));
  ASSERT_EQ(pcm.samples.size(), 88200u + 11025u);
  EXPECT_GT(rms(pcm.samples, 88200, 1000), 0.1);
  EXPECT_LT(rms(pcm.samples, 99225 - 200, 200), 0.01);
  EXPECT_LT(rms(pcm.samples, 0, 60000), 0.002); // nothing wrapped to the start
}

TEST(Music, BadTracksAreRefused) {
  struct Case {
    const char* name;
    std::string text, expected;
  } cases[] = {
      {"unknown note", oneBar("H4 - - - - - - - - - - - - - - -", false), "no note"},
      {"unknown effect", oneBar("C4:q - - - - - - - - - - - - - - -", false), "unknown effect"},
      {"voices differ", "music\noutput assets/m.ogg\ntempo 120\npattern a\ntri C4\nsq1 C4 -\norder a\n",
       "differ"},
      {"unknown pattern", "music\noutput assets/m.ogg\ntempo 120\npattern a\ntri C4\norder b\n",
       "no pattern"},
      {"duty on a triangle", "music\noutput assets/m.ogg\ntempo 120\nvoice tri duty 0.5\n", "duty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      generateText(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const assetgen::AssetError& e) {
      EXPECT_NE(e.message().find(c.expected), std::string::npos) << e.what();
    }
  }
}

// Real OpenAL Soft, mixing into its wave-file writer in real time. Levels are
// compared within one recording: the mixer's panning scales a mono source.
#include "platform/openal/openal_audio.h"
#include "platform/headless/null_audio.h"
#include "support/ogg_fixture.h"
#include "wave_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace platform::audio;
using wavefixture::Segment;
using wavefixture::Wave;

namespace {

// OpenAL reads its config once per process, so one folder serves every test.
struct Session {
  oggfixture::TempFolder folder;
  std::filesystem::path wav = wavefixture::useWaveWriter(folder.path());
};

Session& session() {
  static Session s;
  return s;
}

// A span of a segment, in seconds from its start.
std::pair<size_t, size_t> span(const Wave& w, const Segment& s, double from, double to) {
  return {s.begin + w.frames(from), std::min(s.end, s.begin + w.frames(to))};
}

class OpenAlTest : public ::testing::Test {
protected:
  void SetUp() override {
    folder = &session().folder;
    audio = open(folder->reader());
    ASSERT_EQ(audio->backendName(), "openal");
  }

  // Frames at 60 a second for `seconds`, as the game loop would run them.
  void run(double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      audio->update(1.0 / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
  }

  // Closes the device (every sound must be dropped by now) and reads what it
  // wrote.
  Wave finish() {
    audio.reset();
    auto w = wavefixture::read(session().wav);
    EXPECT_TRUE(w);
    return w ? *w : Wave{};
  }

  const oggfixture::TempFolder* folder = nullptr;
  std::unique_ptr<Audio> audio;
};

TEST_F(OpenAlTest, VolumeHalfGivesHalfTheLevelAndMasterZeroSilences) {
  folder->write("level.ogg", oggfixture::encodeSine({.frequency = 440, .seconds = 0.3}));
  {
    auto s = audio->load("level.ogg", Mode::Static);
    ASSERT_FALSE(s->isSilent()) << s->error();
    s->play();
    run(0.45);
    s->setVolume(0.5);
    s->play();
    run(0.45);
    s->setVolume(1);
    audio->setMasterVolume(0);
    s->play();
    EXPECT_TRUE(s->isPlaying());
    run(0.45);
  }
  const Wave w = finish();
  const auto segs = wavefixture::segments(w);
  ASSERT_EQ(segs.size(), 2u); // the third play is silent
  const auto [a0, a1] = span(w, segs[0], 0.03, 0.25);
  const auto [b0, b1] = span(w, segs[1], 0.03, 0.25);
  EXPECT_NEAR(wavefixture::rms(w, b0, b1) / wavefixture::rms(w, a0, a1), 0.5, 0.03);
}

TEST_F(OpenAlTest, PitchRaisesTheFrequency) {
  folder->write("pitch.ogg", oggfixture::encodeSine({.frequency = 440, .seconds = 0.4}));
  {
    auto s = audio->load("pitch.ogg", Mode::Streamed);
    s->play();
    run(0.55);
    s->setPitch(1.5);
    s->play();
    run(0.45);
  }
  const Wave w = finish();
  const auto segs = wavefixture::segments(w);
  ASSERT_EQ(segs.size(), 2u);
  const auto [a0, a1] = span(w, segs[0], 0.03, 0.35);
  const auto [b0, b1] = span(w, segs[1], 0.03, 0.23);
  const double normal = wavefixture::crossingRate(w, a0, a1);
  EXPECT_NEAR(normal, 440, 440 * 0.03);
  EXPECT_NEAR(wavefixture::crossingRate(w, b0, b1) / normal, 1.5, 1.5 * 0.03);
  EXPECT_NEAR(w.seconds(segs[1].length()), 0.4 / 1.5, 0.04);
}

} // namespace

namespace platform::audio {
void PrintTo(Mode m, std::ostream* os) { *os << (m == Mode::Static ? "static" : "streamed"); }
} // namespace platform::audio

namespace {

class OpenAlModeTest : public OpenAlTest, public ::testing::WithParamInterface<Mode> {};

TEST_P(OpenAlModeTest, LoopRunsPastItsLengthWithNoGap) {
  // 110 whole cycles, so the loop point is seamless in the signal itself.
  folder->write("loop.ogg", oggfixture::encodeSine({.frequency = 440, .seconds = 0.25}));
  {
    auto s = audio->load("loop.ogg", GetParam());
    s->setLooping(true);
    s->play();
    run(1.0);
    EXPECT_TRUE(s->isPlaying());
    s->stop();
    run(0.1);
  }
  const Wave w = finish();
  const auto segs = wavefixture::segments(w);
  ASSERT_EQ(segs.size(), 1u);
  EXPECT_GT(w.seconds(segs[0].length()), 0.9);
  const auto [b, e] = span(w, segs[0], 0.01, w.seconds(segs[0].length()) - 0.01);
  EXPECT_LE(wavefixture::longestQuietRun(w, b, e, 0.003), 4u);
}

TEST_P(OpenAlModeTest, StopSilencesAndTheNextPlayStartsFromTheBeginning) {
  // A high start marks the beginning of the sound.
  auto samples = oggfixture::sine({.frequency = 1320, .seconds = 0.12});
  const auto rest = oggfixture::sine({.frequency = 440, .seconds = 0.6});
  samples.insert(samples.end(), rest.begin(), rest.end());
  folder->write("marked.ogg", oggfixture::encode(samples, 1, 44100));
  {
    auto s = audio->load("marked.ogg", GetParam());
    s->play();
    run(0.35);
    s->stop();
    EXPECT_FALSE(s->isPlaying());
    run(0.3);
    s->play();
    run(0.3);
  }
  const Wave w = finish();
  const auto segs = wavefixture::segments(w);
  ASSERT_EQ(segs.size(), 2u);
  EXPECT_GT(w.seconds(segs[1].begin - segs[0].end), 0.25);
  for (const auto& seg : segs) {
    const auto [h0, h1] = span(w, seg, 0.01, 0.11);
    const auto [l0, l1] = span(w, seg, 0.14, 0.25);
    EXPECT_NEAR(wavefixture::crossingRate(w, h0, h1), 1320, 1320 * 0.05);
    EXPECT_NEAR(wavefixture::crossingRate(w, l0, l1), 440, 440 * 0.05);
  }
}

TEST_P(OpenAlModeTest, NonLoopingSoundEndsByItselfAndPlaysAgain) {
  folder->write("short.ogg", oggfixture::encodeSine({.frequency = 440, .seconds = 0.3}));
  {
    auto s = audio->load("short.ogg", GetParam());
    const auto start = std::chrono::steady_clock::now();
    s->play();
    double endedAfter = -1;
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(3)) {
      run(0.01);
      if (!s->isPlaying()) {
        endedAfter = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        break;
      }
    }
    EXPECT_GT(endedAfter, 0.25);
    EXPECT_LT(endedAfter, 1.0);
    run(0.2);
    s->play();
    EXPECT_TRUE(s->isPlaying());
    run(0.5);
    EXPECT_FALSE(s->isPlaying());
  }
  const Wave w = finish();
  const auto segs = wavefixture::segments(w);
  ASSERT_EQ(segs.size(), 2u);
  for (const auto& seg : segs)
    EXPECT_NEAR(w.seconds(seg.length()), 0.3, 0.03);
}

TEST_P(OpenAlModeTest, RewindWhilePlayingGoesOnFromTheBeginning) {
  // A high start marks the beginning of the sound.
  auto samples = oggfixture::sine({.frequency = 1320, .seconds = 0.12});
  const auto rest = oggfixture::sine({.frequency = 440, .seconds = 0.6});
  samples.insert(samples.end(), rest.begin(), rest.end());
  folder->write("rewound.ogg", oggfixture::encode(samples, 1, 44100));
  {
    auto s = audio->load("rewound.ogg", GetParam());
    s->play();
    run(0.35);
    s->rewind();
    EXPECT_TRUE(s->isPlaying());
    run(0.3);
    s->stop();
    run(0.1);
  }
  const Wave w = finish();
  const auto segs = wavefixture::segments(w);
  ASSERT_EQ(segs.size(), 1u) << "the sound goes on through the rewind";
  // Where the marker sounds, in 20 ms windows: at the start and again from
  // the rewind on, each time for its own length.
  std::vector<std::pair<double, double>> marks;
  const size_t win = w.frames(0.02);
  for (size_t at = segs[0].begin; at + win <= segs[0].end; at += win) {
    const bool high = wavefixture::crossingRate(w, at, at + win) > 900;
    const double t = w.seconds(at - segs[0].begin);
    if (high && (marks.empty() || marks.back().second < t - 0.001)) marks.push_back({t, t});
    if (high) marks.back().second = t + 0.02;
  }
  ASSERT_EQ(marks.size(), 2u) << ::testing::PrintToString(marks);
  EXPECT_LT(marks[0].first, 0.03);
  EXPECT_GT(marks[1].first, 0.25);
  EXPECT_LT(marks[1].first, 0.6);
  for (const auto& [from, to] : marks)
    EXPECT_NEAR(to - from, 0.12, 0.045) << from;
  EXPECT_GT(w.seconds(segs[0].length()) - marks[1].second, 0.1) << "the rest follows the marker";
}

INSTANTIATE_TEST_SUITE_P(Modes, OpenAlModeTest, ::testing::Values(Mode::Static, Mode::Streamed),
                         [](const auto& info) { return info.param == Mode::Static ? "Static" : "Streamed"; });

TEST_F(OpenAlTest, StreamKeepsSoundingWhileTheMainThreadSleeps) {
  folder->write("theme.ogg", oggfixture::encodeSine({.frequency = 440, .seconds = 0.5}));
  {
    auto s = audio->load("theme.ogg", Mode::Streamed);
    s->setLooping(true);
    s->play();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500)); // no update at all
    s->stop();
    run(0.1);
  }
  const Wave w = finish();
  const auto segs = wavefixture::segments(w);
  ASSERT_EQ(segs.size(), 1u);
  EXPECT_GT(w.seconds(segs[0].length()), 1.4);
  const auto [b, e] = span(w, segs[0], 0.01, w.seconds(segs[0].length()) - 0.01);
  EXPECT_LE(wavefixture::longestQuietRun(w, b, e, 0.003), 4u);
}

TEST_F(OpenAlTest, StreamGoesOnFromWhereItStoppedAfterAnUnderrun) {
  // 440 Hz for the first 0.45 s, 880 Hz after: more than the queue holds.
  auto samples = oggfixture::sine({.frequency = 440, .seconds = 0.45});
  const auto rest = oggfixture::sine({.frequency = 880, .seconds = 1.0});
  samples.insert(samples.end(), rest.begin(), rest.end());
  folder->write("starved.ogg", oggfixture::encode(samples, 1, 44100));
  {
    auto s = audio->load("starved.ogg", Mode::Streamed);
    auto& al = dynamic_cast<OpenAlAudio&>(*audio);
    al.holdStreaming(true);
    s->play();
    run(0.9); // the queued buffers run dry
    EXPECT_TRUE(s->isPlaying());
    al.holdStreaming(false);
    run(0.5);
    s->stop();
    run(0.1);
  }
  const Wave w = finish();
  const auto segs = wavefixture::segments(w);
  ASSERT_EQ(segs.size(), 2u);
  EXPECT_LT(w.seconds(segs[0].length()), 0.45); // only what was queued
  const auto [b0, b1] = span(w, segs[1], 0.1, 0.3);
  EXPECT_NEAR(wavefixture::crossingRate(w, b0, b1), 880, 880 * 0.05);
}

TEST_F(OpenAlTest, TwoSourcesOfOneFilePlayTogether) {
  folder->write("sweep.ogg", oggfixture::encode(oggfixture::chirp(300, 1500, 0.6, 44100, 0.4), 1, 44100));
  {
    auto a = audio->load("sweep.ogg", Mode::Static);
    auto b = audio->load("sweep.ogg", Mode::Static);
    EXPECT_EQ(dynamic_cast<OpenAlAudio&>(*audio).staticBufferCount(), 1u);
    a->play();
    run(0.25);
    b->play();
    EXPECT_TRUE(a->isPlaying());
    EXPECT_TRUE(b->isPlaying());
    run(0.8);
  }
  EXPECT_EQ(dynamic_cast<OpenAlAudio&>(*audio).staticBufferCount(), 0u);
  const Wave w = finish();
  const auto segs = wavefixture::segments(w);
  ASSERT_EQ(segs.size(), 1u);
  const Segment& s = segs[0];
  const double length = w.seconds(s.length());
  EXPECT_GT(length, 0.75);
  EXPECT_LT(length, 1.0);
  // While both play the two sweeps are far apart in pitch, so their powers
  // add: the level rises by about the square root of two.
  const auto [solo0, solo1] = span(w, s, 0.03, 0.2);
  const auto [both0, both1] = span(w, s, 0.3, 0.55);
  EXPECT_NEAR(wavefixture::rms(w, both0, both1) / wavefixture::rms(w, solo0, solo1), 1.414, 0.2);
}

TEST_F(OpenAlTest, LoadedThemeLoopsFromItsFirstBuffers) {
  // Shorter than the loader's first buffers, so the loop starts inside them.
  folder->write("worlds/1/theme.ogg", oggfixture::encodeSine({.frequency = 440, .seconds = 0.2}));
  std::shared_ptr<Sound> theme;
  bool complete = false;
  {
    Loader loader(*audio);
    loader.queue("worlds/1/theme.ogg", [&](std::shared_ptr<Sound> s) { theme = std::move(s); });
    loader.start([&] {
      complete = true;
      ASSERT_TRUE(theme);
      theme->setLooping(true);
      theme->play();
    });
    for (int i = 0; i < 500 && !complete; ++i)
      run(0.01);
  }
  ASSERT_TRUE(complete);
  run(0.8);
  theme.reset();
  const Wave w = finish();
  const auto segs = wavefixture::segments(w);
  ASSERT_EQ(segs.size(), 1u);
  EXPECT_GT(w.seconds(segs[0].length()), 0.7);
  const auto [b, e] = span(w, segs[0], 0.01, w.seconds(segs[0].length()) - 0.01);
  EXPECT_LE(wavefixture::longestQuietRun(w, b, e, 0.003), 4u);
}

TEST_F(OpenAlTest, SourcePoolRunsOutSilentlyAndRefillsWhenSoundsDrop) {
  // The test config allows 64 sources.
  folder->write("blip.ogg", oggfixture::encodeSine({.frequency = 880, .seconds = 0.05}));
  {
    std::vector<std::shared_ptr<Sound>> held;
    for (int i = 0; i < 70; ++i)
      held.push_back(audio->load("blip.ogg", Mode::Static));
    EXPECT_FALSE(held.front()->isSilent());
    EXPECT_TRUE(held.back()->isSilent());
    EXPECT_NE(held.back()->error().find("blip.ogg"), std::string::npos);
    for (auto& s : held)
      s->play(); // silent ones answer too
  }
  // Play starts again and again, each building its streams anew.
  for (int round = 0; round < 3; ++round) {
    std::vector<std::shared_ptr<Sound>> held;
    for (int i = 0; i < 60; ++i) {
      held.push_back(audio->load("blip.ogg", Mode::Streamed));
      ASSERT_FALSE(held.back()->isSilent()) << "round " << round << ", sound " << i;
      held.back()->play();
    }
  }
  finish();
}

TEST_F(OpenAlTest, MissingAndDamagedFilesGiveSilentSounds) {
  auto full = oggfixture::encodeSine({.seconds = 0.5});
  folder->write("cut.ogg", std::vector<uint8_t>(full.begin(), full.end() - 50));
  folder->write("text.ogg", std::string("plainly not a sound"));
  {
    for (const char* name : {"nowhere.ogg", "cut.ogg", "text.ogg"}) {
      for (Mode mode : {Mode::Static, Mode::Streamed}) {
        auto s = audio->load(name, mode);
        EXPECT_TRUE(s->isSilent()) << name;
        EXPECT_NE(s->error().find(name), std::string::npos) << s->error();
        s->setVolume(0.7);
        s->setLooping(true);
        s->play();
        EXPECT_FALSE(s->isPlaying());
        EXPECT_EQ(s->volume(), 0.7);
      }
    }
  }
  finish();
}

TEST_F(OpenAlTest, SoundsOutliveTheAudioAndCloseTheDeviceLast) {
  folder->write("tail.ogg", oggfixture::encodeSine({.frequency = 440, .seconds = 0.4}));
  auto a = audio->load("tail.ogg", Mode::Static);
  auto b = audio->load("tail.ogg", Mode::Streamed);
  a->play();
  b->setLooping(true);
  b->play();
  audio.reset();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(b->isPlaying()); // still streamed
  a->setVolume(0.5);
  b->stop();
  a.reset();
  b.reset(); // the device closes here
  auto w = wavefixture::read(session().wav);
  ASSERT_TRUE(w);
  EXPECT_EQ(wavefixture::segments(*w).size(), 1u);
}

// With the wave writer unable to open its file, no device opens: the game
// gets the null back end and every call still works.
TEST(OpenAlFallback, NoDeviceGivesTheNullBackEnd) {
  Session& s = session();
  std::filesystem::remove(s.wav);
  std::filesystem::create_directory(s.wav);
  s.folder.write("any.ogg", oggfixture::encodeSine({.seconds = 0.2}));
  auto audio = open(s.folder.reader());
  std::filesystem::remove(s.wav);
  ASSERT_EQ(audio->backendName(), "null");
  auto sound = audio->load("any.ogg", Mode::Static);
  EXPECT_FALSE(sound->isSilent());
  sound->setVolume(0.5);
  sound->play();
  audio->setMasterVolume(0.25);
  audio->update(0.1);
  EXPECT_TRUE(sound->isPlaying());
  audio->update(0.2);
  EXPECT_FALSE(sound->isPlaying());
  EXPECT_EQ(audio->masterVolume(), 0.25);
  EXPECT_EQ(dynamic_cast<NullAudio&>(*audio).calls().size(), 4u);
}

} // namespace

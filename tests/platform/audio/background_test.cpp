// Static sounds decoded on workers: what a sound takes while it waits, when
// a play asked for meanwhile still sounds, and that a file is decoded once.
#include "platform/audio.h"
#include "platform/headless/null_audio.h"
#include "support/ogg_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using namespace platform::audio;
using Kind = Call::Kind;

namespace {

// The null back end with a decoder held shut until the test opens it, so a
// test decides when the samples arrive.
class GatedAudio : public NullAudio {
public:
  using NullAudio::NullAudio;
  StaticDecoder staticDecoder() const override {
    return [gate = gate_, decodes = decodes_](const std::string&) {
      gate.wait();
      ++*decodes;
      return std::make_unique<DecodedSound>();
    };
  }
  void open() { opener_.set_value(); }
  int decodes() const { return *decodes_; }

private:
  std::promise<void> opener_;
  std::shared_future<void> gate_ = opener_.get_future().share();
  std::shared_ptr<std::atomic<int>> decodes_ = std::make_shared<std::atomic<int>>(0);
};

class BackgroundTest : public ::testing::Test {
protected:
  void SetUp() override {
    folder.write("half.ogg", oggfixture::encodeSine({.frequency = 440, .seconds = 0.5}));
    folder.write("stereo.ogg", oggfixture::encodeSine({.frequency = 220, .seconds = 0.25, .channels = 2}));
  }
  void TearDown() override {
    if (!opened) audio.open();
  }
  // Opens the decoder and polls until every sound has its samples.
  void arrive(BackgroundLoads& loads) {
    audio.open();
    opened = true;
    for (int i = 0; i < 2000 && loads.waiting() > 0; ++i) {
      loads.poll(0);
      if (loads.waiting() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(loads.waiting(), 0u);
  }

  oggfixture::TempFolder folder;
  GatedAudio audio{folder.reader()};
  bool opened = false;
};

TEST_F(BackgroundTest, ASoundTakesEveryCallWhileItWaitsAndKeepsThemOnArrival) {
  BackgroundLoads loads(audio);
  auto sounds = loads.load({"half.ogg", "half.ogg", "stereo.ogg"});
  ASSERT_EQ(sounds.size(), 3u);
  auto a = sounds[0], b = sounds[1], c = sounds[2];
  a->setVolume(0.25);
  b->setPitch(3);
  c->setLooping(true);
  c->play();
  loads.poll(1.0 / 60);
  EXPECT_EQ(loads.waiting(), 3u);
  EXPECT_TRUE(audio.calls().empty()) << "nothing reaches the back end before the samples";
  EXPECT_DOUBLE_EQ(a->volume(), 0.25);
  EXPECT_DOUBLE_EQ(b->pitch(), 2) << "clamped as a loaded sound's";
  EXPECT_TRUE(c->isPlaying());
  EXPECT_EQ(a->duration(), 0);
  EXPECT_FALSE(a->isSilent());

  arrive(loads);
  EXPECT_EQ(audio.decodes(), 2) << "a file named twice is decoded once";
  EXPECT_EQ(a->path(), "half.ogg");
  EXPECT_NEAR(a->duration(), 0.5, 0.01);
  EXPECT_DOUBLE_EQ(a->volume(), 0.25);
  EXPECT_DOUBLE_EQ(b->pitch(), 2);
  EXPECT_TRUE(c->isLooping());
  EXPECT_TRUE(c->isPlaying());
  EXPECT_FALSE(a->isPlaying());
  int plays = 0;
  for (const Call& call : audio.calls())
    if (call.kind == Kind::Play) ++plays;
  EXPECT_EQ(plays, 1);
  // From here every call is the loaded sound's.
  a->play();
  EXPECT_TRUE(a->isPlaying());
}

// A play asked for before the samples: it sounds when they come, unless it
// is a one-shot whose length has gone by meanwhile.
TEST_F(BackgroundTest, APlayWhileWaitingSoundsUnlessItsTimeHasPassed) {
  struct Case {
    const char* what;
    bool looping;
    bool stopAfter;
    double waited; // seconds of polls before the samples come; half.ogg is 0.5 s
    bool sounds;
  };
  const Case cases[] = {
      {"a one-shot within its length", false, false, 0.3, true},
      {"a one-shot past its length", false, false, 0.6, false},
      {"a looping sound, however late", true, false, 5, true},
      {"a play taken back by stop", false, true, 0.1, false},
  };
  BackgroundLoads timed(audio);
  std::vector<std::shared_ptr<Sound>> staggered;
  double clock = 0;
  const double longest = 5;
  for (const Case& c : cases) {
    auto s = timed.load({"half.ogg"}).front();
    s->setLooping(c.looping);
    staggered.push_back(s);
  }
  // The clock runs for every sound at once: each case asks for its play
  // `waited` seconds before the samples come, latest wait first.
  std::vector<size_t> order = {2, 1, 0, 3};
  for (size_t i : order) {
    const double at = longest - cases[i].waited;
    timed.poll(at - clock);
    clock = at;
    staggered[i]->play();
    if (cases[i].stopAfter) staggered[i]->stop();
  }
  timed.poll(longest - clock);
  arrive(timed);
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(staggered[i]->isPlaying(), cases[i].sounds) << cases[i].what;
}

TEST_F(BackgroundTest, AFileThatDoesNotLoadGivesASilentSoundNamingIt) {
  BackgroundLoads loads(audio);
  auto s = loads.load({"not_there.ogg"}).front();
  s->play();
  arrive(loads);
  EXPECT_TRUE(s->isSilent());
  EXPECT_NE(s->error().find("not_there.ogg"), std::string::npos) << s->error();
  EXPECT_FALSE(s->isPlaying());
}

// The null back end has no decoder: its sounds arrive at the first poll.
TEST(BackgroundWithoutADecoder, SoundsArriveAtTheFirstPoll) {
  oggfixture::TempFolder folder;
  folder.write("half.ogg", oggfixture::encodeSine({.frequency = 440, .seconds = 0.5}));
  NullAudio audio(folder.reader());
  BackgroundLoads loads(audio);
  auto s = loads.load({"half.ogg"}).front();
  s->play();
  EXPECT_TRUE(audio.calls().empty());
  loads.poll(1.0 / 60);
  EXPECT_EQ(loads.waiting(), 0u);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(audio.calls().front(), (Call{Kind::Load, 1, "half.ogg", 0, Mode::Static}));
}

} // namespace

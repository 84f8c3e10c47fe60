#include "platform/files.h"
#include "platform/headless/null_audio.h"
#include "support/ogg_fixture.h"

#include <gtest/gtest.h>

#include <memory>

using namespace platform::audio;
using Kind = Call::Kind;

namespace {

class NullAudioTest : public ::testing::Test {
protected:
  void SetUp() override {
    folder.write("half.ogg", oggfixture::encodeSine({.frequency = 440, .seconds = 0.5}));
    folder.write("stereo.ogg", oggfixture::encodeSine({.frequency = 220, .seconds = 0.25, .channels = 2}));
  }

  // Runs the frame loop for `seconds` at 60 frames a second.
  void run(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60)
      audio.update(1.0 / 60);
  }

  oggfixture::TempFolder folder;
  NullAudio audio{folder.reader()};
};

TEST_F(NullAudioTest, RecordsEveryCallInOrderWithClampedValues) {
  auto a = audio.load("half.ogg", Mode::Static);
  auto b = audio.load("stereo.ogg", Mode::Streamed);
  a->setVolume(0.25);
  a->setVolume(1.5);
  b->setVolume(-1);
  a->setPitch(1.5);
  a->setPitch(3);
  b->setPitch(0.1);
  b->setLooping(true);
  b->setLooping(false);
  a->play();
  a->rewind();
  a->stop();
  audio.setMasterVolume(0.5);
  audio.setMasterVolume(2);
  audio.setMasterVolume(-1);

  const std::vector<Call> expected = {
      {Kind::Load, 1, "half.ogg", 0, Mode::Static},
      {Kind::Load, 2, "stereo.ogg", 0, Mode::Streamed},
      {Kind::Volume, 1, "half.ogg", 0.25, Mode::Static},
      {Kind::Volume, 1, "half.ogg", 1, Mode::Static},
      {Kind::Volume, 2, "stereo.ogg", 0, Mode::Streamed},
      {Kind::Pitch, 1, "half.ogg", 1.5, Mode::Static},
      {Kind::Pitch, 1, "half.ogg", 2, Mode::Static},
      {Kind::Pitch, 2, "stereo.ogg", 0.5, Mode::Streamed},
      {Kind::Looping, 2, "stereo.ogg", 1, Mode::Streamed},
      {Kind::Looping, 2, "stereo.ogg", 0, Mode::Streamed},
      {Kind::Play, 1, "half.ogg", 0, Mode::Static},
      {Kind::Rewind, 1, "half.ogg", 0, Mode::Static},
      {Kind::Stop, 1, "half.ogg", 0, Mode::Static},
      {Kind::MasterVolume, 0, "", 0.5, Mode::Static},
      {Kind::MasterVolume, 0, "", 1, Mode::Static},
      {Kind::MasterVolume, 0, "", 0, Mode::Static},
  };
  EXPECT_EQ(audio.calls(), expected);

  // The state is what the calls left.
  EXPECT_EQ(a->volume(), 1);
  EXPECT_EQ(b->volume(), 0);
  EXPECT_EQ(a->pitch(), 2);
  EXPECT_EQ(b->pitch(), 0.5);
  EXPECT_FALSE(b->isLooping());
  EXPECT_FALSE(a->isPlaying());
  EXPECT_EQ(audio.masterVolume(), 0);
}

TEST_F(NullAudioTest, TwoLoadsOfOneFileAreTwoSounds) {
  auto a = audio.load("half.ogg", Mode::Static);
  auto b = audio.load("half.ogg", Mode::Static);
  a->play();
  EXPECT_TRUE(a->isPlaying());
  EXPECT_FALSE(b->isPlaying());
  b->play();
  run(0.25);
  EXPECT_TRUE(a->isPlaying());
  EXPECT_TRUE(b->isPlaying());
}

TEST_F(NullAudioTest, LengthComesFromTheHeader) {
  EXPECT_NEAR(audio.load("half.ogg", Mode::Static)->duration(), 0.5, 1e-3);
  EXPECT_NEAR(audio.load("stereo.ogg", Mode::Streamed)->duration(), 0.25, 1e-3);
}

TEST_F(NullAudioTest, NonLoopingSoundStopsAtItsEndAndRewinds) {
  auto s = audio.load("half.ogg", Mode::Streamed);
  auto& n = dynamic_cast<NullSound&>(*s);
  s->play();
  run(0.45);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(n.position(), 0.45, 1e-6);
  run(0.1);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(n.position(), 0);
}

TEST_F(NullAudioTest, LoopingSoundPlaysUntilStopped) {
  auto s = audio.load("half.ogg", Mode::Static);
  auto& n = dynamic_cast<NullSound&>(*s);
  s->setLooping(true);
  s->play();
  run(1.75);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(n.position(), 0.25, 1e-6);
  s->stop();
  run(0.1);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(n.position(), 0);
}

TEST_F(NullAudioTest, PlayOnAPlayingSoundGoesOnAndStopThenPlayStartsAgain) {
  auto s = audio.load("half.ogg", Mode::Static);
  auto& n = dynamic_cast<NullSound&>(*s);
  s->play();
  run(0.2);
  s->play();
  EXPECT_NEAR(n.position(), 0.2, 1e-6);
  s->stop();
  s->play();
  EXPECT_EQ(n.position(), 0);
  run(0.45);
  EXPECT_TRUE(s->isPlaying()); // a full 0.5 s again from the restart
  s->rewind();
  EXPECT_EQ(n.position(), 0);
  EXPECT_TRUE(s->isPlaying());
}

TEST_F(NullAudioTest, PitchMovesThePositionFaster) {
  auto s = audio.load("half.ogg", Mode::Static);
  s->setPitch(2);
  s->play();
  run(0.2);
  EXPECT_TRUE(s->isPlaying());
  run(0.1);
  EXPECT_FALSE(s->isPlaying()); // 0.3 s at double speed passes 0.5 s
}

TEST_F(NullAudioTest, MissingAndDamagedFilesGiveSilentSoundsNamingTheFile) {
  auto full = oggfixture::encodeSine({.seconds = 1.0});
  folder.write("headers-cut.ogg", std::vector<uint8_t>(full.begin(), full.begin() + 60));
  // Cut after the headers: what is left would still decode.
  folder.write("end-cut.ogg", std::vector<uint8_t>(full.begin(), full.end() - 40));
  folder.write("text.ogg", std::string("not a sound at all"));
  for (const char* name : {"missing.ogg", "headers-cut.ogg", "end-cut.ogg", "text.ogg"}) {
    SCOPED_TRACE(name);
    for (Mode mode : {Mode::Static, Mode::Streamed}) {
      auto s = audio.load(name, mode);
      ASSERT_TRUE(s);
      EXPECT_TRUE(s->isSilent());
      EXPECT_NE(s->error().find(name), std::string::npos) << s->error();
      EXPECT_EQ(s->duration(), 0);
      s->setVolume(0.5);
      s->play();
      run(0.1);
      EXPECT_FALSE(s->isPlaying());
      EXPECT_EQ(s->volume(), 0.5);
    }
  }
  EXPECT_EQ(audio.calls().back().kind, Kind::Play);
}

TEST_F(NullAudioTest, SoundOutlivingItsAudioStillAnswers) {
  auto other = std::make_unique<NullAudio>(folder.reader());
  auto s = other->load("half.ogg", Mode::Static);
  other.reset();
  s->setVolume(0.3);
  s->play();
  EXPECT_EQ(s->volume(), 0.3);
}

} // namespace

namespace {

TEST(AssetReader, LoadsThroughTheAssetTreeAndRefusesPathsOutsideIt) {
  oggfixture::TempFolder outer;
  outer.write("secret.ogg", oggfixture::encodeSine({.seconds = 0.2}));
  outer.write("assets/sounds/gem3.ogg", oggfixture::encodeSine({.seconds = 0.3}));
  const platform::AssetTree tree((outer.path() / "assets").string());
  NullAudio audio{readerFor(tree)};
  auto gem = audio.load("sounds/gem3.ogg", Mode::Static);
  EXPECT_FALSE(gem->isSilent()) << gem->error();
  EXPECT_NEAR(gem->duration(), 0.3, 1e-3);
  auto outside = audio.load("../secret.ogg", Mode::Streamed);
  EXPECT_TRUE(outside->isSilent());
}

} // namespace

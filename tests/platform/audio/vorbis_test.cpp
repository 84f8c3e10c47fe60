#include "platform/vorbis.h"
#include "support/ogg_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform::audio;

namespace {

// Rising zero crossings per second of the first channel.
double frequencyOf(const Pcm& pcm) {
  int crossings = 0;
  const size_t frames = pcm.samples.size() / pcm.channels;
  for (size_t i = 1; i < frames; ++i)
    if (pcm.samples[(i - 1) * pcm.channels] < 0 && pcm.samples[i * pcm.channels] >= 0) ++crossings;
  return crossings * static_cast<double>(pcm.rate) / frames;
}

TEST(VorbisDecoder, DecodesWholeAndStreamedAlike) {
  const oggfixture::Tone tones[] = {
      {.frequency = 440, .seconds = 0.5, .channels = 1, .rate = 44100},
      {.frequency = 220, .seconds = 0.25, .channels = 2, .rate = 22050},
      {.frequency = 1000, .seconds = 1.3, .channels = 1, .rate = 48000},
  };
  for (const auto& tone : tones) {
    SCOPED_TRACE(testing::Message() << tone.frequency << " Hz, " << tone.channels << " channels");
    auto data = std::make_shared<const std::vector<uint8_t>>(oggfixture::encodeSine(tone));
    Pcm whole;
    std::string error;
    ASSERT_TRUE(decodeWhole(data, whole, error)) << error;
    EXPECT_EQ(whole.channels, tone.channels);
    EXPECT_EQ(whole.rate, tone.rate);
    EXPECT_EQ(whole.samples.size(),
              static_cast<size_t>(std::lround(tone.seconds * tone.rate)) * tone.channels);
    EXPECT_NEAR(frequencyOf(whole), tone.frequency, tone.frequency * 0.02);

    // Streamed in odd-sized pieces, twice over with a rewind between.
    auto decoder = VorbisDecoder::open(data, error);
    ASSERT_TRUE(decoder) << error;
    for (int pass = 0; pass < 2; ++pass) {
      std::vector<int16_t> streamed;
      std::vector<int16_t> piece(777 * tone.channels);
      long n;
      while ((n = decoder->read(piece.data(), 777)) > 0)
        streamed.insert(streamed.end(), piece.begin(), piece.begin() + n * tone.channels);
      EXPECT_EQ(n, 0);
      EXPECT_EQ(streamed, whole.samples);
      ASSERT_TRUE(decoder->rewind());
    }
  }
}

} // namespace

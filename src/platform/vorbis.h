// Ogg Vorbis decoding over bytes in memory, shared by both audio back ends.
// One decoder is used by one thread at a time.
#pragma once

#include "platform/audio.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::audio {

// Interleaved 16-bit PCM.
struct Pcm {
  int channels = 0;
  int rate = 0;
  std::vector<int16_t> samples;
};

class VorbisDecoder {
public:
  // Nothing, with the fault in error, when the bytes are not a mono or
  // stereo Ogg Vorbis stream.
  static std::unique_ptr<VorbisDecoder> open(std::shared_ptr<const std::vector<uint8_t>> data,
                                             std::string& error);
  ~VorbisDecoder();
  VorbisDecoder(const VorbisDecoder&) = delete;
  VorbisDecoder& operator=(const VorbisDecoder&) = delete;

  int channels() const { return channels_; }
  int rate() const { return rate_; }
  int64_t frames() const { return frames_; }
  double seconds() const { return rate_ > 0 ? static_cast<double>(frames_) / rate_ : 0; }

  // Decodes up to maxFrames frames into out (room for maxFrames * channels
  // samples). Gives the frames decoded, 0 at the end, -1 on a damaged
  // stream (error says how).
  long read(int16_t* out, long maxFrames);
  bool rewind();
  const std::string& error() const { return error_; }

private:
  VorbisDecoder() = default;
  struct File;
  std::unique_ptr<File> file_;
  int channels_ = 0;
  int rate_ = 0;
  int64_t frames_ = 0;
  std::string error_;
};

// Decodes a whole stream; false with the fault in error.
bool decodeWhole(std::shared_ptr<const std::vector<uint8_t>> data, Pcm& out, std::string& error);
bool decodeWhole(VorbisDecoder& decoder, Pcm& out, std::string& error);

// What both back ends do with a sound file: read it through `read` and open
// a decoder on its bytes. Nothing, with "PATH: reason" in error, when the
// file cannot be read or holds no stream the decoder takes.
std::unique_ptr<VorbisDecoder> openVorbisFile(const ReadBytes& read, const std::string& path,
                                              std::string& error);

} // namespace platform::audio

// The OpenAL Soft back end: the default device and one context. Static
// sounds are decoded whole into one buffer (shared between static loads of a
// file) and loop through the source's own flag. Streamed sounds keep a small
// queue of buffers that one streaming thread refills, so music goes on while
// the main thread is blocked; they loop in the decoder, with no gap at the
// loop point.
//
// Each sound owns its source and buffers and frees them when its last
// reference drops; the device and context close only after every sound and
// the audio itself are gone.
#pragma once

#include "platform/audio.h"

#include <memory>
#include <string>

namespace platform::audio {

struct AlCore;

class OpenAlAudio : public Audio {
public:
  // Nothing when no device or context opens.
  static std::unique_ptr<OpenAlAudio> open(ReadBytes read);
  ~OpenAlAudio() override;

  std::shared_ptr<Sound> load(const std::string& path, Mode mode) override;
  void setMasterVolume(double v) override;
  double masterVolume() const override { return master_; }
  std::string backendName() const override { return "openal"; }
  std::unique_ptr<PreparedStream> prepareStream(const std::string& path) const override;
  std::shared_ptr<Sound> finishStream(std::unique_ptr<PreparedStream> prepared) override;
  // Static sounds decode whole, which is the start-up's largest cost: they
  // may do it on workers.
  StaticDecoder staticDecoder() const override;
  std::shared_ptr<Sound> finishStatic(const std::string& path,
                                      std::unique_ptr<DecodedSound> decoded) override;

  // Decoded buffers held for static sounds (one per file in use).
  size_t staticBufferCount() const;
  // Holds the streaming thread back, as a starved machine would; for tests
  // of underrun recovery.
  void holdStreaming(bool hold);
  // The worker half of a stream, without a device.
  static std::unique_ptr<PreparedStream> prepare(const ReadBytes& read, const std::string& path);

protected:
  void upkeep(double dt) override;

private:
  OpenAlAudio(ReadBytes read, std::shared_ptr<AlCore> core);
  // A static sound of the file's shared buffer, made from pcm when there is
  // none yet; decoding it first when pcm is none too.
  std::shared_ptr<Sound> makeStatic(const std::string& path, const struct Pcm* pcm, std::string error);

  ReadBytes read_;
  std::shared_ptr<AlCore> core_;
  double master_ = 1;
};

} // namespace platform::audio

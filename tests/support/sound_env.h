// A headless platform with the recording audio back end over a temporary
// asset tree of tiny Ogg files, a temporary save folder, and the global Data
// and SFX built on them; all torn down afterwards.
#pragma once

#include "data.h"
#include "platform/audio.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/null_audio.h"
#include "random.h"
#include "sfx.h"

#include <filesystem>
#include <memory>
#include <string>

class SoundEnv {
public:
  // Writes every file of table under the tree (each one second long), then
  // sets up Data and SFX. With an empty asset base the real tree is used.
  explicit SoundEnv(const SoundTable& table, std::string os = "Linux", bool realAssets = false);
  ~SoundEnv();
  SoundEnv(const SoundEnv&) = delete;
  SoundEnv& operator=(const SoundEnv&) = delete;

  platform::headless::HeadlessPlatform& platform() { return *platform_; }
  // A fresh start on another OS, over the same save folder.
  void restartOn(const std::string& os);

  std::filesystem::path root;
  std::shared_ptr<platform::audio::NullAudio> audio;
  Random random{20261227};

private:
  SoundTable table_;
  std::unique_ptr<platform::headless::HeadlessPlatform> platform_;
};

inline platform::audio::NullSound& null(const SoundRegistry::Source& s) {
  return static_cast<platform::audio::NullSound&>(*s);
}

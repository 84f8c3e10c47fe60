/*
 * Builds a folder tree under the build directory, points a headless platform at it and fills the
 * global SFX and Data from there. The destructor empties both globals before it unsets and frees
 * the platform, then deletes the folder. Because these globals are shared, only one such
 * environment can be live at a time.
 */
#include "support/sound_env.h"

#include "conf.h"
#include "platform/files.h"
#include "support/ogg_fixture.h"

#include <cstdlib>
#include <fstream>

namespace {

// Encoded on first use and then reused for each file written.
const std::vector<uint8_t>& oneSecond() {
  static const std::vector<uint8_t> bytes = oggfixture::encodeSine({440, 1.0, 1, 44100, 0.5});
  return bytes;
}

} // namespace

SoundEnv::SoundEnv(const SoundTable& table, std::string os, bool realAssets) : table_(table) {
  // mkdtemp overwrites the X's in place, so it needs a mutable buffer.
  std::string tmpl = std::string(QUORVATH_BINARY_DIR) + "/tmp-sfx-XXXXXX";
  root = ::mkdtemp(tmpl.data());
  std::filesystem::create_directories(root / "save");
  platform::AssetTree assets =
      realAssets ? platform::AssetTree(QUORVATH_SOURCE_DIR) : platform::AssetTree(root.string());
  if (!realAssets) {
    auto put = [&](const std::string& file) {
      auto path = root / (std::string(CONF.SFX_PATH) + file);
      std::filesystem::create_directories(path.parent_path());
      std::ofstream(path, std::ios::binary)
          .write(reinterpret_cast<const char*>(oneSecond().data()), std::streamsize(oneSecond().size()));
    };
    for (const auto& s : table.sounds)
      for (const auto& f : s.files)
        put(f);
    for (const auto& t : table.tracks)
      put(t.file);
  }
  platform_ = std::make_unique<platform::headless::HeadlessPlatform>(
      std::move(assets), platform::SaveFolder((root / "save").string()));
  platform_->setOsName(std::move(os));
  audio = std::make_shared<platform::audio::NullAudio>(platform::audio::readerFor(platform_->assets()));
  platform_->installAudio(audio);
  platform::set(platform_.get());
  SFX.load(*audio, random, table_);
  Data.setup();
}

// Data is replaced by a new object before setup, so nothing held in memory carries over.
void SoundEnv::restartOn(const std::string& os) {
  platform_->setOsName(os);
  SFX.load(*audio, random, table_);
  Data = SaveData();
  Data.setup();
}

SoundEnv::~SoundEnv() {
  SFX = SoundRegistry();
  Data = SaveData();
  platform::set(nullptr);
  platform_.reset();
  // The error_code overload reports a failed removal without throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}

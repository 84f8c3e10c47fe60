#include "platform/audio.h"
#include "platform/files.h"

namespace platform::audio {

ReadBytes readerFor(const AssetTree& assets) {
  return [&assets](const std::string& path) { return assets.readBytes(path); };
}

} // namespace platform::audio

// The executable reads its command line and hands control to the platform loop.
#include "platform/audio.h"
#include "platform/fault.h"
#include "platform/gl/install.h"
#include "platform/gl/sdl_platform.h"
#include "startup.h"

#include <cstdio>

int main(int argc, char** argv) {
  const CommandLine args = readCommandLine(argc, argv);
  if (args.has("--help")) {
    std::fputs(usageText().c_str(), stdout);
    return 0;
  }
  if (args.has("--version")) {
    std::fputs(versionText().c_str(), stdout);
    return 0;
  }

  platform::gl::SdlPlatform sdl;
  platform::set(&sdl);
  platform::gl::installGLGraphics(sdl);
  sdl.installAudio(platform::audio::open(platform::audio::readerFor(sdl.assets())));
  int code = 0;
  try {
    StartupServices services = defaultServices();
    if (auto stage = args.given.find("--stage"); stage != args.given.end()) services.stage = stage->second;
    QuorvathApp app(std::move(services));
    code = sdl.run(app);
  } catch (const platform::EssentialFileError& e) {
    // A broken install: no screen could be drawn, so say which file and stop.
    platform::reportFault(e.what());
    code = 1;
  }
  // Whatever holds GL or audio objects goes before the platform closes.
  releaseGameObjects();
  platform::set(nullptr);
  return code;
}

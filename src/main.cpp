// The executable only hands control to the platform loop.
#include "platform/audio.h"
#include "platform/gl/gl_graphics.h"
#include "platform/gl/sdl_platform.h"
#include "startup.h"

int main() {
  platform::gl::SdlPlatform sdl;
  platform::set(&sdl);
  platform::gl::installGLGraphics(sdl);
  sdl.installAudio(platform::audio::open(platform::audio::readerFor(sdl.assets())));
  int code = 0;
  {
    QuorvathApp app(defaultServices());
    code = sdl.run(app);
  }
  // Whatever holds GL or audio objects goes before the platform closes.
  releaseGameObjects();
  platform::set(nullptr);
  return code;
}

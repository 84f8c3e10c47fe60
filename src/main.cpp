// The executable only hands control to the platform loop.
#include "platform/gl/gl_graphics.h"
#include "platform/gl/sdl_placeholder.h"
#include "platform/gl/sdl_platform.h"

int main() {
  platform::gl::SdlPlatform sdl;
  platform::set(&sdl);
  platform::gl::installGLGraphics(sdl);
  platform::gl::PlaceholderApp app;
  const int code = sdl.run(app);
  platform::set(nullptr);
  return code;
}

// Real SDL windows with the GL back end, shared by the window tests and the
// GL benchmarks.
#pragma once

#include "platform/gl/sdl_platform.h"

#include <string>

namespace support {

// Opens a fixed-size window when the platform starts; `opened` says whether
// it did.
class WindowOpener : public platform::App {
public:
  WindowOpener(platform::Platform& p, int width, int height) : p_(p), width_(width), height_(height) {}
  void onStart() override;
  bool opened = false;

private:
  platform::Platform& p_;
  int width_, height_;
};

// One window for the whole program, set as the platform, made on first use
// and closed at exit; the size and save folder of the first call hold. Null
// without a display or when the platform does not start.
platform::gl::SdlPlatform* sharedGLWindow(int width, int height, const std::string& saveFolder);

} // namespace support

#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {
Platform* current = nullptr;
}

Platform& get() {
  if (!current) {
    std::fputs("platform used before it was set\n", stderr);
    std::abort();
  }
  return *current;
}

void set(Platform* p) { current = p; }

Platform::~Platform() { releaseBackEnds(); }

gfx::Graphics& Platform::graphics() {
  if (!graphics_) {
    std::fputs("no drawing back end installed\n", stderr);
    std::abort();
  }
  return *graphics_;
}

audio::Audio& Platform::audio() {
  if (!audio_) {
    std::fputs("no audio back end installed\n", stderr);
    std::abort();
  }
  return *audio_;
}

void Platform::makeGraphics() {
  if (!graphics_ && graphicsFactory_) graphics_ = graphicsFactory_();
}

void Platform::runBeforePresent() {
  if (beforePresent_) beforePresent_();
}

void Platform::releaseBackEnds() {
  beforePresent_ = nullptr;
  graphics_.reset();
  audio_.reset();
}

bool isSet() { return current != nullptr; }

} // namespace platform

// What the program's entry point needs of the GL back end, without GL.
#pragma once

namespace platform::gl {

class SdlPlatform;

// Makes this back end the platform's drawing: built once the window and its
// context exist, its frame closed (flushed) before each present.
void installGLGraphics(SdlPlatform& platform);

} // namespace platform::gl

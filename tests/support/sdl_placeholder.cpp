/*
 * Opens a window at start and paints two flat colours on each draw with clears alone, so it needs
 * no shader or vertex data.
 */
#include "support/sdl_placeholder.h"

#include <epoxy/gl.h>

namespace platform::gl {

void PlaceholderApp::onStart() {
  WindowConfig config;
  config.icon = "icons/icon16.png";
  platform::get().openWindow(config);
}

void PlaceholderApp::onDraw() {
  const int w = platform::get().drawableWidth();
  const int h = platform::get().drawableHeight();
  glViewport(0, 0, w, h);
  // glClear obeys the scissor box, so the test must be off for this clear to reach the whole
  // frame.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(BACKGROUND[0] / 255.f, BACKGROUND[1] / 255.f, BACKGROUND[2] / 255.f, 1.f);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_SCISSOR_TEST);
  glScissor(w / 4, h / 4, w / 2, h / 2);
  glClearColor(MIDDLE[0] / 255.f, MIDDLE[1] / 255.f, MIDDLE[2] / 255.f, 1.f);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
}

} // namespace platform::gl

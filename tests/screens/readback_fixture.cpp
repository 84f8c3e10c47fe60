/*
 * Compares two readbacks over one 16 by 16 cell and returns 0 to 256 differing samples, ignoring
 * alpha; the camera is floored to whole virtual pixels.
 */
#include "readback_fixture.h"

#include <cmath>

int changed(const platform::gfx::Pixels& a, const platform::gfx::Pixels& b, int S, BoardCam cam, int cx,
            int cy) {
  const double ox = (cx * 16 + std::floor(cam.x)) * S, oy = (cy * 16 + std::floor(cam.y)) * S;
  int differ = 0;
  for (int ty = 0; ty < 16; ++ty)
    for (int tx = 0; tx < 16; ++tx) {
      // With S = 3, a cell starting at window column 96 is first read at 97.
      const int wx = int(ox) + tx * S + S / 2, wy = int(oy) + ty * S + S / 2;
      const platform::gfx::Rgba8 p = a.at(wx, wy), q = b.at(wx, wy);
      if (p.r != q.r || p.g != q.g || p.b != q.b) ++differ;
    }
  return differ;
}

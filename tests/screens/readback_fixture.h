// A stage's cells as the window shows them.
#pragma once

#include "boards/board.h"
#include "platform/gfx.h"

// Window pixels of the cell (cx, cy) that differ between two pictures of a
// board drawn at scale S with the camera at `cam`: one read at the middle of
// each virtual pixel, so the pixel grid does not count.
int changed(const platform::gfx::Pixels& a, const platform::gfx::Pixels& b, int S, BoardCam cam, int cx,
            int cy);

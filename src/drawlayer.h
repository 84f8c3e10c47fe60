// The two passes a frame is drawn in: the map (and what lies on it) under
// the particles, the objects over them.
#pragma once

enum class DrawLayer { map, objects };

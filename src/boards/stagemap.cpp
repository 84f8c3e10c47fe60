#include "boards/stagemap.h"

#include "platform/platform.h"

// The Events layer holds the pieces' cells, drawn by the pieces themselves.
void StageMap::draw() const { pictures_.draw(platform::get().graphics(), *map_, "Events"); }

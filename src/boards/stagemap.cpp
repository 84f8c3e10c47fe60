#include "boards/stagemap.h"

#include "platform/platform.h"

void StageMap::draw() const { pictures_.draw(platform::get().graphics(), *map_); }

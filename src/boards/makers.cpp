#include "boards/makers.h"

const char* slotName(Slot s) {
  static const char* const NAMES[SLOT_COUNT] = {"hero",   "exit",    "exitDoor", "exitArrow",  "lockExit",
                                                "pickup", "npc",     "trigger",  "boss",       "monster",
                                                "jar",    "emitter", "belt",     "lever",      "gate",
                                                "hatch",  "button",  "base",     "teleporter", "wall"};
  return NAMES[size_t(s)];
}

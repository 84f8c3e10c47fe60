#include "boards/stagecontext.h"

std::string_view deathModeText(DeathMode mode) {
  switch (mode) {
  case DeathMode::acid:
    return "acid";
  case DeathMode::suicide:
    return "suicide";
  case DeathMode::falling:
    return "falling";
  case DeathMode::carrying:
    return "carrying";
  case DeathMode::eaten:
    return "eaten";
  }
  return "";
}

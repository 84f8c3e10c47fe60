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

std::string pieceTimerName(std::string_view word, PieceId piece) {
  return std::string(word) + "-" + std::to_string(piece.index);
}

#include "boards/stageoptions.h"

#include <array>

namespace {
constexpr std::array<std::string_view, 5> MOVE_TEXTS = {"up", "down", "left", "right", "change"};
}

std::string_view moveText(Move move) { return MOVE_TEXTS[size_t(move)]; }

std::optional<Move> moveFromText(std::string_view text) {
  for (size_t i = 0; i < MOVE_TEXTS.size(); ++i)
    if (MOVE_TEXTS[i] == text) return Move(i);
  return std::nullopt;
}

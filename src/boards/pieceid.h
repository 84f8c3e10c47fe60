// A piece is named by its index in the arena of the board that owns it. Ids
// are never reused, and a clone of a board keeps them, so an id held anywhere
// in a copy names the copy's own piece.
#pragma once

#include <cstdint>
#include <functional>

struct PieceId {
  static constexpr uint32_t NONE = UINT32_MAX;
  uint32_t index = NONE;

  constexpr PieceId() = default;
  constexpr explicit PieceId(uint32_t i) : index(i) {}
  constexpr bool isNone() const { return index == NONE; }
  friend constexpr bool operator==(PieceId, PieceId) = default;
  friend constexpr auto operator<=>(PieceId, PieceId) = default;
};

template <> struct std::hash<PieceId> {
  size_t operator()(PieceId id) const noexcept { return std::hash<uint32_t>()(id.index); }
};

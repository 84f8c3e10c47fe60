// The boss fight's waves: who the antagonist brings each time and where, the
// fight's level counter, and the clearing of the board between waves.
//
// The table is constant data; the stage screen reads it and passes the
// level to `make` itself, so nothing ever writes into it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

class Board;

namespace bossfight {

// What an entry conjures; the texts are the kinds `make` takes.
enum class Kind : uint8_t { vexlin, zombie, slime, fleye, jar, magichat };

constexpr std::string_view kindName(Kind k) {
  switch (k) {
  case Kind::vexlin:
    return "vexlin";
  case Kind::zombie:
    return "zombie";
  case Kind::slime:
    return "slime";
  case Kind::fleye:
    return "fleye";
  case Kind::jar:
    return "jar";
  case Kind::magichat:
    return "magichat";
  }
  return "";
}

struct Cell {
  int x = 0, y = 0;
  friend constexpr bool operator==(Cell, Cell) = default;
};

// The magic hat lands before the hero, so its entry has no cell.
struct Entry {
  Kind kind;
  std::optional<Cell> cell;
};

using Wave = std::span<const Entry>;

// 13 waves; the level runs one past them, to the last conversation's end.
constexpr int WAVES = 13;
constexpr int LAST_LEVEL = 14;

namespace table {

constexpr Entry V(int x, int y) { return {Kind::vexlin, Cell{x, y}}; }
constexpr Entry Z(int x, int y) { return {Kind::zombie, Cell{x, y}}; }
constexpr Entry S(int x, int y) { return {Kind::slime, Cell{x, y}}; }
constexpr Entry F(int x, int y) { return {Kind::fleye, Cell{x, y}}; }
constexpr Entry J(int x, int y) { return {Kind::jar, Cell{x, y}}; }

// Entry order is the order of conjuring, so of board order.
inline constexpr Entry W1[] = {V(6, 6), Z(4, 4), Z(6, 5)};
inline constexpr Entry W2[] = {V(2, 2), Z(3, 2), Z(4, 4), Z(2, 5), Z(6, 3)};
inline constexpr Entry W3[] = {V(4, 8), Z(1, 3), Z(4, 4), Z(2, 5), Z(5, 8),
                               Z(6, 2), Z(7, 4), Z(2, 8), Z(7, 8)};
inline constexpr Entry W4[] = {V(4, 5), Z(4, 4), Z(4, 6), Z(3, 5), Z(5, 5),
                               Z(3, 4), Z(5, 4), Z(3, 6), Z(5, 6)};
inline constexpr Entry W5[] = {V(4, 8), J(3, 8), J(5, 8)};
inline constexpr Entry W6[] = {V(4, 2), Z(1, 2), Z(3, 2), Z(6, 2), J(5, 2), J(4, 3), J(5, 3),
                               S(4, 4), Z(7, 4), Z(2, 5), S(3, 5), J(4, 5), S(2, 6), Z(6, 7)};
inline constexpr Entry W7[] = {V(7, 7), J(1, 2), J(7, 2), J(1, 3), J(2, 3), J(3, 3), J(5, 3),
                               J(6, 3), J(7, 3), J(2, 4), J(4, 4), J(6, 4), J(1, 5), J(3, 5),
                               J(4, 5), J(6, 5), J(7, 5), J(1, 6), J(2, 6), J(5, 6), J(6, 6),
                               J(7, 6), J(1, 7), J(3, 7), J(4, 7), J(1, 8), J(2, 8), J(5, 8)};
inline constexpr Entry W8[] = {V(2, 3), J(3, 4), J(3, 6), J(4, 5), J(4, 6), J(5, 4), J(5, 5), J(5, 6),
                               Z(2, 2), Z(1, 4), F(5, 3), F(7, 4), F(3, 5), F(6, 6), F(7, 8)};
inline constexpr Entry W9[] = {V(7, 2), Z(1, 5), Z(4, 5), Z(6, 6), Z(2, 7), Z(4, 7),
                               S(5, 2), S(5, 3), S(3, 5), J(7, 3), J(2, 3), J(6, 4),
                               J(7, 5), J(6, 7), J(7, 7), J(5, 7), J(6, 5)};
inline constexpr Entry W10[] = {V(2, 2), F(1, 2), F(3, 3), F(4, 3), F(5, 5), F(1, 6), F(3, 6),
                                F(1, 7), F(5, 7), F(6, 7), J(4, 2), J(2, 3), J(1, 4), J(5, 4),
                                J(3, 5), J(2, 6), J(6, 6), J(7, 6), J(3, 7), J(5, 8)};
inline constexpr Entry W11[] = {V(6, 2), S(1, 3), S(7, 5), S(6, 7), F(1, 2), F(6, 3),
                                F(4, 5), F(2, 6), J(5, 2), J(7, 2), J(3, 4), J(6, 4),
                                J(2, 5), J(7, 6), J(4, 7), J(5, 7), J(1, 8), J(6, 8)};
inline constexpr Entry W12[] = {V(4, 5)};
inline constexpr Entry W13[] = {{Kind::magichat, std::nullopt}};

inline constexpr std::array<Wave, WAVES> ALL = {W1, W2, W3, W4, W5, W6, W7, W8, W9, W10, W11, W12, W13};

} // namespace table

// Waves 1 to 13; any other number gives no wave. No wave is empty. Hold
// the answer in a variable before looping over it: `for (e : *wave(n))`
// would walk a span inside a temporary that is already gone.
constexpr std::optional<Wave> wave(int n) {
  if (n < 1 || n > WAVES) return std::nullopt;
  return table::ALL[size_t(n - 1)];
}

// The running fight's counter: level n means the antagonist's conversation
// number n is the one being held or awaited. A plain value, so the
// checkpoint's copy of the stage carries it.
struct Level {
  int level = 1;
  friend constexpr bool operator==(Level, Level) = default;
};

// Takes every monster, then every acid pool, then every jar off the board
// through its removal, so each removal hook runs (a monster's claim goes
// with it). No leave hook runs: whatever stands under a jar is not told.
void onNextLevel(Board& board);

} // namespace bossfight

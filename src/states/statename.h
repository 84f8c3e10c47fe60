// Every name a piece's state can carry. Pieces and screens set and test
// states by these values only; the text is what the game calls each one.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string_view>

enum class StateName : uint8_t {
  idle,
  // Movement.
  moving,
  sliding,
  jumping,
  springing,
  pushing,
  teleporting,
  expelling,
  // Held while something else acts.
  waiting,
  waitingjar,
  waitingforjar,
  waitingfornpc,
  // The hero and other pieces.
  done,
  falling,
  carried,
  lying,
  talking,
  thegameisover,
  gameover,
  abouttomove,
  // Monsters.
  attacking,
  carrying,
  eating,
  goingdown,
  goingup,
  dead,
  // Gate, trapdoor, exit door, teleporter.
  operating,
  open,
  closed,
  opening,
  closing,
  shaking,
  unlocking,
  starting,
  // The hat.
  flying,
};

constexpr int STATE_NAME_COUNT = int(StateName::flying) + 1;

// "waiting for npc" for waitingfornpc; every other text is its value's name.
std::string_view stateText(StateName n);
std::optional<StateName> stateFromText(std::string_view text);

inline std::ostream& operator<<(std::ostream& os, StateName n) { return os << stateText(n); }

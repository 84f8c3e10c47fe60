// The one key table: SDL keycodes to the game's key names and back. Names are
// SDL's own key names in lower case ("return", "left shift", "keypad 1"), so
// keypad keys never share a main key's name. A key outside the table sends
// nothing to the game (its typed text still arrives as text).
#pragma once

#include <SDL.h>

#include <optional>
#include <span>
#include <string_view>

namespace platform::gl {

struct KeyEntry {
  std::string_view name;
  SDL_Keycode code;
};

std::span<const KeyEntry> keyTable();
std::optional<std::string_view> keyName(SDL_Keycode code);
std::optional<SDL_Keycode> keyCode(std::string_view name);

} // namespace platform::gl

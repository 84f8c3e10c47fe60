#include "platform/gl/sdl_keys.h"

#include <algorithm>
#include <array>

namespace platform::gl {

namespace {

constexpr std::array<KeyEntry, 122> TABLE{{
    {"a", SDLK_a},
    {"b", SDLK_b},
    {"c", SDLK_c},
    {"d", SDLK_d},
    {"e", SDLK_e},
    {"f", SDLK_f},
    {"g", SDLK_g},
    {"h", SDLK_h},
    {"i", SDLK_i},
    {"j", SDLK_j},
    {"k", SDLK_k},
    {"l", SDLK_l},
    {"m", SDLK_m},
    {"n", SDLK_n},
    {"o", SDLK_o},
    {"p", SDLK_p},
    {"q", SDLK_q},
    {"r", SDLK_r},
    {"s", SDLK_s},
    {"t", SDLK_t},
    {"u", SDLK_u},
    {"v", SDLK_v},
    {"w", SDLK_w},
    {"x", SDLK_x},
    {"y", SDLK_y},
    {"z", SDLK_z},
    {"0", SDLK_0},
    {"1", SDLK_1},
    {"2", SDLK_2},
    {"3", SDLK_3},
    {"4", SDLK_4},
    {"5", SDLK_5},
    {"6", SDLK_6},
    {"7", SDLK_7},
    {"8", SDLK_8},
    {"9", SDLK_9},
    {"return", SDLK_RETURN},
    {"escape", SDLK_ESCAPE},
    {"backspace", SDLK_BACKSPACE},
    {"tab", SDLK_TAB},
    {"space", SDLK_SPACE},
    {"up", SDLK_UP},
    {"down", SDLK_DOWN},
    {"left", SDLK_LEFT},
    {"right", SDLK_RIGHT},
    {"=", SDLK_EQUALS},
    {"-", SDLK_MINUS},
    {"f1", SDLK_F1},
    {"f2", SDLK_F2},
    {"f3", SDLK_F3},
    {"f4", SDLK_F4},
    {"f5", SDLK_F5},
    {"f6", SDLK_F6},
    {"f7", SDLK_F7},
    {"f8", SDLK_F8},
    {"f9", SDLK_F9},
    {"f10", SDLK_F10},
    {"f11", SDLK_F11},
    {"f12", SDLK_F12},
    // Punctuation as its character; other layouts send the shifted ones.
    {"'", SDLK_QUOTE},
    {",", SDLK_COMMA},
    {".", SDLK_PERIOD},
    {"/", SDLK_SLASH},
    {";", SDLK_SEMICOLON},
    {"[", SDLK_LEFTBRACKET},
    {"\\", SDLK_BACKSLASH},
    {"]", SDLK_RIGHTBRACKET},
    {"`", SDLK_BACKQUOTE},
    {"!", SDLK_EXCLAIM},
    {"\"", SDLK_QUOTEDBL},
    {"#", SDLK_HASH},
    {"$", SDLK_DOLLAR},
    {"%", SDLK_PERCENT},
    {"&", SDLK_AMPERSAND},
    {"(", SDLK_LEFTPAREN},
    {")", SDLK_RIGHTPAREN},
    {"*", SDLK_ASTERISK},
    {"+", SDLK_PLUS},
    {":", SDLK_COLON},
    {"<", SDLK_LESS},
    {">", SDLK_GREATER},
    {"?", SDLK_QUESTION},
    {"@", SDLK_AT},
    {"^", SDLK_CARET},
    {"_", SDLK_UNDERSCORE},
    // Editing and lock keys.
    {"insert", SDLK_INSERT},
    {"delete", SDLK_DELETE},
    {"home", SDLK_HOME},
    {"end", SDLK_END},
    {"pageup", SDLK_PAGEUP},
    {"pagedown", SDLK_PAGEDOWN},
    {"capslock", SDLK_CAPSLOCK},
    {"numlock", SDLK_NUMLOCKCLEAR},
    {"scrolllock", SDLK_SCROLLLOCK},
    {"printscreen", SDLK_PRINTSCREEN},
    {"pause", SDLK_PAUSE},
    {"application", SDLK_APPLICATION},
    // Modifiers.
    {"left shift", SDLK_LSHIFT},
    {"right shift", SDLK_RSHIFT},
    {"left ctrl", SDLK_LCTRL},
    {"right ctrl", SDLK_RCTRL},
    {"left alt", SDLK_LALT},
    {"right alt", SDLK_RALT},
    {"left gui", SDLK_LGUI},
    {"right gui", SDLK_RGUI},
    // The keypad has names of its own.
    {"keypad 0", SDLK_KP_0},
    {"keypad 1", SDLK_KP_1},
    {"keypad 2", SDLK_KP_2},
    {"keypad 3", SDLK_KP_3},
    {"keypad 4", SDLK_KP_4},
    {"keypad 5", SDLK_KP_5},
    {"keypad 6", SDLK_KP_6},
    {"keypad 7", SDLK_KP_7},
    {"keypad 8", SDLK_KP_8},
    {"keypad 9", SDLK_KP_9},
    {"keypad .", SDLK_KP_PERIOD},
    {"keypad /", SDLK_KP_DIVIDE},
    {"keypad *", SDLK_KP_MULTIPLY},
    {"keypad -", SDLK_KP_MINUS},
    {"keypad +", SDLK_KP_PLUS},
    {"keypad enter", SDLK_KP_ENTER},
    {"keypad =", SDLK_KP_EQUALS},
}};

} // namespace

std::span<const KeyEntry> keyTable() { return TABLE; }

std::optional<std::string_view> keyName(SDL_Keycode code) {
  auto it = std::find_if(TABLE.begin(), TABLE.end(), [code](const KeyEntry& e) { return e.code == code; });
  if (it == TABLE.end()) return std::nullopt;
  return it->name;
}

std::optional<SDL_Keycode> keyCode(std::string_view name) {
  auto it = std::find_if(TABLE.begin(), TABLE.end(), [name](const KeyEntry& e) { return e.name == name; });
  if (it == TABLE.end()) return std::nullopt;
  return it->code;
}

} // namespace platform::gl

// UTF-8 iteration and counting. A malformed byte (a stray continuation, a
// bad lead, an overlong form, a surrogate, a truncated sequence) is one
// character of its own, and nothing reads past the end of the text.
#pragma once

#include <cstddef>
#include <string_view>

namespace util {

struct Utf8Char {
  char32_t code = 0; // U+FFFD when not valid
  size_t size = 1;   // bytes taken, at least 1
  bool valid = true;
};

// The character starting at byte pos (pos < text.size()).
Utf8Char utf8Decode(std::string_view text, size_t pos);

// Number of characters.
size_t utf8Length(std::string_view text);

// The count characters from character first (from 0), as the bytes that hold
// them; characters past the end are dropped.
std::string_view utf8Sub(std::string_view text, size_t first, size_t count);

// Calls f(Utf8Char, byte position) for each character in order.
template <typename F> void utf8ForEach(std::string_view text, F&& f) {
  for (size_t pos = 0; pos < text.size();) {
    Utf8Char c = utf8Decode(text, pos);
    f(c, pos);
    pos += c.size;
  }
}

} // namespace util

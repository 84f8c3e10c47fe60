#include "util_utf8.h"

namespace util {

Utf8Char utf8Decode(std::string_view text, size_t pos) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  if (lead < 0x80) return {lead, 1, true};
  const Utf8Char bad{0xFFFD, 1, false};
  size_t size;
  char32_t code;
  char32_t minimum;
  if ((lead & 0xE0) == 0xC0) {
    size = 2, code = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    size = 3, code = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    size = 4, code = lead & 0x07, minimum = 0x10000;
  } else {
    return bad;
  }
  if (text.size() - pos < size) return bad;
  for (size_t i = 1; i < size; ++i) {
    const unsigned char c = byte(pos + i);
    if ((c & 0xC0) != 0x80) return bad;
    code = (code << 6) | (c & 0x3F);
  }
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return bad;
  return {code, size, true};
}

size_t utf8Length(std::string_view text) {
  size_t n = 0;
  utf8ForEach(text, [&](const Utf8Char&, size_t) { ++n; });
  return n;
}

std::string_view utf8Sub(std::string_view text, size_t first, size_t count) {
  size_t pos = 0, index = 0;
  while (pos < text.size() && index < first) {
    pos += utf8Decode(text, pos).size;
    ++index;
  }
  const size_t start = pos;
  for (size_t taken = 0; pos < text.size() && taken < count; ++taken)
    pos += utf8Decode(text, pos).size;
  return text.substr(start, pos - start);
}

} // namespace util

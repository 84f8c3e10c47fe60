// The BDF reader: the subset our font generator writes (glyph metrics,
// bitmaps, FONT_ASCENT, FONT_DESCENT, DEFAULT_CHAR).
#include "platform/gfx.h"

#include <charconv>
#include <optional>

namespace platform::gfx {

namespace {

std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
      ++i;
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t')
      ++j;
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

std::optional<int> number(std::string_view w) {
  int v = 0;
  auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
  if (ec != std::errc() || p != w.data() + w.size()) return std::nullopt;
  return v;
}

// A pixel font's glyph fits in this square; every size the file declares is
// checked against it before anything is allocated by it.
constexpr int MAX_GLYPH_SIDE = 64;
constexpr int MAX_CODE = 0x10FFFF;

bool inRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

} // namespace

Result<BitmapFont> parseBDF(std::string_view text, const std::string& name) {
  BitmapFont font;
  font.name = name;
  int lineNo = 0;
  const auto fail = [&](const std::string& message) {
    return Result<BitmapFont>{nullptr, name + ":" + std::to_string(lineNo) + ": " + message};
  };
  std::optional<int> ascent, descent, defaultChar;
  bool started = false, ended = false, inChar = false, inBitmap = false;
  int bitmapRow = 0;
  int encoding = -1;
  bool haveBBX = false;
  Glyph glyph;

  size_t pos = 0;
  while (pos <= text.size() && !ended) {
    size_t eol = text.find('\n', pos);
    if (eol == std::string_view::npos) eol = text.size();
    std::string_view line = text.substr(pos, eol - pos);
    pos = eol + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const auto w = words(line);
    if (w.empty()) {
      if (eol == text.size()) break;
      continue;
    }
    const std::string_view key = w[0];
    if (!started) {
      if (key != "STARTFONT") return fail("expected STARTFONT");
      started = true;
      continue;
    }
    if (inBitmap) {
      if (key == "STARTCHAR" || key == "ENDFONT")
        return fail(std::string(key) + " before the glyph's ENDCHAR");
      if (key == "ENDCHAR") {
        if (bitmapRow < glyph.height) {
          return fail("bitmap has " + std::to_string(bitmapRow) + " rows, BBX says " +
                      std::to_string(glyph.height));
        }
      } else {
        if (bitmapRow >= glyph.height) return fail("more bitmap rows than BBX says");
        const size_t digits = size_t((glyph.width + 7) / 8) * 2;
        if (key.size() < digits) {
          return fail("bitmap row has " + std::to_string(key.size()) + " hex digits, needs " +
                      std::to_string(digits));
        }
        for (int x = 0; x < glyph.width; ++x) {
          const int d = hexDigit(key[size_t(x / 4)]);
          if (d < 0) return fail("bad hex digit in bitmap row");
          glyph.bits[size_t(bitmapRow) * size_t(glyph.width) + size_t(x)] = (d >> (3 - x % 4)) & 1;
        }
        for (size_t i = size_t(glyph.width + 3) / 4; i < key.size(); ++i) {
          if (hexDigit(key[i]) < 0) return fail("bad hex digit in bitmap row");
        }
        ++bitmapRow;
        continue;
      }
    }
    if (key == "STARTCHAR") {
      if (inChar) return fail("STARTCHAR before the previous glyph's ENDCHAR");
      inChar = true;
      glyph = Glyph{};
      glyph.line = lineNo;
      encoding = -1;
      haveBBX = false;
    } else if (key == "ENDFONT") {
      if (inChar) return fail("ENDFONT before the glyph's ENDCHAR");
      ended = true;
    } else if (inChar) {
      if (key == "ENCODING") {
        auto v = w.size() > 1 ? number(w[1]) : std::nullopt;
        if (!v) return fail("bad ENCODING");
        if (*v > MAX_CODE) return fail("ENCODING " + std::to_string(*v) + " is beyond Unicode");
        encoding = *v;
      } else if (key == "DWIDTH") {
        auto v = w.size() > 1 ? number(w[1]) : std::nullopt;
        if (!v) return fail("bad DWIDTH");
        if (!inRange(*v, 0, MAX_GLYPH_SIDE))
          return fail("DWIDTH " + std::to_string(*v) + " out of range (0 to " +
                      std::to_string(MAX_GLYPH_SIDE) + ")");
        glyph.advance = *v;
      } else if (key == "BBX") {
        std::optional<int> v[4];
        for (int i = 0; i < 4; ++i)
          v[i] = w.size() > size_t(i + 1) ? number(w[size_t(i + 1)]) : std::nullopt;
        if (!v[0] || !v[1] || !v[2] || !v[3]) return fail("bad BBX");
        if (!inRange(*v[0], 0, MAX_GLYPH_SIDE) || !inRange(*v[1], 0, MAX_GLYPH_SIDE) ||
            !inRange(*v[2], -MAX_GLYPH_SIDE, MAX_GLYPH_SIDE) ||
            !inRange(*v[3], -MAX_GLYPH_SIDE, MAX_GLYPH_SIDE))
          return fail("BBX out of range (a glyph fits in " + std::to_string(MAX_GLYPH_SIDE) + " x " +
                      std::to_string(MAX_GLYPH_SIDE) + ", offsets within as much)");
        glyph.width = *v[0], glyph.height = *v[1], glyph.offsetX = *v[2], glyph.offsetY = *v[3];
        haveBBX = true;
      } else if (key == "BITMAP") {
        if (!haveBBX) return fail("BITMAP before BBX");
        glyph.bits.assign(size_t(glyph.width) * size_t(glyph.height), 0);
        inBitmap = true;
        bitmapRow = 0;
      } else if (key == "ENDCHAR") {
        if (!inBitmap && haveBBX && glyph.height > 0) return fail("ENDCHAR without BITMAP");
        if (glyph.bits.empty()) glyph.bits.assign(size_t(glyph.width) * size_t(glyph.height), 0);
        inChar = false;
        inBitmap = false;
        if (encoding >= 0) {
          glyph.code = char32_t(encoding);
          font.glyphs[glyph.code] = std::move(glyph);
        }
      }
    } else if (key == "FONT_ASCENT" || key == "FONT_DESCENT" || key == "DEFAULT_CHAR") {
      auto v = w.size() > 1 ? number(w[1]) : std::nullopt;
      if (!v) return fail("bad " + std::string(key));
      if (key != "DEFAULT_CHAR" && !inRange(*v, 0, MAX_GLYPH_SIDE))
        return fail(std::string(key) + " " + std::to_string(*v) + " out of range (0 to " +
                    std::to_string(MAX_GLYPH_SIDE) + ")");
      (key == "FONT_ASCENT" ? ascent : key == "FONT_DESCENT" ? descent : defaultChar) = *v;
    }
    if (eol == text.size()) break;
  }
  if (!started) return fail("expected STARTFONT");
  if (inChar) return fail("file ends before the glyph's ENDCHAR");
  if (!ended) return fail("file ends without ENDFONT");
  if (!ascent || !descent) return fail("FONT_ASCENT or FONT_DESCENT missing");
  if (!defaultChar) return fail("DEFAULT_CHAR missing");
  if (!font.glyphs.count(char32_t(*defaultChar))) return fail("DEFAULT_CHAR names no glyph");
  font.ascent = *ascent;
  font.descent = *descent;
  font.defaultChar = char32_t(*defaultChar);
  return {std::make_shared<BitmapFont>(std::move(font)), ""};
}

} // namespace platform::gfx

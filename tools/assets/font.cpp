// Pixel font: glyph art to one BDF file.
//
// The game's bitmap font renderer reads only this subset of BDF 2.1, so the
// generator writes exactly it, in this order:
//   STARTFONT 2.1
//   FONT <XLFD name>
//   SIZE 16 75 75
//   FONTBOUNDINGBOX w h xoff yoff        (union of every glyph's box)
//   STARTPROPERTIES 6
//     PIXEL_SIZE 16, FONT_ASCENT a, FONT_DESCENT d, DEFAULT_CHAR code,
//     CHARSET_REGISTRY "ISO10646", CHARSET_ENCODING "1"
//   ENDPROPERTIES
//   CHARS n
//   per glyph, sorted by code point:
//     STARTCHAR name, ENCODING <Unicode code point>, SWIDTH s 0, DWIDTH advance 0,
//     BBX w h xoff yoff, BITMAP, h rows of hex (each row padded to whole bytes,
//     most significant bit leftmost), ENDCHAR
//   ENDFONT
// Line height is FONT_ASCENT + FONT_DESCENT; y offsets count up from the
// baseline. Newline and carriage return have no glyph: the renderer treats them.
//
// Source:
//   font
//   output assets/fonts/quorvath.bdf
//   name Quorvath
//   size 16
//   ascent 10
//   descent 2
//   default U+FFFD
//   require U+0020-U+007E áé «»       (ranges, code points or literal letters)
//   glyph A [y=N] [advance=N]           (rows of '#' ink and '.' follow; the
//   .##.                                 bottom row sits at height y, 0 = on
//   #..#                                 the baseline; advance defaults to
//   ...                                  width + 1)
//   mark acute                          (a mark drawn once, rows follow)
//   compose á a acute y=6 [dx=N]        (base plus the mark, its bottom row at
//                                        height y, centred over the base's ink)
#include "generators.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

namespace assetgen {

namespace {

struct Bitmap {
  int w = 0, h = 0, xoff = 0, yoff = 0;
  std::vector<std::vector<bool>> rows; // top row first
  bool ink(int x, int y) const {       // glyph space: y counts up from the baseline
    int col = x - xoff, row = (yoff + h - 1) - y;
    return col >= 0 && row >= 0 && col < w && row < h && rows[row][col];
  }
};

struct Glyph {
  Bitmap bitmap;
  int advance = 0;
  int line = 0;
};

// A code point from "U+00E1" or one UTF-8 letter; -1 when it is neither.
long codePoint(const std::string& word) {
  if (word.size() > 2 && (word[0] == 'U' || word[0] == 'u') && word[1] == '+') {
    char* end = nullptr;
    long v = std::strtol(word.c_str() + 2, &end, 16);
    return (*end == 0 && v >= 0 && v <= 0x10FFFF) ? v : -1;
  }
  std::vector<long> cps;
  size_t i = 0;
  while (i < word.size()) {
    unsigned char c = word[i];
    int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > word.size()) return -1;
    long v = n == 1 ? c : c & (0x7F >> n);
    for (int k = 1; k < n; ++k) {
      unsigned char cc = word[i + k];
      if ((cc >> 6) != 2) return -1;
      v = (v << 6) | (cc & 0x3F);
    }
    cps.push_back(v);
    i += n;
  }
  return cps.size() == 1 ? cps[0] : -1;
}

std::vector<long> letters(const std::string& word) {
  std::vector<long> out;
  size_t i = 0;
  while (i < word.size()) {
    unsigned char c = word[i];
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
    long cp = codePoint(word.substr(i, n));
    if (cp < 0) return {};
    out.push_back(cp);
    i += n;
  }
  return out;
}

std::string hexCode(long cp) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04lX", cp);
  return buf;
}

Bitmap readRows(Reader& in, int directiveLine, int bottom) {
  auto rows = in.block();
  Bitmap b;
  b.yoff = bottom;
  b.h = int(rows.size());
  for (const auto& row : rows) {
    if (b.w == 0) b.w = int(row.text.size());
    if (int(row.text.size()) != b.w)
      in.fail(row.number, "short line: every row of a glyph has the same width");
    std::vector<bool> bits;
    for (size_t x = 0; x < row.text.size(); ++x) {
      char c = row.text[x];
      if (c != '#' && c != '.')
        in.fail(row.number, std::string("unknown character '") + c + "' (glyphs use '#' and '.')");
      bits.push_back(c == '#');
    }
    b.rows.push_back(bits);
  }
  (void)directiveLine;
  return b;
}

// "key=value" options after a glyph's name.
std::map<std::string, int> options(Reader& in, const std::vector<std::string>& words, size_t from) {
  std::map<std::string, int> out;
  for (size_t i = from; i < words.size(); ++i) {
    auto eq = words[i].find('=');
    if (eq == std::string::npos) in.fail("unknown option '" + words[i] + "' (y=N, dx=N, advance=N)");
    std::string key = words[i].substr(0, eq);
    if (key != "y" && key != "dx" && key != "advance") in.fail("unknown option '" + key + "'");
    out[key] = in.integer(words[i].substr(eq + 1), -64, 64);
  }
  return out;
}

} // namespace

Outputs generateFont(const Source& source) {
  Reader in(source);
  in.next(); // "font"
  std::string output, name = "Quorvath";
  int outputLine = 0, size = 0, ascent = -1, descent = -1;
  long defaultChar = -1;
  int defaultLine = 0;
  std::vector<std::pair<long, int>> required; // code point, line
  std::map<long, Glyph> glyphs;
  std::map<std::string, Bitmap> marks;

  while (auto words = in.next()) {
    const auto& w = *words;
    const std::string& key = w[0];
    if (key == "output") {
      output = in.outputPath(w);
      outputLine = in.line();
    } else if (key == "name") {
      in.expectWords(w, 2, 2);
      name = w[1];
    } else if (key == "size" || key == "ascent" || key == "descent") {
      in.expectWords(w, 2, 2);
      int v = in.integer(w[1], key == "size" ? 1 : 0, 256);
      (key == "size" ? size : key == "ascent" ? ascent : descent) = v;
    } else if (key == "default") {
      in.expectWords(w, 2, 2);
      defaultChar = codePoint(w[1]);
      if (defaultChar < 0) in.fail("'" + w[1] + "' is not a character");
      defaultLine = in.line();
    } else if (key == "require") {
      for (size_t i = 1; i < w.size(); ++i) {
        auto dash = w[i].find('-', 2);
        if (w[i].rfind("U+", 0) == 0 && dash != std::string::npos) {
          long a = codePoint(w[i].substr(0, dash)), b = codePoint(w[i].substr(dash + 1));
          if (a < 0 || b < a) in.fail("'" + w[i] + "' is not a range like U+0020-U+007E");
          for (long c = a; c <= b; ++c)
            required.push_back({c, in.line()});
        } else if (long cp = codePoint(w[i]); cp >= 0 && w[i].rfind("U+", 0) == 0) {
          required.push_back({cp, in.line()});
        } else {
          auto list = letters(w[i]);
          if (list.empty()) in.fail("'" + w[i] + "' is not text");
          for (long c : list)
            required.push_back({c, in.line()});
        }
      }
    } else if (key == "glyph") {
      if (w.size() < 2) in.fail("glyph needs its character");
      long cp = codePoint(w[1]);
      if (cp < 0) in.fail("'" + w[1] + "' is not one character or U+XXXX");
      if (glyphs.count(cp)) in.fail("glyph " + hexCode(cp) + " given twice");
      if (cp == '\n' || cp == '\r') in.fail("newline and carriage return have no glyph");
      auto opt = options(in, w, 2);
      int line = in.line();
      Glyph g;
      g.line = line;
      g.bitmap = readRows(in, line, opt.count("y") ? opt["y"] : 0);
      g.advance = opt.count("advance") ? opt["advance"] : g.bitmap.w + 1;
      glyphs[cp] = g;
    } else if (key == "mark") {
      in.expectWords(w, 2, 2);
      if (marks.count(w[1])) in.fail("mark '" + w[1] + "' given twice");
      Bitmap b = readRows(in, in.line(), 0);
      if (b.h == 0) in.fail("mark '" + w[1] + "' has no rows");
      marks[w[1]] = b;
    } else if (key == "compose") {
      if (w.size() < 4) in.fail("compose CHAR BASE MARK [y=N] [dx=N]");
      long cp = codePoint(w[1]), base = codePoint(w[2]);
      if (cp < 0 || base < 0) in.fail("compose needs two characters");
      if (glyphs.count(cp)) in.fail("glyph " + hexCode(cp) + " given twice");
      if (!glyphs.count(base)) in.fail("base " + w[2] + " has no glyph yet");
      if (!marks.count(w[3])) in.fail("no mark named '" + w[3] + "'");
      auto opt = options(in, w, 4);
      const Bitmap& b = glyphs[base].bitmap;
      const Bitmap& m = marks[w[3]];
      int inkLeft = 1 << 20, inkRight = -(1 << 20);
      for (int y = b.yoff; y < b.yoff + b.h; ++y)
        for (int x = b.xoff; x < b.xoff + b.w; ++x)
          if (b.ink(x, y)) inkLeft = std::min(inkLeft, x), inkRight = std::max(inkRight, x);
      if (inkLeft > inkRight) inkLeft = inkRight = 0;
      int mx = inkLeft + (inkRight - inkLeft + 1 - m.w) / 2 + (opt.count("dx") ? opt["dx"] : 0);
      int my = opt.count("y") ? opt["y"] : b.yoff + b.h + 1;
      Bitmap c;
      c.xoff = std::min(b.xoff, mx);
      c.yoff = std::min(b.yoff, my);
      c.w = std::max(b.xoff + b.w, mx + m.w) - c.xoff;
      c.h = std::max(b.yoff + b.h, my + m.h) - c.yoff;
      Bitmap placed = m;
      placed.xoff = mx;
      placed.yoff = my;
      for (int row = 0; row < c.h; ++row) {
        std::vector<bool> bits;
        int y = c.yoff + c.h - 1 - row;
        for (int col = 0; col < c.w; ++col)
          bits.push_back(b.ink(c.xoff + col, y) || placed.ink(c.xoff + col, y));
        c.rows.push_back(bits);
      }
      Glyph g;
      g.line = in.line();
      g.bitmap = c;
      g.advance = opt.count("advance") ? opt["advance"] : glyphs[base].advance;
      glyphs[cp] = g;
    } else {
      in.fail("unknown directive '" + key + "'");
    }
  }
  if (output.empty()) in.fail("no 'output'");
  if (size <= 0 || ascent < 0 || descent < 0) in.fail("size, ascent and descent are required");
  if (defaultChar < 0) in.fail("no 'default' character");
  if (!glyphs.count(defaultChar))
    in.fail(defaultLine, "the default character " + hexCode(defaultChar) + " has no glyph");
  for (auto [cp, line] : required)
    if (!glyphs.count(cp)) in.fail(line, "required character " + hexCode(cp) + " has no glyph");
  for (const auto& [cp, g] : glyphs) {
    const Bitmap& b = g.bitmap;
    if (b.h > 0 && b.yoff + b.h > ascent) in.fail(g.line, hexCode(cp) + " reaches above the ascent");
    if (b.h > 0 && b.yoff < -descent) in.fail(g.line, hexCode(cp) + " reaches below the descent");
  }

  int bx0 = 0, by0 = -descent, bx1 = 0, by1 = ascent;
  long advances = 0;
  for (const auto& [cp, g] : glyphs) {
    const Bitmap& b = g.bitmap;
    advances += g.advance;
    if (b.w == 0 || b.h == 0) continue;
    bx0 = std::min(bx0, b.xoff), by0 = std::min(by0, b.yoff);
    bx1 = std::max(bx1, b.xoff + b.w), by1 = std::max(by1, b.yoff + b.h);
  }
  long average = (advances * 10 + long(glyphs.size()) / 2) / long(glyphs.size());

  std::string out;
  auto line = [&](const std::string& s) { out += s + "\n"; };
  line("STARTFONT 2.1");
  line("FONT -" + name + "-" + name + "-Medium-R-Normal--" + std::to_string(size) + "-" +
       std::to_string(size * 10) + "-75-75-P-" + std::to_string(average) + "-ISO10646-1");
  line("SIZE " + std::to_string(size) + " 75 75");
  line("FONTBOUNDINGBOX " + std::to_string(bx1 - bx0) + " " + std::to_string(by1 - by0) + " " +
       std::to_string(bx0) + " " + std::to_string(by0));
  line("STARTPROPERTIES 6");
  line("PIXEL_SIZE " + std::to_string(size));
  line("FONT_ASCENT " + std::to_string(ascent));
  line("FONT_DESCENT " + std::to_string(descent));
  line("DEFAULT_CHAR " + std::to_string(defaultChar));
  line("CHARSET_REGISTRY \"ISO10646\"");
  line("CHARSET_ENCODING \"1\"");
  line("ENDPROPERTIES");
  line("CHARS " + std::to_string(glyphs.size()));
  for (const auto& [cp, g] : glyphs) {
    const Bitmap& b = g.bitmap;
    char name[16];
    std::snprintf(name, sizeof name, "uni%04lX", cp);
    line(std::string("STARTCHAR ") + name);
    line("ENCODING " + std::to_string(cp));
    // Scalable width in 1/1000 of the point size: 16 pt at 75 dpi.
    line("SWIDTH " + std::to_string((g.advance * 72000L + size * 75L / 2) / (size * 75L)) + " 0");
    line("DWIDTH " + std::to_string(g.advance) + " 0");
    line("BBX " + std::to_string(b.w) + " " + std::to_string(b.h) + " " + std::to_string(b.xoff) + " " +
         std::to_string(b.yoff));
    line("BITMAP");
    for (const auto& row : b.rows) {
      std::string hex;
      for (int x = 0; x < b.w; x += 8) {
        int byte = 0;
        for (int k = 0; k < 8; ++k)
          byte = (byte << 1) | (x + k < b.w && row[x + k] ? 1 : 0);
        char buf[4];
        std::snprintf(buf, sizeof buf, "%02X", byte);
        hex += buf;
      }
      line(hex);
    }
    line("ENDCHAR");
  }
  line("ENDFONT");
  return {{output, outputLine, std::vector<uint8_t>(out.begin(), out.end()), Output::Role::File, {}}};
}

} // namespace assetgen

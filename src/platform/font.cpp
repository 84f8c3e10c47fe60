// Text measuring, wrapping and layout, shared by both back ends.
#include "platform/atlas.h"
#include "platform/gfx.h"
#include "util_utf8.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

namespace platform::gfx {

namespace {

constexpr int ATLAS_WIDTH = 256;
// The atlas grows wider for a wider glyph and taller for more glyphs, up to
// a side every GL driver we meet can hold.
constexpr int MAX_ATLAS_SIDE = 8192;

struct Packing {
  int width = ATLAS_WIDTH, height = 0;
  const Glyph* misfit = nullptr; // the first glyph that does not fit
};

// Shelf packing with a transparent texel between glyphs, so a glyph never
// samples its neighbour. A glyph that does not fit gets no place (atlasX -1).
Packing pack(std::map<char32_t, Glyph>& glyphs) {
  Packing p;
  for (const auto& [code, g] : glyphs)
    if (g.width + 2 <= MAX_ATLAS_SIDE) p.width = std::max(p.width, g.width + 2);
  int x = 1, y = 1, shelf = 0;
  for (auto& [code, g] : glyphs) {
    g.atlasX = g.atlasY = 0;
    if (g.width <= 0 || g.height <= 0) continue;
    if (x + g.width + 1 > p.width) x = 1, y += shelf + 1, shelf = 0;
    if (g.width + 2 > p.width || int64_t(y) + g.height + 1 > MAX_ATLAS_SIDE) {
      if (!p.misfit) p.misfit = &g;
      g.atlasX = -1;
      continue;
    }
    g.atlasX = x, g.atlasY = y;
    x += g.width + 1;
    shelf = std::max(shelf, g.height);
  }
  p.height = y + shelf + 1;
  return p;
}

bool isBreak(char32_t c) { return c == U'\n' || c == U'\r'; }

struct Char {
  size_t pos, size;
  float advance;
  bool space;
};

} // namespace

Font::Font(BitmapFont font, int magnification, float lineFactor)
    : font_(std::move(font)), magnification_(std::max(1, magnification)), lineFactor_(lineFactor) {
  const Packing p = pack(font_.glyphs);
  std::vector<Rgba8> pixels(size_t(p.width) * size_t(p.height), Rgba8{255, 255, 255, 0});
  for (auto& [code, g] : font_.glyphs) {
    if (g.atlasX < 0) {
      // No room: it draws as nothing rather than as a neighbour's texels.
      g.width = g.height = 0;
      g.atlasX = 0;
      continue;
    }
    for (int gy = 0; gy < g.height; ++gy) {
      for (int gx = 0; gx < g.width; ++gx) {
        if (g.bits[size_t(gy) * size_t(g.width) + size_t(gx)])
          pixels[size_t(g.atlasY + gy) * size_t(p.width) + size_t(g.atlasX + gx)].a = 255;
      }
    }
  }
  atlas_ = Image::fromPixels(p.width, p.height, std::move(pixels), Wrap::Clamp, font_.name + " atlas");
  // Text then batches with the sprites around it.
  packIntoAtlas(*atlas_);
  default_ = &font_.glyphs.at(font_.defaultChar);
}

Result<const Font> Font::fromBDF(std::string_view text, const std::string& name, int magnification,
                                 float lineFactor) {
  auto parsed = parseBDF(text, name);
  if (!parsed.ok()) return {nullptr, parsed.error};
  if (const Glyph* misfit = pack(parsed.value->glyphs).misfit)
    return {nullptr, name + ":" + std::to_string(misfit->line) + ": glyph " + std::to_string(misfit->code) +
                         " does not fit in the font's atlas (" + std::to_string(MAX_ATLAS_SIDE) +
                         " pixels high)"};
  return {std::make_shared<const Font>(std::move(*parsed.value), magnification, lineFactor), ""};
}

float Font::height() const { return float((font_.ascent + font_.descent) * magnification_); }

float Font::lineSpacing() const {
  return std::floor(float(font_.ascent + font_.descent) * lineFactor_) * float(magnification_);
}

const Glyph& Font::glyphFor(char32_t code, bool valid) const {
  if (!valid) return *default_;
  auto it = font_.glyphs.find(code);
  return it == font_.glyphs.end() ? *default_ : it->second;
}

float Font::advance(char32_t code) const {
  if (isBreak(code)) return 0;
  return float(glyphFor(code).advance * magnification_);
}

float Font::width(std::string_view text) const {
  float widest = 0, w = 0;
  util::utf8ForEach(text, [&](const util::Utf8Char& c, size_t) {
    if (c.valid && c.code == U'\n') {
      widest = std::max(widest, w);
      w = 0;
    } else if (!(c.valid && c.code == U'\r')) {
      w += float(glyphFor(c.code, c.valid).advance * magnification_);
    }
  });
  return std::max(widest, w);
}

WrappedText Font::wrap(std::string_view text, float limit) const {
  WrappedText out;
  std::vector<Char> chars;
  // The text of chars[a, b) with trailing spaces left out, and its width.
  const auto emitLine = [&](std::string_view para, size_t a, size_t b) {
    while (b > a && chars[b - 1].space)
      --b;
    float w = 0;
    for (size_t i = a; i < b; ++i)
      w += chars[i].advance;
    out.width = std::max(out.width, w);
    out.lines.emplace_back(
        b > a ? para.substr(chars[a].pos, chars[b - 1].pos + chars[b - 1].size - chars[a].pos)
              : std::string_view());
  };
  size_t start = 0;
  while (true) {
    size_t nl = text.find('\n', start);
    const std::string_view para = text.substr(start, nl == std::string_view::npos ? text.npos : nl - start);
    chars.clear();
    util::utf8ForEach(para, [&](const util::Utf8Char& c, size_t pos) {
      const bool cr = c.valid && c.code == U'\r';
      chars.push_back({pos, c.size, cr ? 0.f : float(glyphFor(c.code, c.valid).advance * magnification_),
                       c.valid && c.code == U' '});
    });
    size_t lineStart = 0, i = 0;
    float w = 0; // advances of chars[lineStart, i)
    std::optional<size_t> lastSpace;
    while (i < chars.size()) {
      const Char& c = chars[i];
      if (c.space) {
        lastSpace = i;
        w += c.advance;
        ++i;
        continue;
      }
      if (w + c.advance > limit && i > lineStart) {
        if (lastSpace) {
          emitLine(para, lineStart, *lastSpace);
          lineStart = *lastSpace + 1;
        } else {
          emitLine(para, lineStart, i);
          lineStart = i;
        }
        w = 0;
        lastSpace.reset();
        for (size_t k = lineStart; k < i; ++k) {
          w += chars[k].advance;
          if (chars[k].space) lastSpace = k;
        }
        continue;
      }
      w += c.advance;
      ++i;
    }
    emitLine(para, lineStart, chars.size());
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return out;
}

void Font::layoutLine(std::string_view line, float x, float y, std::vector<GlyphPlacement>& out) const {
  const float m = float(magnification_);
  util::utf8ForEach(line, [&](const util::Utf8Char& c, size_t) {
    if (c.valid && isBreak(c.code)) return;
    const Glyph& g = glyphFor(c.code, c.valid);
    out.push_back({g.code, x + float(g.offsetX) * m, y + float(font_.ascent - g.offsetY - g.height) * m,
                   float(g.width) * m, float(g.height) * m, &g});
    x += float(g.advance) * m;
  });
}

void Font::layout(std::string_view text, std::optional<float> limit, Align align,
                  std::vector<GlyphPlacement>& out) const {
  const float spacing = lineSpacing();
  if (!limit) {
    float y = 0;
    size_t start = 0;
    while (true) {
      const size_t nl = text.find('\n', start);
      layoutLine(text.substr(start, nl == std::string_view::npos ? text.npos : nl - start), 0, y, out);
      if (nl == std::string_view::npos) break;
      start = nl + 1;
      y += spacing;
    }
    return;
  }
  const WrappedText wrapped = wrap(text, *limit);
  const float m = float(magnification_);
  float y = 0;
  for (const std::string& line : wrapped.lines) {
    float x = 0;
    if (align != Align::Left) {
      const float w = width(line);
      const float room = *limit - w;
      x = align == Align::Center ? std::floor(room / 2 / m) * m : std::floor(room / m) * m;
    }
    layoutLine(line, x, y, out);
    y += spacing;
  }
}

} // namespace platform::gfx

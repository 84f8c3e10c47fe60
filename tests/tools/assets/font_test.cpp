#include "assetgen_fixture.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

using namespace assettest;

namespace {

// A glyph as the source draws it: ink pixels at (x, height above the baseline).
struct Drawn {
  std::set<std::pair<int, int>> ink;
  int advance = 0;
};

// Reads the plain glyph blocks of a font source (not the composed ones).
std::map<uint32_t, Drawn> drawnGlyphs(const std::string& text) {
  std::map<uint32_t, Drawn> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("glyph ", 0) != 0) continue;
    std::istringstream words(line.substr(6));
    std::string name, opt;
    words >> name;
    int bottom = 0, advance = -1;
    while (words >> opt) {
      if (opt.rfind("y=", 0) == 0) bottom = std::stoi(opt.substr(2));
      if (opt.rfind("advance=", 0) == 0) advance = std::stoi(opt.substr(8));
    }
    uint32_t cp;
    if (name.rfind("U+", 0) == 0) {
      cp = uint32_t(std::stoul(name.substr(2), nullptr, 16));
    } else {
      std::u32string wide;
      unsigned char c = name[0];
      if (c < 0x80)
        cp = c;
      else if ((c >> 5) == 6)
        cp = ((c & 0x1F) << 6) | (name[1] & 0x3F);
      else
        cp = ((c & 0x0F) << 12) | ((name[1] & 0x3F) << 6) | (name[2] & 0x3F);
    }
    std::vector<std::string> rows;
    while (std::getline(in, line) && !line.empty())
      rows.push_back(line);
    Drawn d;
    int width = rows.empty() ? 0 : int(rows[0].size());
    for (size_t r = 0; r < rows.size(); ++r)
      for (int x = 0; x < int(rows[r].size()); ++x)
        if (rows[r][x] == '#') d.ink.insert({x, bottom + int(rows.size() - 1 - r)});
    d.advance = advance >= 0 ? advance : width + 1;
    out[cp] = d;
  }
  return out;
}

class Face {
public:
  explicit Face(const std::vector<uint8_t>& bytes) : bytes_(bytes) {
    FT_Init_FreeType(&lib_);
    ok_ = FT_New_Memory_Face(lib_, bytes_.data(), FT_Long(bytes_.size()), 0, &face_) == 0 &&
          FT_Select_Size(face_, 0) == 0;
  }
  ~Face() {
    if (face_) FT_Done_Face(face_);
    FT_Done_FreeType(lib_);
  }
  bool ok() const { return ok_; }
  FT_Face operator->() const { return face_; }
  bool has(uint32_t cp) const { return FT_Get_Char_Index(face_, cp) != 0; }
  // FreeType's rendering of one glyph, in the same coordinates as Drawn.
  Drawn render(uint32_t cp) const {
    Drawn d;
    if (FT_Load_Char(face_, cp, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return d;
    FT_GlyphSlot g = face_->glyph;
    for (unsigned r = 0; r < g->bitmap.rows; ++r)
      for (unsigned x = 0; x < g->bitmap.width; ++x)
        if ((g->bitmap.buffer[r * g->bitmap.pitch + x / 8] >> (7 - x % 8)) & 1)
          d.ink.insert({g->bitmap_left + int(x), g->bitmap_top - 1 - int(r)});
    d.advance = int(g->advance.x >> 6);
    return d;
  }

private:
  std::vector<uint8_t> bytes_;
  FT_Library lib_ = nullptr;
  FT_Face face_ = nullptr;
  bool ok_ = false;
};

const char* const SHIPPED = QUORVATH_SOURCE_DIR "/assets/fonts/quorvath.bdf";
const char* const SHIPPED_SOURCE = QUORVATH_SOURCE_DIR "/art/fonts/quorvath.txt";

} // namespace

TEST(Font, TheShippedFontHasEveryRequiredLetterAndItsMetrics) {
  Face face(readFile(SHIPPED));
  ASSERT_TRUE(face.ok());
  std::u32string required = U"áàâãçéêíóôõúüÁÀÂÃÇÉÊÍÓÔÕÚÜ«»ºª";
  for (char32_t c = 0x20; c <= 0x7E; ++c)
    required += c;
  for (char32_t c : required)
    EXPECT_TRUE(face.has(c)) << "U+" << std::hex << uint32_t(c);
  EXPECT_EQ(face->available_sizes[0].height, 12);
  EXPECT_EQ(face->size->metrics.y_ppem, 16);
  EXPECT_EQ(face->size->metrics.ascender >> 6, 10);
  EXPECT_EQ(face->size->metrics.descender >> 6, -2);
  // Any other letter shows the outlined box.
  Drawn fallback = face.render(0x4E00), box = face.render(0xFFFD);
  EXPECT_EQ(fallback.ink, box.ink);
  EXPECT_FALSE(box.ink.empty());
}

TEST(Font, FreeTypeDrawsEveryGlyphAsTheSourceDoes) {
  for (auto [bdf, source] : {std::pair{std::string(SHIPPED), std::string(SHIPPED_SOURCE)},
                             std::pair{std::string(), std::string(ASSETGEN_FIXTURES "/art/fonts/few.txt")}}) {
    SCOPED_TRACE(source);
    std::string text = readText(source);
    auto bytes = bdf.empty() ? generateText(text).at(0).bytes : readFile(bdf);
    Face face(bytes);
    ASSERT_TRUE(face.ok());
    auto drawn = drawnGlyphs(text);
    ASSERT_GT(drawn.size(), 3u);
    for (const auto& [cp, d] : drawn) {
      SCOPED_TRACE("U+" + std::to_string(cp));
      ASSERT_TRUE(face.has(cp) || cp == 0xFFFD);
      Drawn got = face.render(cp);
      EXPECT_EQ(got.ink, d.ink);
      EXPECT_EQ(got.advance, d.advance);
    }
  }
}

TEST(Font, TheWordsTheLayoutsNeedFitTheirSpace) {
  Face face(readFile(SHIPPED));
  ASSERT_TRUE(face.ok());
  auto width = [&](std::u32string_view s) {
    int w = 0;
    for (char32_t c : s)
      w += face.render(c).advance;
    return w;
  };
  EXPECT_LE(width(U"Streamer"), 40);
  int lowercase = width(U"abcdefghijklmnopqrstuvwxyz");
  EXPECT_LE(lowercase, 26 * 5);
  EXPECT_GE(lowercase, 26 * 4);
}

TEST(Font, AComposedAccentLandsAboveItsBase) {
  Face face(generateText(readText(ASSETGEN_FIXTURES "/art/fonts/few.txt")).at(0).bytes);
  ASSERT_TRUE(face.ok());
  Drawn a = face.render('a'), accented = face.render(U'á');
  std::set<std::pair<int, int>> mark;
  for (auto p : accented.ink)
    if (!a.ink.count(p)) mark.insert(p);
  // The base unchanged, the acute (2 x 2) in the middle columns, bottom row at 6.
  for (auto p : a.ink)
    EXPECT_TRUE(accented.ink.count(p));
  EXPECT_EQ(mark, (std::set<std::pair<int, int>>{{2, 7}, {1, 6}}));
  EXPECT_EQ(accented.advance, a.advance);
}

TEST(Font, AMissingRequiredLetterIsAnError) {
  std::string text = readText(ASSETGEN_FIXTURES "/art/fonts/few.txt");
  text.replace(text.find("require a á g"), 13, "require a á g b");
  try {
    generateText(text, "art/fonts/few.txt");
    FAIL() << "accepted";
  } catch (const assetgen::AssetError& e) {
    EXPECT_EQ(e.line(), 9);
    EXPECT_NE(e.message().find("U+0062"), std::string::npos) << e.what();
  }
}

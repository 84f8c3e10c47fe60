// The asset tree against the manifest, both ways: every entry exists and is
// what the code expects, and every file in the tree is listed.
#include "assetgen_fixture.h"
#include "manifest.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>

using namespace assettest;
using manifest::Kind;
namespace fs = std::filesystem;

namespace {

const fs::path ROOT = QUORVATH_SOURCE_DIR;
using Faults = std::vector<std::string>;

double lightness(const uint8_t* c) {
  auto linear = [](int v) {
    double x = v / 255.0;
    return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
  };
  double y = 0.2126 * linear(c[0]) + 0.7152 * linear(c[1]) + 0.0722 * linear(c[2]);
  return y > 216.0 / 24389.0 ? 116.0 * std::cbrt(y) - 16.0 : y * 24389.0 / 27.0;
}

Faults checkPalette(const Picture& p) {
  if (p.w != 33 || p.h != 128)
    return {"is " + std::to_string(p.w) + "x" + std::to_string(p.h) + ", not 33x128"};
  Faults faults;
  for (int row = 1; row < 128; ++row)
    if (lightness(p.at(0, row)) < lightness(p.at(0, row - 1)))
      faults.push_back("ramp gets darker at row " + std::to_string(row));
  const int art[4] = {0, 42, 85, 127};
  for (int i = 1; i < 4; ++i)
    if (lightness(p.at(0, art[i])) - lightness(p.at(0, art[i - 1])) < 15)
      faults.push_back("art rows " + std::to_string(art[i - 1]) + " and " + std::to_string(art[i]) +
                       " are less than 15 apart in L*");
  for (int row = 0; row < 128; ++row)
    for (int x = 1; x < 32; ++x)
      if (std::memcmp(p.at(x, row), p.at(0, row), 4) != 0) {
        faults.push_back("column " + std::to_string(x) + " differs from the ramp at row " +
                         std::to_string(row));
        x = 32, row = 128;
      }
  const uint8_t* ground = p.at(32, 120);
  if (ground[0] | ground[1] | ground[2]) faults.push_back("the ground colour is not black");
  for (int row = 0; row < 128; ++row) {
    const uint8_t* g = p.at(32, row);
    if (row != 120 && std::max({g[0], g[1], g[2]}) < 96)
      faults.push_back("glitch row " + std::to_string(row) + " is near black");
  }
  return faults;
}

Faults checkImage(const manifest::Entry& e, const Picture& p) {
  Faults faults;
  int w = e.kind == Kind::Sheet ? e.w * e.cols : e.w, h = e.kind == Kind::Sheet ? e.h * e.rows : e.h;
  if ((w && p.w != w) || (h && p.h != h))
    faults.push_back("is " + std::to_string(p.w) + "x" + std::to_string(p.h) + ", expected " +
                     std::to_string(w) + "x" + std::to_string(h));
  if (e.tone == manifest::Tone::Grey)
    for (int y = 0; y < p.h; ++y)
      for (int x = 0; x < p.w; ++x) {
        const uint8_t* c = p.at(x, y);
        if (c[0] != c[1] || c[1] != c[2]) {
          faults.push_back("pixel " + std::to_string(x) + "," + std::to_string(y) + " is not grey");
          y = p.h;
          break;
        }
      }
  return faults;
}

Faults checkFont(const manifest::Entry& e, const std::vector<uint8_t>& bytes) {
  FT_Library lib;
  FT_Face face;
  FT_Init_FreeType(&lib);
  Faults faults;
  if (FT_New_Memory_Face(lib, bytes.data(), FT_Long(bytes.size()), 0, &face) != 0) {
    FT_Done_FreeType(lib);
    return {"FreeType cannot open it"};
  }
  FT_Select_Size(face, 0);
  if (face->size->metrics.y_ppem != e.fontSize)
    faults.push_back("native size is not " + std::to_string(e.fontSize));
  long height = (face->size->metrics.ascender - face->size->metrics.descender) >> 6;
  if (height != e.fontHeight) faults.push_back("height is " + std::to_string(height));
  for (char32_t c : e.codePoints)
    if (FT_Get_Char_Index(face, c) == 0)
      faults.push_back("has no glyph for U+" + std::to_string(uint32_t(c)));
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  return faults;
}

Faults checkAudio(const manifest::Entry& e, const std::vector<uint8_t>& bytes) {
  auto pcm = decodeOgg(bytes);
  if (!pcm) return {"does not decode"};
  Faults faults;
  if (pcm->rate != 44100 || pcm->channels != 1) faults.push_back("is not mono at 44,100 Hz");
  const auto& s = pcm->samples;
  if (s.size() < 2) return {"has no samples"};
  double seconds = double(s.size()) / pcm->rate;
  if ((e.minSeconds > 0 && seconds < e.minSeconds) || (e.maxSeconds > 0 && seconds > e.maxSeconds))
    faults.push_back("lasts " + std::to_string(seconds) + " s, outside " + std::to_string(e.minSeconds) +
                     "-" + std::to_string(e.maxSeconds));
  if (e.kind == Kind::Music) {
    float step = 0;
    for (size_t i = 1; i < s.size(); ++i)
      step = std::max(step, std::fabs(s[i] - s[i - 1]));
    float join = std::fabs(s.front() - s.back());
    double tail = 0;
    for (size_t i = s.size() - std::min<size_t>(441, s.size()); i < s.size(); ++i)
      tail += double(s[i]) * s[i];
    bool silentEnd = std::sqrt(tail / 441) < 0.01;
    if (e.looping && join > step) faults.push_back("is listed as looping but jumps at its join");
    if (!e.looping && !silentEnd) faults.push_back("is listed as not looping but ends mid-sound");
  }
  return faults;
}

Faults check(const manifest::Entry& e, const std::string& path) {
  auto bytes = readFile(ROOT / path);
  if (bytes.empty()) return {"is empty"};
  switch (e.kind) {
  case Kind::Image:
  case Kind::Sheet:
  case Kind::Palette: {
    auto p = decodePng(bytes);
    if (!p) return {"is not a PNG"};
    return e.kind == Kind::Palette ? checkPalette(*p) : checkImage(e, *p);
  }
  case Kind::Font:
    return checkFont(e, bytes);
  case Kind::Sound:
  case Kind::Music:
    return checkAudio(e, bytes);
  default:
    return {};
  }
}

std::vector<std::string> treeFiles() {
  std::vector<std::string> files;
  for (const char* top : {"assets", "icons"})
    if (fs::exists(ROOT / top))
      for (const auto& f : fs::recursive_directory_iterator(ROOT / top))
        if (f.is_regular_file()) files.push_back(fs::relative(f.path(), ROOT).generic_string());
  std::sort(files.begin(), files.end());
  return files;
}

} // namespace

TEST(Manifest, EveryEntryExistsAndIsWhatTheCodeExpects) {
  auto files = treeFiles();
  for (const auto& e : manifest::entries()) {
    std::vector<std::string> members;
    for (const auto& f : files)
      if (manifest::matches(e, f)) members.push_back(f);
    if (members.empty()) {
      ADD_FAILURE() << e.path << " is listed but missing";
      continue;
    }
    if (!manifest::isPattern(e)) {
      EXPECT_EQ(members.size(), 1u);
    }
    for (const auto& m : members)
      for (const auto& fault : check(e, m))
        ADD_FAILURE() << m << " " << fault;
  }
}

TEST(Manifest, EveryFileInTheTreeIsListed) {
  auto files = treeFiles();
  EXPECT_FALSE(files.empty());
  for (const auto& f : files)
    EXPECT_NE(manifest::find(f), nullptr) << f << " is in no manifest entry";
}

TEST(Manifest, FamiliesMatchWithinOneFolder) {
  manifest::Entry family{.path = "assets/sounds/passo*.ogg", .kind = Kind::Sound};
  EXPECT_TRUE(manifest::matches(family, "assets/sounds/passo01.ogg"));
  EXPECT_FALSE(manifest::matches(family, "assets/sounds/passo/01.ogg"));
  EXPECT_FALSE(manifest::matches(family, "assets/sounds/passo01.png"));
  manifest::Entry world{.path = "assets/worlds/*/palette.png", .kind = Kind::Palette};
  EXPECT_TRUE(manifest::matches(world, "assets/worlds/3/palette.png"));
  EXPECT_FALSE(manifest::matches(world, "assets/worlds/3/x/palette.png"));
}

TEST(Manifest, ThePaletteChecksCatchRealFaults) {
  auto good = decodePng(readFile(ROOT / "assets/worlds/1/palette.png"));
  ASSERT_TRUE(good);
  EXPECT_EQ(checkPalette(*good), Faults{});
  auto setRow = [](Picture& p, int column0, int column1, int row, std::array<uint8_t, 3> c) {
    for (int x = column0; x <= column1; ++x)
      for (int ch = 0; ch < 3; ++ch)
        p.rgba[(size_t(row) * p.w + x) * 4 + ch] = c[ch];
  };
  struct Case {
    const char* name;
    std::function<void(Picture&)> spoil;
    std::string fault;
  } cases[] = {
      {"a darker row",
       [&](Picture& p) {
         setRow(p, 0, 31, 60, {0, 0, 0});
       },
       "gets darker at row 60"},
      {"art rows close",
       [&](Picture& p) {
         for (int r = 43; r <= 85; ++r)
           setRow(p, 0, 31, r, {p.at(0, 42)[0], p.at(0, 42)[1], p.at(0, 42)[2]});
       },
       "42 and 85"},
      {"a glitch colour near black",
       [&](Picture& p) {
         setRow(p, 32, 32, 7, {40, 60, 90});
       },
       "glitch row 7"},
      {"the ground not black",
       [&](Picture& p) {
         setRow(p, 32, 32, 120, {1, 0, 0});
       },
       "ground"},
      {"a column off the ramp",
       [&](Picture& p) {
         setRow(p, 5, 5, 3, {255, 0, 0});
       },
       "column 5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Picture p = *good;
    c.spoil(p);
    auto faults = checkPalette(p);
    bool found = false;
    for (const auto& f : faults)
      found |= f.find(c.fault) != std::string::npos;
    EXPECT_TRUE(found) << (faults.empty() ? "no fault" : faults[0]);
  }
  Picture small = *good;
  small.w = 32;
  EXPECT_EQ(checkPalette(small).size(), 1u);
}

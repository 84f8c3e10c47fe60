// Palettes: a 33 x 128 PNG. Column 0 is the ramp the palette shader reads at
// row round(g * 127); columns 1-31 repeat it; column 32 holds the glitch
// colours, with row 120 the ground colour, always black.
//
//   palette
//   output assets/worlds/1/palette.png
//   ramp 0 #101318        (key rows; 0, 42, 85 and 127 are required)
//   ramp 42 #34404e
//   glitch 0 #ff3060      (glitch key rows, interpolated; row 120 is taken)
#include "generators.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace assetgen {

namespace {

constexpr int ROWS = 128;
constexpr int COLUMNS = 33;
constexpr int GLITCH_COLUMN = 32;
constexpr int GROUND_ROW = 120;
constexpr int ART_ROWS[4] = {0, 42, 85, 127};

struct Key {
  int row;
  int line;
  std::array<double, 3> rgb;
};

// Monotone cubic (Fritsch-Carlson) through the keys, one channel at a time:
// smooth, and never overshooting a key, so a rising channel keeps rising.
std::vector<std::array<double, 3>> smoothRamp(const std::vector<Key>& keys) {
  std::vector<std::array<double, 3>> out(ROWS);
  size_t n = keys.size();
  for (int ch = 0; ch < 3; ++ch) {
    std::vector<double> d(n - 1), m(n);
    for (size_t k = 0; k + 1 < n; ++k)
      d[k] = (keys[k + 1].rgb[ch] - keys[k].rgb[ch]) / double(keys[k + 1].row - keys[k].row);
    m[0] = d[0];
    m[n - 1] = d[n - 2];
    for (size_t k = 1; k + 1 < n; ++k) {
      if (d[k - 1] * d[k] <= 0) {
        m[k] = 0;
        continue;
      }
      double h0 = keys[k].row - keys[k - 1].row, h1 = keys[k + 1].row - keys[k].row;
      m[k] = 3 * (h0 + h1) / ((2 * h1 + h0) / d[k - 1] + (h1 + 2 * h0) / d[k]);
    }
    for (size_t k = 0; k + 1 < n; ++k) {
      double h = keys[k + 1].row - keys[k].row;
      for (int row = keys[k].row; row <= keys[k + 1].row; ++row) {
        double t = (row - keys[k].row) / h;
        double t2 = t * t, t3 = t2 * t;
        double v = (2 * t3 - 3 * t2 + 1) * keys[k].rgb[ch] + (t3 - 2 * t2 + t) * h * m[k] +
                   (-2 * t3 + 3 * t2) * keys[k + 1].rgb[ch] + (t3 - t2) * h * m[k + 1];
        out[row][ch] = v;
      }
    }
  }
  return out;
}

uint8_t toByte(double v) { return uint8_t(std::clamp(std::floor(v + 0.5), 0.0, 255.0)); }

} // namespace

double cieLightness(int r, int g, int b) {
  auto linear = [](int c) {
    double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  double y = 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
  return y > 216.0 / 24389.0 ? 116.0 * std::cbrt(y) - 16.0 : y * 24389.0 / 27.0;
}

Outputs generatePalette(const Source& source) {
  Reader in(source);
  in.next(); // "palette"
  std::map<int, Key> ramp, glitch;
  std::string output;
  int outputLine = 0;
  while (auto words = in.next()) {
    const auto& w = *words;
    if (w[0] == "output") {
      output = in.outputPath(w);
      outputLine = in.line();
    } else if (w[0] == "ramp" || w[0] == "glitch") {
      in.expectWords(w, 3, 3);
      int row = in.integer(w[1], 0, ROWS - 1);
      uint8_t c[4];
      if (!parseColour(w[2], c) || w[2].size() != 7) in.fail("'" + w[2] + "' is not a colour #rrggbb");
      auto& keys = w[0] == "ramp" ? ramp : glitch;
      if (keys.count(row)) in.fail(w[0] + " row " + w[1] + " given twice");
      if (w[0] == "glitch" && row == GROUND_ROW) in.fail("glitch row 120 is the ground colour, always black");
      keys[row] = {row, in.line(), {double(c[0]), double(c[1]), double(c[2])}};
    } else {
      in.fail("unknown directive '" + w[0] + "'");
    }
  }
  if (output.empty()) in.fail("no 'output'");
  for (int row : ART_ROWS)
    if (!ramp.count(row)) in.fail("missing ramp key at row " + std::to_string(row));
  if (glitch.empty()) in.fail("no glitch colours");

  std::vector<Key> keys;
  for (auto& [row, key] : ramp)
    keys.push_back(key);
  auto smooth = smoothRamp(keys);

  Image image(COLUMNS, ROWS);
  for (int row = 0; row < ROWS; ++row) {
    for (int x = 0; x < GLITCH_COLUMN; ++x) {
      uint8_t* p = image.at(x, row);
      for (int ch = 0; ch < 3; ++ch)
        p[ch] = toByte(smooth[row][ch]);
      p[3] = 255;
    }
  }
  auto lineOfRow = [&](int row) {
    auto it = ramp.lower_bound(row);
    return it == ramp.end() ? std::prev(it)->second.line : it->second.line;
  };
  double art[4];
  for (int row = 1; row < ROWS; ++row) {
    const uint8_t *a = image.at(0, row - 1), *b = image.at(0, row);
    if (cieLightness(b[0], b[1], b[2]) < cieLightness(a[0], a[1], a[2]))
      in.fail(lineOfRow(row), "the ramp gets darker at row " + std::to_string(row));
  }
  for (int i = 0; i < 4; ++i) {
    const uint8_t* p = image.at(0, ART_ROWS[i]);
    art[i] = cieLightness(p[0], p[1], p[2]);
    if (i > 0 && art[i] - art[i - 1] < 15)
      in.fail(ramp[ART_ROWS[i]].line, "art rows " + std::to_string(ART_ROWS[i - 1]) + " and " +
                                          std::to_string(ART_ROWS[i]) + " are less than 15 apart in L*");
  }

  // Glitch column: straight lines between keys, held flat past the ends.
  for (int row = 0; row < ROWS; ++row) {
    uint8_t* p = image.at(GLITCH_COLUMN, row);
    p[3] = 255;
    if (row == GROUND_ROW) {
      p[0] = p[1] = p[2] = 0;
      continue;
    }
    auto hi = glitch.lower_bound(row);
    const Key* k0;
    const Key* k1;
    if (hi == glitch.end()) {
      k0 = k1 = &std::prev(hi)->second;
    } else if (hi == glitch.begin() || hi->first == row) {
      k0 = k1 = &hi->second;
    } else {
      k1 = &hi->second;
      k0 = &std::prev(hi)->second;
    }
    double t = k0 == k1 ? 0.0 : double(row - k0->row) / double(k1->row - k0->row);
    for (int ch = 0; ch < 3; ++ch)
      p[ch] = toByte(k0->rgb[ch] + (k1->rgb[ch] - k0->rgb[ch]) * t);
    if (std::max({p[0], p[1], p[2]}) < 96)
      in.fail(k0->line, "glitch row " + std::to_string(row) + " is too dark (every channel below 96)");
  }
  return {{output, outputLine, encodePng(image), Output::Role::Palette, image}};
}

} // namespace assetgen

// Sprites: text art to PNG.
//
//   sprite
//   frame 16x16            (or: size 160x144 for a single image)
//   grid 4x2
//   legend a 200           (a grey of its own; colour sources may use #rrggbb[aa])
//   output assets/sprites/hero.png
//   at 1 1                 (a block of rows follows, up to a blank line)
//   copy 2 1 from 1 1 mirror h shift 1 0
//   row 2 mirror 1         (each frame of row 2 is its row-1 frame, mirrored)
//   slice assets/sprites/x/left_top.png 0 0 4 4
#include "generators.h"

#include <array>
#include <map>

namespace assetgen {

namespace {

struct Sheet {
  int frameW = 0, frameH = 0, cols = 1, rows = 1;
  Image image;

  void copyFrame(int c, int r, const Image& from, bool mirrorH, bool mirrorV, int dx, int dy) {
    for (int y = 0; y < frameH; ++y)
      for (int x = 0; x < frameW; ++x) {
        int sx = x - dx, sy = y - dy;
        if (mirrorH) sx = frameW - 1 - sx;
        if (mirrorV) sy = frameH - 1 - sy;
        uint8_t* d = image.at((c - 1) * frameW + x, (r - 1) * frameH + y);
        if (sx < 0 || sy < 0 || sx >= frameW || sy >= frameH) {
          d[0] = d[1] = d[2] = d[3] = 0;
          continue;
        }
        const uint8_t* s = from.at(sx, sy);
        for (int i = 0; i < 4; ++i)
          d[i] = s[i];
      }
  }
  Image frame(int c, int r) const {
    Image out(frameW, frameH);
    for (int y = 0; y < frameH; ++y)
      for (int x = 0; x < frameW; ++x) {
        const uint8_t* s = image.at((c - 1) * frameW + x, (r - 1) * frameH + y);
        for (int i = 0; i < 4; ++i)
          out.at(x, y)[i] = s[i];
      }
    return out;
  }
};

} // namespace

Outputs generateSprite(const Source& source) {
  Reader in(source);
  in.next(); // "sprite"
  bool colour = false;
  std::map<char, std::array<uint8_t, 4>> legend = {{'.', {0, 0, 0, 0}},
                                                   {'0', {0, 0, 0, 255}},
                                                   {'1', {85, 85, 85, 255}},
                                                   {'2', {170, 170, 170, 255}},
                                                   {'3', {255, 255, 255, 255}}};
  Sheet sheet;
  bool sized = false;
  int sizeLine = 0;
  std::string output;
  int outputLine = 0;
  struct Slice {
    std::string path;
    int line, x, y, w, h;
  };
  std::vector<Slice> slices;

  auto ensureImage = [&] {
    if (!sheet.frameW) in.fail("give the frame size (frame WxH or size WxH) first");
    if (!sized) {
      sheet.image = Image(sheet.frameW * sheet.cols, sheet.frameH * sheet.rows);
      sized = true;
    }
  };
  auto checkFrame = [&](int c, int r) {
    if (c < 1 || r < 1 || c > sheet.cols || r > sheet.rows)
      in.fail("frame " + std::to_string(c) + "," + std::to_string(r) + " is outside the " +
              std::to_string(sheet.cols) + "x" + std::to_string(sheet.rows) + " grid");
  };

  while (auto words = in.next()) {
    const auto& w = *words;
    const std::string& key = w[0];
    if (key == "colour") {
      in.expectWords(w, 1, 1);
      colour = true;
    } else if (key == "frame" || key == "size" || key == "grid") {
      in.expectWords(w, 2, 2);
      if (sized) in.fail("'" + key + "' must come before the first frame");
      auto [a, b] = in.size(w[1]);
      if (key == "grid") {
        sheet.cols = a;
        sheet.rows = b;
      } else {
        sheet.frameW = a;
        sheet.frameH = b;
        if (key == "size") sheet.cols = sheet.rows = 1;
      }
      sizeLine = in.line();
    } else if (key == "legend") {
      in.expectWords(w, 3, 3);
      if (w[1].size() != 1) in.fail("a legend key is one character");
      uint8_t rgba[4];
      if (w[2][0] == '#') {
        if (!parseColour(w[2], rgba)) in.fail("'" + w[2] + "' is not a colour (#rrggbb or #rrggbbaa)");
        if (!colour) in.fail("colour " + w[2] + " in a grey source (mark the source 'colour')");
      } else {
        int g = in.integer(w[2], 0, 255);
        rgba[0] = rgba[1] = rgba[2] = uint8_t(g);
        rgba[3] = 255;
      }
      legend[w[1][0]] = {rgba[0], rgba[1], rgba[2], rgba[3]};
    } else if (key == "output") {
      const std::string path = in.outputPath(w);
      if (!output.empty()) in.fail("a second 'output'");
      output = path;
      outputLine = in.line();
    } else if (key == "at") {
      in.expectWords(w, 3, 3);
      ensureImage();
      int c = in.integer(w[1], 1, 4096), r = in.integer(w[2], 1, 4096);
      checkFrame(c, r);
      int at = in.line();
      auto rows = in.block();
      size_t longest = 0;
      bool even = true;
      for (const auto& row : rows) {
        if (!rows.empty() && row.text.size() != rows[0].text.size()) even = false;
        longest = std::max(longest, row.text.size());
      }
      if (!even)
        for (const auto& row : rows)
          if (row.text.size() < longest)
            in.fail(row.number, "short line: " + std::to_string(row.text.size()) +
                                    " pixels where the block has " + std::to_string(longest));
      if (rows.empty() || int(longest) != sheet.frameW || int(rows.size()) != sheet.frameH)
        in.fail(at, "block is " + std::to_string(longest) + "x" + std::to_string(rows.size()) +
                        ", frame is " + std::to_string(sheet.frameW) + "x" + std::to_string(sheet.frameH));
      for (int y = 0; y < sheet.frameH; ++y)
        for (int x = 0; x < sheet.frameW; ++x) {
          char ch = rows[y].text[x];
          auto it = legend.find(ch);
          if (it == legend.end())
            in.fail(rows[y].number,
                    std::string("unknown character '") + ch + "' at column " + std::to_string(x + 1));
          uint8_t* d = sheet.image.at((c - 1) * sheet.frameW + x, (r - 1) * sheet.frameH + y);
          for (int i = 0; i < 4; ++i)
            d[i] = it->second[i];
        }
    } else if (key == "copy") {
      // copy C R from C2 R2 [mirror h|v]... [shift DX DY]
      if (w.size() < 6 || w[3] != "from") in.fail("copy C R from C2 R2 [mirror h|v] [shift DX DY]");
      ensureImage();
      int c = in.integer(w[1], 1, 4096), r = in.integer(w[2], 1, 4096);
      int sc = in.integer(w[4], 1, 4096), sr = in.integer(w[5], 1, 4096);
      checkFrame(c, r);
      checkFrame(sc, sr);
      bool mh = false, mv = false;
      int dx = 0, dy = 0;
      for (size_t i = 6; i < w.size(); ++i) {
        if (w[i] == "mirror" && i + 1 < w.size() && (w[i + 1] == "h" || w[i + 1] == "v")) {
          (w[i + 1] == "h" ? mh : mv) = true;
          ++i;
        } else if (w[i] == "shift" && i + 2 < w.size()) {
          dx = in.integer(w[i + 1], -4096, 4096);
          dy = in.integer(w[i + 2], -4096, 4096);
          i += 2;
        } else {
          in.fail("unknown copy option '" + w[i] + "'");
        }
      }
      sheet.copyFrame(c, r, sheet.frame(sc, sr), mh, mv, dx, dy);
    } else if (key == "row") {
      // row R mirror R2
      if (w.size() != 4 || w[2] != "mirror") in.fail("row R mirror R2");
      ensureImage();
      int r = in.integer(w[1], 1, 4096), sr = in.integer(w[3], 1, 4096);
      checkFrame(1, r);
      checkFrame(1, sr);
      for (int c = 1; c <= sheet.cols; ++c)
        sheet.copyFrame(c, r, sheet.frame(c, sr), true, false, 0, 0);
    } else if (key == "slice") {
      in.expectWords(w, 6, 6);
      if (auto bad = checkOutputPath(w[1]); !bad.empty()) in.fail(bad);
      slices.push_back({w[1], in.line(), in.integer(w[2], 0, 4096), in.integer(w[3], 0, 4096),
                        in.integer(w[4], 1, 4096), in.integer(w[5], 1, 4096)});
    } else {
      in.fail("unknown directive '" + key + "'");
    }
  }
  (void)sizeLine;
  ensureImage();
  if (output.empty() && slices.empty()) in.fail("no 'output' or 'slice'");

  Output::Role role = colour ? Output::Role::File : Output::Role::GreyImage;
  Outputs outs;
  if (!output.empty()) outs.push_back({output, outputLine, encodePng(sheet.image), role, sheet.image});
  for (const auto& s : slices) {
    if (s.x + s.w > sheet.image.w || s.y + s.h > sheet.image.h)
      in.fail(s.line, "slice reaches outside the " + std::to_string(sheet.image.w) + "x" +
                          std::to_string(sheet.image.h) + " picture");
    Image part(s.w, s.h);
    for (int y = 0; y < s.h; ++y)
      for (int x = 0; x < s.w; ++x)
        for (int i = 0; i < 4; ++i)
          part.at(x, y)[i] = sheet.image.at(s.x + x, s.y + y)[i];
    outs.push_back({s.path, s.line, encodePng(part), role, part});
  }
  return outs;
}

} // namespace assetgen

// The asset manifest: every file the game loads from the asset tree, with
// what the code expects of it. A test checks the tree against this table in
// both directions, so code and assets stay in step. Add the files you load.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace manifest {

enum class Kind { Image, Sheet, Palette, Font, Sound, Music, Shader, Map, Tileset, FloorGraph, Data };
enum class Tone { Grey, Colour };

struct Entry {
  // A path in the asset tree, or a family by pattern: '*' matches any run of
  // characters within one folder name ("assets/sounds/passo*.ogg").
  std::string_view path = {};
  Kind kind = Kind::Image;
  // Image: its size (0 = any). Sheet: the frame size and the grid.
  int w = 0, h = 0;
  int cols = 0, rows = 0;
  Tone tone = Tone::Grey;
  bool looping = false; // Sound, Music
  // Sound, Music: the decoded length's range in seconds (0 = any).
  double minSeconds = 0, maxSeconds = 0;
  bool handWritten = false; // no generator makes it (shaders, floor graphs...)
  // Font: native size, line height (ascent + descent) and the code points it must have.
  int fontSize = 0, fontHeight = 0;
  std::u32string_view codePoints = {};
};

const std::vector<Entry>& entries();

bool isPattern(const Entry& entry);
bool matches(const Entry& entry, std::string_view path);
// The entry that lists path, alone or in a family; nullptr when none does.
const Entry* find(std::string_view path);

// The letters the pixel font must have (the default glyph stands in for others).
std::u32string_view fontCodePoints();

} // namespace manifest

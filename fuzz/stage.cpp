// A stage source as an author writes it: compiled with the shipped tilesets
// and events registry. Whatever the compiler writes, the map reader must
// read: a compiled stage the game refuses is a fault.
#include "lib/tmx/reader.h"
#include "stages.h"

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string readArt(const std::string& name) {
  std::ifstream in(std::string(QUORVATH_DATA_DIR) + "/art/stages/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Shipped {
  stages::Tables tables;
  tmx::MemorySource tilesets;
  Shipped() {
    tables = stages::readTilesets("art/stages/tilesets.txt", readArt("tilesets.txt"));
    tables.events = stages::readRegistry("art/stages/events.txt", readArt("events.txt"));
    for (const stages::StageOutput& t : stages::writeTilesets(tables))
      tilesets.files[t.path] = t.bytes;
  }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Shipped shipped;
  stages::StageOutput out;
  try {
    out = stages::compileStage(shipped.tables, "art/stages/1/1/map1.stage",
                               std::string(reinterpret_cast<const char*>(data), size));
  } catch (const stages::StageError& e) {
    if (e.message().empty()) __builtin_trap();
    return 0;
  }
  tmx::MemorySource src = shipped.tilesets;
  src.files[out.path] = out.bytes;
  tmx::LoadResult r = tmx::load(src, out.path);
  if (!r.ok()) {
    fprintf(stderr, "compiled stage refused: %s\n", r.error.c_str());
    __builtin_trap();
  }
  return 0;
}

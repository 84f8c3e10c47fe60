// A save file as a player, a broken disk or another build hands it: read as
// text, then by the save data from a folder in memory, changed and written.
// What is written must read back as itself: saving never drifts.
#include "data.h"
#include "lib/savestore.h"
#include "platform/files.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// A folder in memory, gone when the run ends.
struct MemoryFolder {
  std::string root = "/dev/shm/quorvath-fuzz-save-" + std::to_string(getpid());
  platform::SaveFolder folder{root};
  MemoryFolder() { std::filesystem::create_directories(root); }
  ~MemoryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
};

platform::SaveFolder& folder() {
  static MemoryFolder f;
  return f.folder;
}

void check(bool ok, const char* what) {
  if (ok) return;
  fprintf(stderr, "%s\n", what);
  __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  const std::string written = savestore::toText(savestore::fromText(in));
  check(savestore::toText(savestore::fromText(written)) == written, "a written text reads back differently");

  platform::SaveFolder& f = folder();
  std::filesystem::remove_all(f.root());
  std::filesystem::create_directories(f.root());
  check(f.writeAtomic("slot.data", platform::Bytes(in.begin(), in.end())), "write the input");

  SaveData d;
  d.setup(f, "Linux");
  (void)d.keys();
  (void)d.worldKeys();
  (void)d.getText(saveflag::LANGUAGE);
  (void)d.getInt(saveflag::WORLD_INDEX);
  (void)d.at({"worlds", "1", "1"});
  d.write(1, 1, 1);
  d.setFlag(saveflag::LANGUAGE, "en");
  check(d.lastError().empty(), d.lastError().c_str());

  SaveData again;
  again.setup(f, "Linux");
  check(savestore::toText(again.data) == savestore::toText(d.data), "the saved file reads back differently");
  return 0;
}

// The CPU part of a full save: the whole table to text, then enciphered.
// The game does this at every change, so it must stay far below a frame.
#include "lib/savestore.h"

#include <benchmark/benchmark.h>

namespace {

savestore::Node typicalSave() {
  savestore::Node root;
  auto& worlds = root.table("worlds");
  worlds.set("os", savestore::Node::text("Linux"));
  // About 150 lines: most of the tower done, and the flags of a long run.
  for (int w = 1; w <= 5; ++w)
    for (int f = 1; f <= 5; ++f)
      for (int s = 1; s <= 5; ++s)
        worlds.table(std::to_string(w))
            .table(std::to_string(f))
            .set(std::to_string(s), savestore::Node::text("true"));
  for (const char* key : {"audio", "language", "arrowkeys", "gamepad", "vibration", "screenmode"})
    root.set(key, savestore::Node::text("enabled"));
  for (int i = 0; i < 18; ++i)
    root.set("achievement-ACHIEVEMENT_" + std::to_string(i), savestore::Node::text("true"));
  root.set("twitchuser", savestore::Node::text("somestreamer"));
  root.set("twitchtoken", savestore::Node::text("abcdefghijklmnopqrstuvwxyz0123"));
  return root;
}

void BM_FullSaveText(benchmark::State& state) {
  const auto root = typicalSave();
  for (auto _ : state) {
    auto sealed = savestore::encipher(savestore::toText(root));
    benchmark::DoNotOptimize(sealed);
  }
  state.SetLabel("budget 1 ms CPU");
}
BENCHMARK(BM_FullSaveText)->Unit(benchmark::kMicrosecond);

} // namespace

// Regenerates the whole asset tree once, as `cmake --build build --target
// assets` does, into a scratch folder. Budget: under 60 s of real time on the
// CI machine.
#include "tree.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <thread>

namespace {

void regenerateEverything(benchmark::State& state) {
  namespace fs = std::filesystem;
  fs::path out = fs::path(QUORVATH_BINARY_DIR) / "tmp" / "bench-assets";
  int threads = int(std::max(1u, std::thread::hardware_concurrency()));
  size_t files = 0;
  for (auto _ : state) {
    fs::remove_all(out);
    auto outputs = assetgen::generateTree(fs::path(QUORVATH_SOURCE_DIR) / "art", threads);
    assetgen::writeTree(out, outputs);
    files = outputs.size();
  }
  fs::remove_all(out);
  state.counters["files"] = double(files);
  state.SetLabel("budget 60 s real");
}

} // namespace

BENCHMARK(regenerateEverything)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

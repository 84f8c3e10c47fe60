// Path searches of the monsters' turn: one fresh search across a 30 x 30
// board, open and as a winding maze, with the node list built column-major
// as the monsters build it.
#include "lib/astar.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using astar::Node;

constexpr int SIZE = 30;

// A serpentine: walls on every other column, each with one gap at
// alternating ends, so the only route visits most of the board.
std::vector<std::string> maze() {
  std::vector<std::string> rows(SIZE, std::string(SIZE, '.'));
  for (int x = 1; x < SIZE; x += 2)
    for (int y = 0; y < SIZE; ++y)
      if (y != ((x / 2) % 2 == 0 ? SIZE - 1 : 0)) rows[y][x] = '#';
  return rows;
}

std::vector<Node> listed(const std::vector<std::string>& rows) {
  std::vector<Node> out;
  for (int x = 0, id = 1; x < SIZE; ++x)
    for (int y = 0; y < SIZE; ++y, ++id)
      if (rows[y][x] != '#') out.push_back({x, y, id});
  return out;
}

bool neighbor(const Node& a, const Node& b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y) == 1; }

void run(benchmark::State& state, const std::vector<std::string>& rows) {
  const std::vector<Node> nodes = listed(rows);
  const Node start{0, 0, 1};
  const Node goal{SIZE - 1, SIZE - 1, SIZE * SIZE};
  std::size_t length = 0;
  for (auto _ : state) {
    const std::vector<Node> path = astar::search(start, goal, nodes, neighbor);
    length = path.size();
    benchmark::DoNotOptimize(path.data());
  }
  state.counters["path"] = static_cast<double>(length);
}

void BM_SearchOpenBoard(benchmark::State& state) {
  run(state, std::vector<std::string>(SIZE, std::string(SIZE, '.')));
}
BENCHMARK(BM_SearchOpenBoard)->Unit(benchmark::kMicrosecond);

void BM_SearchMaze(benchmark::State& state) { run(state, maze()); }
BENCHMARK(BM_SearchMaze)->Unit(benchmark::kMicrosecond);

} // namespace

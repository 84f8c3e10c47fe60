// The monsters' turn and its path searches. Budget: 20 zombies reacting at
// once on a 30 x 30 board (walls, jars, levers, two heroes), searches
// included, in at most 1 ms of CPU. Also one fresh search across a 30 x 30
// board, open and as a winding maze, with the node list built column-major
// as the monsters build it.
#include "agents/monsters/zombie.h"
#include "lib/astar.h"
#include "support/stage_env.h"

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

// Closes its cell to every monster, as a lever does.
class Lever : public Piece {
public:
  Lever(int cx, int cy) {
    x = cx;
    y = cy;
    type = PieceType::lever;
  }
  void update(double) override {}
  void draw(int, int, double) override {}
  Hooks hooks() const override { return {Hook::Monsterblock}; }

protected:
  std::unique_ptr<Piece> cloneImpl() const override { return std::make_unique<Lever>(*this); }
  bool doMonsterblock(PieceId) override { return true; }
};

void BM_TwentyZombiesReact(benchmark::State& state) {
  StageEnv env(SIZE, SIZE);
  Board& b = *env.board;
  // Walls on every fourth column with gaps, jars and levers among them.
  for (int x = 4; x < SIZE; x += 4)
    for (int y = 1; y < SIZE - 1; ++y)
      if (y % 7 != 3) b.collGrid.set(x, y, 1);
  for (int i = 0; i < 15; ++i) {
    const PieceId jar = env.plain("jar", 2 + (i * 7) % 26, 2 + (i * 11) % 26, PieceType::jar);
    b.piece(jar).block = true;
    b.addObject(std::make_unique<Lever>(3 + (i * 5) % 25, 1 + (i * 13) % 27));
  }
  for (auto [hx, hy] : {std::pair{27, 27}, std::pair{26, 2}}) {
    const PieceId hero = env.plain("hero", hx, hy, PieceType::character);
    b.piece(hero).block = true;
  }
  std::vector<Zombie*> zombies;
  for (int i = 0; i < 20; ++i)
    zombies.push_back(b.as<Zombie>(b.addObject(std::make_unique<Zombie>(1 + (i % 3), 1 + i, b))));
  int reactions = 0;
  for (auto _ : state) {
    reactions = 0;
    for (Zombie* z : zombies) {
      z->reaction = 1;
      reactions += z->react().has_value();
    }
  }
  state.counters["reactions"] = reactions;
}
BENCHMARK(BM_TwentyZombiesReact)->Unit(benchmark::kMicrosecond);

void BM_SearchOpenBoard(benchmark::State& state) {
  run(state, std::vector<std::string>(SIZE, std::string(SIZE, '.')));
}
BENCHMARK(BM_SearchOpenBoard)->Unit(benchmark::kMicrosecond);

void BM_SearchMaze(benchmark::State& state) { run(state, maze()); }
BENCHMARK(BM_SearchMaze)->Unit(benchmark::kMicrosecond);

} // namespace

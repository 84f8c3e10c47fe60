#include "lib/astar.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <queue>

namespace astar {

namespace {

// Cell -> index of the first node listed there, so candidates are found by
// cell and the list is never scanned pairwise.
class CellIndex {
public:
  explicit CellIndex(std::span<const Node> nodes) {
    if (nodes.empty()) return;
    minX_ = maxX_ = nodes[0].x;
    minY_ = maxY_ = nodes[0].y;
    for (const Node& n : nodes) {
      minX_ = std::min(minX_, n.x);
      maxX_ = std::max(maxX_, n.x);
      minY_ = std::min(minY_, n.y);
      maxY_ = std::max(maxY_, n.y);
    }
    width_ = static_cast<int64_t>(maxX_) - minX_ + 1;
    cells_.assign(static_cast<std::size_t>(width_ * (static_cast<int64_t>(maxY_) - minY_ + 1)), -1);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      int& slot = cells_[offset(nodes[i].x, nodes[i].y)];
      if (slot < 0) slot = static_cast<int>(i);
    }
  }

  int at(int x, int y) const {
    if (cells_.empty() || x < minX_ || x > maxX_ || y < minY_ || y > maxY_) return -1;
    return cells_[offset(x, y)];
  }

private:
  std::size_t offset(int x, int y) const {
    return static_cast<std::size_t>((static_cast<int64_t>(y) - minY_) * width_ +
                                    (static_cast<int64_t>(x) - minX_));
  }

  int minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0;
  int64_t width_ = 0;
  std::vector<int> cells_;
};

struct Open {
  int f;
  int h;
  uint64_t order;
  int index;
  int g;
};

// std::priority_queue pops the largest; "larger" here means later to pop.
struct Later {
  bool operator()(const Open& a, const Open& b) const {
    if (a.f != b.f) return a.f > b.f;
    if (a.h != b.h) return a.h > b.h;
    return a.order > b.order;
  }
};

int manhattan(const Node& a, const Node& b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

} // namespace

std::vector<Node> search(const Node& start, const Node& goal, std::span<const Node> nodes,
                         AdjacentFn adjacent, const void* context) {
  const CellIndex cells(nodes);
  const int s = cells.at(start.x, start.y);
  const int t = cells.at(goal.x, goal.y);
  if (s < 0 || t < 0 || nodes[s].id != start.id || nodes[t].id != goal.id) return {};
  if (s == t) return {nodes[s]};

  constexpr int UNSEEN = std::numeric_limits<int>::max();
  std::vector<int> g(nodes.size(), UNSEEN);
  std::vector<int> parent(nodes.size(), -1);
  std::vector<char> closed(nodes.size(), 0);
  std::priority_queue<Open, std::vector<Open>, Later> open;
  uint64_t order = 0;

  g[s] = 0;
  const int h0 = manhattan(nodes[s], nodes[t]);
  open.push({h0, h0, order++, s, 0});
  while (!open.empty()) {
    const Open cur = open.top();
    open.pop();
    // Stale entries: the node was reached more cheaply after this was pushed.
    if (closed[cur.index] || cur.g != g[cur.index]) continue;
    closed[cur.index] = 1;
    if (cur.index == t) break;
    const Node& here = nodes[cur.index];
    std::array<int, 4> next = {cells.at(here.x, here.y - 1), cells.at(here.x - 1, here.y),
                               cells.at(here.x + 1, here.y), cells.at(here.x, here.y + 1)};
    std::sort(next.begin(), next.end());
    for (int n : next) {
      if (n < 0 || closed[n] || !adjacent(context, here, nodes[n])) continue;
      const int cost = cur.g + 1;
      if (cost >= g[n]) continue;
      g[n] = cost;
      parent[n] = cur.index;
      const int h = manhattan(nodes[n], nodes[t]);
      open.push({cost + h, h, order++, n, cost});
    }
  }
  if (!closed[t]) return {};

  std::vector<Node> path;
  for (int i = t; i >= 0; i = parent[i])
    path.push_back(nodes[i]);
  std::reverse(path.begin(), path.end());
  return path;
}

} // namespace astar

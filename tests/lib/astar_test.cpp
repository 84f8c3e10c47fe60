/*
 * Checks the path search against boards with known answers, against a separate breadth-first
 * search, and against its tie-break on open ground. Boards are written as text: Grid turns them
 * into the node list the search takes, and steps() turns the resulting path back into a word of
 * moves. Node ids are part of the contract, since a node with the right cell but another id does
 * not count as the goal. Helpers that build nodes by hand therefore use Grid's numbering, x *
 * height + y + 1.
 */
#include "lib/astar.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using astar::Node;

// A text grid: '.' open, '#' closed, 'S' start, 'G' goal, 'g' a goal on a
// closed cell that is listed anyway (a monster's target stands there).
struct Grid {
  std::vector<std::string> rows;
  int width() const { return static_cast<int>(rows[0].size()); }
  int height() const { return static_cast<int>(rows.size()); }
  char at(int x, int y) const { return rows[y][x]; }
  Node find(char c) const {
    // Scans column by column and returns the first match, with the id nodes() gives that cell. A
    // missing character gives id -1, which callers test for.
    for (int x = 0, id = 1; x < width(); ++x)
      for (int y = 0; y < height(); ++y, ++id)
        if (at(x, y) == c) return {x, y, id};
    return {-1, -1, -1};
  }
  // Column-major like the monsters' list; ids count every cell.
  std::vector<Node> nodes() const {
    std::vector<Node> out;
    // The id advances on closed cells too, so it depends on position alone: with height 2, cell
    // (1, 0) has id 3 whatever stands before it.
    for (int x = 0, id = 1; x < width(); ++x)
      for (int y = 0; y < height(); ++y, ++id)
        if (at(x, y) != '#') out.push_back({x, y, id});
    return out;
  }
};

bool orthogonal(const Node& a, const Node& b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y) == 1; }

// The path as a word of steps: L, R, U, D.
std::string steps(const std::vector<Node>& path) {
  std::string out;
  // Starts at the second node, so an empty path and a one-node path both give an empty word.
  for (std::size_t i = 1; i < path.size(); ++i) {
    const int dx = path[i].x - path[i - 1].x;
    const int dy = path[i].y - path[i - 1].y;
    out += dx == 1 ? 'R' : dx == -1 ? 'L' : dy == 1 ? 'D' : dy == -1 ? 'U' : '?';
  }
  return out;
}

struct Case {
  const char* name;
  std::vector<std::string> rows;
  bool found;
  const char* path;
};

TEST(AStar, FixtureBoardsGiveTheirExactPaths) {
  const std::vector<Case> cases = {
      {"open", {"S...", "....", "...G"}, true, "DDRRR"},
      {"wall between", {"S#..", ".#..", "...G"}, true, "DDRRR"},
      {"wall forcing a detour up", {"...", ".#.", "S#G"}, true, "UURRDD"},
      {"maze", {"S.#....", "#.#.##.", "#...#G.", "####..."}, true, "RDDRRUURRRDDL"},
      {"no path", {"S#.", "##.", "..G"}, false, ""},
      {"start equals goal", {"..", ".S"}, true, ""},
      {"listed closed goal", {"S.g", "..."}, true, "RR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Grid grid{c.rows};
    const Node start = grid.find('S');
    Node goal = grid.find('G');
    // Falls back from 'G' to 'g' and then to the start, which is how the board without a goal
    // letter tests start equal to goal.
    if (goal.id < 0) goal = grid.find('g');
    if (goal.id < 0) goal = start;
    std::vector<Node> nodes = grid.nodes();
    // nodes() already lists 'g' as a cell that is not '#', so the goal is in the list twice here
    // and the path must still be "RR".
    if (grid.at(goal.x, goal.y) == 'g') nodes.push_back(goal);
    const std::vector<Node> path = astar::search(start, goal, nodes, orthogonal);
    ASSERT_EQ(!path.empty(), c.found);
    // front() and back() below need a non-empty path.
    if (!c.found) continue;
    EXPECT_EQ(path.front(), start);
    EXPECT_EQ(path.back(), goal);
    EXPECT_EQ(steps(path), c.path);
  }
}

TEST(AStar, MissingStartOrGoalGivesNothing) {
  const Grid grid{{"S..", "..G"}};
  const Node start = grid.find('S');
  const Node goal = grid.find('G');
  std::vector<Node> nodes = grid.nodes();
  std::vector<Node> noStart, noGoal;
  // Two lists, each lacking one endpoint, while the rest keep their order and ids.
  for (const Node& n : nodes) {
    if (!(n == start)) noStart.push_back(n);
    if (!(n == goal)) noGoal.push_back(n);
  }
  EXPECT_TRUE(astar::search(start, goal, noStart, orthogonal).empty());
  EXPECT_TRUE(astar::search(start, goal, noGoal, orthogonal).empty());
  EXPECT_TRUE(astar::search(start, goal, std::vector<Node>{}, orthogonal).empty());
  // The right cell under another id is not the goal.
  EXPECT_TRUE(astar::search(start, Node{goal.x, goal.y, goal.id + 100}, nodes, orthogonal).empty());
  // Start equal to goal but not listed: nothing, not a one-node path.
  EXPECT_TRUE(astar::search(start, start, noStart, orthogonal).empty());
}

// On open ground the first step is the first of left, up, down, right that
// brings the walker closer; from then on it keeps that axis to the end.
TEST(AStar, TieBreakOnAnOpenBoardForEveryPairOfCells) {
  const Grid grid{std::vector<std::string>(9, std::string(9, '.'))};
  const std::vector<Node> nodes = grid.nodes();
  for (const Node& s : nodes)
    for (const Node& t : nodes) {
      const int dx = t.x - s.x, dy = t.y - s.y;
      const std::string vertical(std::abs(dy), dy < 0 ? 'U' : 'D');
      // Left goes before the vertical run and right after it. From (2, 3) to (0, 1) the word is
      // "LLUU"; from (0, 0) to (2, 1) it is "DRR".
      const std::string want = dx < 0 ? std::string(-dx, 'L') + vertical : vertical + std::string(dx, 'R');
      ASSERT_EQ(steps(astar::search(s, t, nodes, orthogonal)), want)
          << s.x << "," << s.y << " -> " << t.x << "," << t.y;
    }
}

// Breadth-first distance over the same listed nodes and the same test.
int bfs(const Grid& grid, const Node& s, const Node& t) {
  // Indexed row by row, unlike the ids; -1 marks a cell not yet reached.
  std::vector<int> dist(grid.width() * grid.height(), -1);
  std::deque<Node> queue{s};
  dist[s.y * grid.width() + s.x] = 0;
  while (!queue.empty()) {
    const Node n = queue.front();
    queue.pop_front();
    if (n == t) return dist[n.y * grid.width() + n.x];
    const int d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& o : d) {
      const int x = n.x + o[0], y = n.y + o[1];
      if (x < 0 || y < 0 || x >= grid.width() || y >= grid.height()) continue;
      if (grid.at(x, y) == '#' || dist[y * grid.width() + x] >= 0) continue;
      dist[y * grid.width() + x] = dist[n.y * grid.width() + n.x] + 1;
      // The id is rebuilt by Grid's column-major rule, so the comparison with the target can
      // succeed.
      queue.push_back({x, y, x * grid.height() + y + 1});
    }
  }
  return -1;
}

TEST(AStar, PropertyShortestValidAndRepeatable) {
  // A fixed seed gives the same boards on each run, so the traced round number is enough to find a
  // failing one.
  std::mt19937 rng(20270103);
  for (int round = 0; round < 300; ++round) {
    const int w = 1 + static_cast<int>(rng() % 30), h = 1 + static_cast<int>(rng() % 30);
    const int wallPercent = static_cast<int>(rng() % 45);
    Grid grid{std::vector<std::string>(h, std::string(w, '.'))};
    for (auto& row : grid.rows)
      for (char& c : row)
        if (static_cast<int>(rng() % 100) < wallPercent) c = '#';
    const int sx = static_cast<int>(rng() % w), sy = static_cast<int>(rng() % h);
    const int tx = static_cast<int>(rng() % w), ty = static_cast<int>(rng() % h);
    // Opened after the walls are strewn, so both endpoints are in the node list; they may also be
    // the same cell.
    grid.rows[sy][sx] = '.';
    grid.rows[ty][tx] = '.';
    const Node s{sx, sy, sx * h + sy + 1}, t{tx, ty, tx * h + ty + 1};
    const std::vector<Node> nodes = grid.nodes();
    SCOPED_TRACE(round);
    const std::vector<Node> path = astar::search(s, t, nodes, orthogonal);
    const int want = bfs(grid, s, t);
    // Path length in steps. An empty path gives 0 - 1 = -1, the value bfs() returns when there is
    // no route, and start equal to goal gives 0.
    ASSERT_EQ(static_cast<int>(path.size()) - 1, want);
    for (std::size_t i = 0; i < path.size(); ++i) {
      ASSERT_NE(grid.at(path[i].x, path[i].y), '#');
      ASSERT_EQ(path[i].id, path[i].x * h + path[i].y + 1);
      if (i > 0) {
        ASSERT_TRUE(orthogonal(path[i - 1], path[i]));
      }
    }
    EXPECT_EQ(astar::search(s, t, nodes, orthogonal), path);
  }
}

TEST(AStar, TheAdjacencyTestIsObeyed) {
  const Grid grid{{"S.G", "..."}};
  const Node s = grid.find('S'), t = grid.find('G');
  // With height 2 the cell (1, 0) has id 1 * 2 + 0 + 1 = 3; another id would never match the node
  // the search passes to the test.
  const Node mid{1, 0, 3};
  // Refuse the one pair the open route would take, in one direction only.
  const auto refuse = [&](const Node& a, const Node& b) { return orthogonal(a, b) && !(a == s && b == mid); };
  const std::vector<Node> nodes = grid.nodes();
  EXPECT_EQ(steps(astar::search(s, t, nodes, orthogonal)), "RR");
  // Only the step from S to mid is refused, so mid may still be entered from below: down, right,
  // up, right.
  EXPECT_EQ(steps(astar::search(s, t, nodes, refuse)), "DRUR");
  int calls = 0;
  const auto never = [&](const Node&, const Node&) {
    ++calls;
    return false;
  };
  EXPECT_TRUE(astar::search(s, t, nodes, never).empty());
  // An empty result could also come from not searching, so the count shows that the test was
  // consulted.
  EXPECT_GT(calls, 0);
}

} // namespace

// Shortest orthogonal paths over a list of grid nodes the caller builds.
// The caller decides which cells are passable by which nodes it lists; the
// adjacency test may refuse a pair on top of that. Nothing is cached: every
// call searches afresh, so a stale path can never come back.
//
// Ties are fixed so replays, board copies and tests agree: the open set is a
// binary heap ordered by f, then h (Manhattan), then insertion order; a
// node's candidates are the listed nodes on its four orthogonal cells, tried
// in list order; a parent is replaced only by a strictly shorter route. With
// a column-major list (x outer, y inner) a walker on open ground therefore
// first takes the first of left, up, down, right that brings it closer.
#pragma once

#include <span>
#include <vector>

namespace astar {

struct Node {
  int x = 0;
  int y = 0;
  int id = 0;
  bool operator==(const Node&) const = default;
};

// The adjacency test as a plain function over an opaque context.
using AdjacentFn = bool (*)(const void* context, const Node& from, const Node& to);

// The nodes of a shortest path from start to goal, both included; empty when
// there is none or when start or goal is not in the list. Start equal to goal
// gives the one-node path. A node is found by its cell and must carry the
// same id there; of two nodes on one cell the first listed counts.
std::vector<Node> search(const Node& start, const Node& goal, std::span<const Node> nodes,
                         AdjacentFn adjacent, const void* context);

template <class Adjacent>
std::vector<Node> search(const Node& start, const Node& goal, std::span<const Node> nodes,
                         const Adjacent& adjacent) {
  // A local callable object, so plain functions and lambdas pass alike.
  const auto test = [&adjacent](const Node& a, const Node& b) { return static_cast<bool>(adjacent(a, b)); };
  using Test = decltype(test);
  return search(
      start, goal, nodes,
      [](const void* c, const Node& a, const Node& b) { return (*static_cast<const Test*>(c))(a, b); },
      &test);
}

} // namespace astar

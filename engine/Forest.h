// The command-line counter's way to the components: a disjoint-set forest
// over the vertices 1..MaxVertex, joined straight from the file's pairs
// (LoadForest.h reads them into it), with no edge table and no sort. Union by
// size and path halving keep every pair nearly constant in cost, whatever the
// order of the pairs.
//
// Like the marks, the forest is a static table over the vertices (element 0
// unused) that every load starts afresh.
#pragma once

#include <cstdint>
#include <utility>

#include "Graph.h"

using TVertexTable = int32_t[MaxVertex + 1];

// The parent of each vertex; a root is its own parent.
extern TVertexTable ForestParent;
// The number of vertices in each root's tree; meaningless below the roots.
extern TVertexTable ForestSize;

// Every vertex a tree of its own.
void ClearForest();

// The forest's operations on the tables of any forest: a second thread of
// the counter joins part of a file in a forest of its own.
void ClearForestIn(TVertexTable& parent, TVertexTable& size);

// The root of vertex's tree. Halves the path on the way. Inline, as JoinIn
// is: the reading loop calls them for every pair.
inline int32_t FindRootIn(TVertexTable& parent, int32_t vertex) {
  while (parent[vertex] != vertex) {
    parent[vertex] = parent[parent[vertex]];
    vertex = parent[vertex];
  }
  return vertex;
}

// What a join met, for a reader that shows each pair's outcome. When the two
// ends' trees were two (Joined), Root is the one that stays a root, Under
// the one put under it, and the sizes theirs before. When they were one
// tree, Root is its root and the rest 0: its size is the forest's to read
// for a reader that wants it, so that the reading loop, where most pairs of
// a long file are such, spares the load.
struct TJoinSeen {
  int32_t Root = 0;
  int32_t Under = 0;
  int32_t RootSize = 0;
  int32_t UnderSize = 0;
  bool Joined() const { return Under != 0; }
};

// Puts the trees of a and b together; true when they were two. Tells seen
// what it met: a caller that never reads it pays nothing, since the join is
// inline and the stores are dropped.
inline bool JoinIn(TVertexTable& parent, TVertexTable& size, int32_t a, int32_t b, TJoinSeen& seen) {
  a = FindRootIn(parent, a);
  b = FindRootIn(parent, b);
  if (a == b) {
    seen = {a, 0, 0, 0};
    return false;
  }
  // The smaller tree goes under the larger, so no path grows longer than
  // log2 of its tree's size.
  if (size[a] < size[b]) std::swap(a, b);
  seen = {a, b, size[a], size[b]};
  parent[b] = a;
  size[a] += size[b];
  return true;
}

inline bool JoinIn(TVertexTable& parent, TVertexTable& size, int32_t a, int32_t b) {
  TJoinSeen unread;
  return JoinIn(parent, size, a, b, unread);
}

inline int32_t FindRoot(int32_t vertex) { return FindRootIn(ForestParent, vertex); }
inline bool JoinVertices(int32_t a, int32_t b) { return JoinIn(ForestParent, ForestSize, a, b); }

// The component of each vertex, named by its smallest vertex.
using TComponentLeaders = TVertexTable;

// The leaders of the components that the forest holds, or the forest of
// parent.
void ForestLeaders(TComponentLeaders& leaders);
void ForestLeadersIn(TVertexTable& parent, TComponentLeaders& leaders);

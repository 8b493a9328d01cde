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

// The root of vertex's tree. Halves the path on the way. Inline, as
// JoinVertices is: the reading loop calls them for every pair.
inline int32_t FindRoot(int32_t vertex) {
  while (ForestParent[vertex] != vertex) {
    ForestParent[vertex] = ForestParent[ForestParent[vertex]];
    vertex = ForestParent[vertex];
  }
  return vertex;
}

// Puts the trees of a and b together; true when they were two.
inline bool JoinVertices(int32_t a, int32_t b) {
  a = FindRoot(a);
  b = FindRoot(b);
  if (a == b) return false;
  // The smaller tree goes under the larger, so no path grows longer than
  // log2 of its tree's size.
  if (ForestSize[a] < ForestSize[b]) std::swap(a, b);
  ForestParent[b] = a;
  ForestSize[a] += ForestSize[b];
  return true;
}

// The component of each vertex, named by its smallest vertex.
using TComponentLeaders = TVertexTable;

// The leaders of the components that the forest holds.
void ForestLeaders(TComponentLeaders& leaders);

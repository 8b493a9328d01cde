#include "Forest.h"

#include <utility>

#include "ForestPairs.h"

TVertexTable ForestParent;
TVertexTable ForestSize;

void ClearForest() {
  for (int32_t v = 1; v <= MaxVertex; ++v) {
    ForestParent[v] = v;
    ForestSize[v] = 1;
  }
}

int32_t FindRoot(int32_t vertex) {
  while (ForestParent[vertex] != vertex) {
    ForestParent[vertex] = ForestParent[ForestParent[vertex]];
    vertex = ForestParent[vertex];
  }
  return vertex;
}

bool JoinVertices(int32_t a, int32_t b) {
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

void LoadForest(int32_t& components) {
  LoadForestSeeing(components, [](int32_t, int32_t) {});
}

void ForestLeaders(TComponentLeaders& leaders) {
  // The first vertex met of each tree is its smallest; its root keeps it.
  TVertexTable rootLeader = {};
  for (int32_t v = 1; v <= MaxVertex; ++v) {
    const int32_t root = FindRoot(v);
    if (rootLeader[root] == 0) rootLeader[root] = v;
    leaders[v] = rootLeader[root];
  }
}

#include "Forest.h"

TVertexTable ForestParent;
TVertexTable ForestSize;

void ClearForest() {
  for (int32_t v = 1; v <= MaxVertex; ++v) {
    ForestParent[v] = v;
    ForestSize[v] = 1;
  }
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

#include "Forest.h"

TVertexTable ForestParent;
TVertexTable ForestSize;

void ClearForestIn(TVertexTable& parent, TVertexTable& size) {
  for (int32_t v = 1; v <= MaxVertex; ++v) {
    parent[v] = v;
    size[v] = 1;
  }
}

void ClearForest() { ClearForestIn(ForestParent, ForestSize); }

void ForestLeaders(TComponentLeaders& leaders) { ForestLeadersIn(ForestParent, leaders); }

void ForestLeadersIn(TVertexTable& parent, TComponentLeaders& leaders) {
  // The first vertex met of each tree is its smallest; its root keeps it.
  TVertexTable rootLeader = {};
  for (int32_t v = 1; v <= MaxVertex; ++v) {
    const int32_t root = FindRootIn(parent, v);
    if (rootLeader[root] == 0) rootLeader[root] = v;
    leaders[v] = rootLeader[root];
  }
}

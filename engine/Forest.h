// The command-line counter's way to the components: a disjoint-set forest
// over the vertices 1..MaxVertex, joined straight from the file's pairs, with
// no edge table and no sort. Union by size and path halving keep every pair
// nearly constant in cost, whatever the order of the pairs.
//
// Like the marks, the forest is a static table over the vertices (element 0
// unused) that every load starts afresh.
#pragma once

#include <cstdint>

#include "Graph.h"

using TVertexTable = int32_t[MaxVertex + 1];

// The parent of each vertex; a root is its own parent.
extern TVertexTable ForestParent;
// The number of vertices in each root's tree; meaningless below the roots.
extern TVertexTable ForestSize;

// Every vertex a tree of its own.
void ClearForest();

// The root of vertex's tree. Halves the path on the way.
int32_t FindRoot(int32_t vertex);

// Puts the trees of a and b together; true when they were two.
bool JoinVertices(int32_t a, int32_t b);

// Reads the edge list named by the path box as LoadEdges does, with the same
// pairs, errors and limit, but joins each pair in the forest instead of
// storing it; the blank pair (0, 0) joins nothing. Sets components to the
// number of connected components of 1..MaxVertex. Throws EInOutError as
// LoadEdges does; on failure components keeps its value and the forest means
// nothing. Touches no edge table. O(file size), nearly constant per pair.
void LoadForest(int32_t& components);

// The component of each vertex, named by its smallest vertex.
using TComponentLeaders = TVertexTable;

// The leaders of the components that the forest holds.
void ForestLeaders(TComponentLeaders& leaders);

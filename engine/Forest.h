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
//
// Past kJoinThreadAfter pairs (but in the page, which runs one thread) the
// joins move to a second thread, handed the pairs in batches in file order,
// while this one reads on and decides every stop alone. A thread that cannot
// be made leaves the joins on this one.
void LoadForest(int32_t& components);

// The pairs read before the second thread pays for its start: about 1 MB of
// a file of short lines.
constexpr int32_t kJoinThreadAfter = 100'000;

// While one lives, LoadForest starts its second thread at the first pair,
// whatever the file's size: the checks of the hand-over read small files.
class TJoinThreadAlways {
 public:
  TJoinThreadAlways() : was_(always_) { always_ = true; }
  ~TJoinThreadAlways() { always_ = was_; }
  TJoinThreadAlways(const TJoinThreadAlways&) = delete;
  TJoinThreadAlways& operator=(const TJoinThreadAlways&) = delete;
  static bool Always() { return always_; }

 private:
  static inline bool always_ = false;
  bool was_;
};

// The component of each vertex, named by its smallest vertex.
using TComponentLeaders = TVertexTable;

// The leaders of the components that the forest holds.
void ForestLeaders(TComponentLeaders& leaders);

#include "Graph.h"
#include "GraphSteps.h"

// Moves a hole instead of swapping: the pivot's place is the hole, filled
// alternately from the right and the left. Both comparisons are strict, so
// entries equal to the pivot cross over and a range of equal Sources splits
// in the middle.
void PartitionEdges(int32_t lo, int32_t hi, TEdge* table, int32_t& position) {
  const TEdge pivot = table[lo];
  while (lo < hi) {
    while (lo < hi && table[hi].Source > pivot.Source) --hi;
    if (lo < hi) {
      table[lo++] = table[hi];  // the hole moves to hi
      while (lo < hi && table[lo].Source < pivot.Source) ++lo;
      if (lo < hi) table[hi--] = table[lo];  // the hole moves to lo
    }
  }
  table[lo] = pivot;
  position = lo;
}

void SortEdges(TEdge* table, int32_t first, int32_t last) {
  TNoSteps none;
  SortEdges(table, first, last, none);
}

int32_t FirstEdgeOf(int32_t count, int32_t vertex) { return FirstEdgeIn(Edges, count, vertex); }

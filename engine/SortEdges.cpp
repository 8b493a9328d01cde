#include "Graph.h"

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

// Recurses into the smaller part and loops on the larger, so an input that
// makes every partition lopsided (one already ordered by Source) costs time
// but never stack: the depth stays below log2 of the range.
void SortEdges(TEdge* table, int32_t first, int32_t last) {
  while (last - first >= 1) {
    int32_t p;
    PartitionEdges(first, last, table, p);
    if (p - first < last - p) {
      if (p - first > 1) SortEdges(table, first, p - 1);
      first = p + 1;
    } else {
      if (last - p > 1) SortEdges(table, p + 1, last);
      last = p - 1;
    }
  }
}

int32_t FirstEdgeOf(int32_t count, int32_t vertex) {
  int32_t lo = 1;
  int32_t hi = count;
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (Edges[mid].Source > vertex)
      hi = mid - 1;
    else if (Edges[mid].Source < vertex)
      lo = mid + 1;
    else
      lo = hi = mid;
  }
  // The search stops on any entry of the vertex; walk back to its first.
  // With count 0 this looks at entry 1 only, which the caller never scans.
  while (lo > 0 && Edges[lo].Source == vertex) --lo;
  return lo + 1;
}

// The window's sort, lookup and search, written once with an observer: the
// window passes one that does nothing, which compiles away, and the page
// passes one that records each step to show how the components are found.
// All work on any table of entries, not only Edges, so that the page can
// search a table sized to its drawn edges.
#pragma once

#include <cstdint>

#include "Graph.h"
#include "VertexQueue.h"

// Sees nothing: the window's own path.
struct TNoSteps {
  // Entries first..last of the table are in their final places.
  void Placed(int32_t, int32_t) {}
  // start, not yet seen, begins a search: it is the queue's only vertex.
  void Started(int32_t) {}
  // v is taken off the queue.
  void Taken(int32_t) {}
  // w, not yet seen, is put on the queue.
  void Queued(int32_t) {}
};

namespace graph_steps {

inline bool IsVertex(int32_t v) { return v >= 1 && v <= MaxVertex; }

// Empties the search's queue however the search ends. A finished search has
// emptied it already; one that a failed put cuts short would otherwise leave
// every node still queued allocated.
struct TQueueDrain {
  TVertexQueue& Queue;
  ~TQueueDrain() {
    int32_t v;
    while (!QueueIsEmpty(Queue)) QueueGet(Queue, v);
  }
};

}  // namespace graph_steps

// Partitions table[lo..hi] around its first entry and delivers that entry's
// final index: Sources left of it are <=, right of it >=.
//
// Moves a hole instead of swapping: the pivot's place is the hole, filled
// alternately from the right and the left. Both comparisons are strict, so
// entries equal to the pivot cross over and a range of equal Sources splits
// in the middle.
inline void PartitionEdges(int32_t lo, int32_t hi, TEdge* table, int32_t& position) {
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

// SortEdges (see Graph.h), telling steps of each range it leaves in place.
// Recurses into the smaller part and loops on the larger, so an input that
// makes every partition lopsided (one already ordered by Source) costs time
// but never stack: the depth stays below log2 of the range.
template <class TSteps>
void SortEdges(TEdge* table, int32_t first, int32_t last, TSteps& steps) {
  while (last - first >= 1) {
    int32_t p;
    PartitionEdges(first, last, table, p);
    steps.Placed(p, p);
    if (p - first < last - p) {
      if (p - first > 1)
        SortEdges(table, first, p - 1, steps);
      else if (p > first)
        steps.Placed(first, first);
      first = p + 1;
    } else {
      if (last - p > 1)
        SortEdges(table, p + 1, last, steps);
      else if (last > p)
        steps.Placed(last, last);
      last = p - 1;
    }
  }
  if (first == last) steps.Placed(first, first);
}

// FirstEdgeOf (see Graph.h) in table[1..count].
inline int32_t FirstEdgeOfIn(const TEdge* table, int32_t count, int32_t vertex) {
  // A table sized to no edges ends at entry 0: nothing to look at.
  if (count < 1) return 1;
  int32_t lo = 1;
  int32_t hi = count;
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (table[mid].Source > vertex)
      hi = mid - 1;
    else if (table[mid].Source < vertex)
      lo = mid + 1;
    else
      lo = hi = mid;
  }
  // The search stops on any entry of the vertex; walk back to its first.
  while (lo > 0 && table[lo].Source == vertex) --lo;
  return lo + 1;
}

// SearchComponent (see Graph.h) over table[1..count], ordered by Source,
// telling steps of each vertex put on the queue or taken off it.
template <class TSteps>
void SearchComponent(const TEdge* table, int32_t count, int32_t start, TVertexMarks& visited,
                     TVertexMarks& state, TSteps& steps) {
  TVertexQueue q;
  QueueInit(q);
  graph_steps::TQueueDrain drain{q};
  state[start] = 1;
  QueuePut(q, start);
  steps.Started(start);
  while (!QueueIsEmpty(q)) {
    int32_t v;
    QueueGet(q, v);
    steps.Taken(v);
    visited[v] = 1;
    state[v] = 2;
    for (int32_t j = FirstEdgeOfIn(table, count, v); j <= count && table[j].Source == v; ++j) {
      const int32_t w = table[j].Target;
      // The loader admits no such target; the guard keeps the marks safe
      // whatever the table holds.
      if (graph_steps::IsVertex(w) && state[w] == 0) {
        QueuePut(q, w);
        state[w] = 1;
        steps.Queued(w);
      }
    }
  }
}

// CountComponents' loop (see Graph.h) over table[1..count], ordered by
// Source, with marks cleared by the caller: a search from vertex 1 and from
// each vertex no search before it reached. Delivers the number of searches.
template <class TSteps>
int32_t SearchComponents(const TEdge* table, int32_t count, TVertexMarks& visited, TVertexMarks& state,
                         TSteps& steps) {
  int32_t components = 0;
  int32_t v = 1;
  do {
    SearchComponent(table, count, v, visited, state, steps);
    ++components;
    while (v <= MaxVertex && visited[v] != 0) ++v;
  } while (v <= MaxVertex);
  return components;
}

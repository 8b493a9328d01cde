// The graph: a table of directed edge entries over the fixed vertices
// 1..MaxVertex, and the routines that fill, order and search it and count
// its connected components.
//
// All tables are 1-based (element 0 is unused) and live for the whole run.
// Entries 1..EdgeCount are the current graph; entries above it may hold an
// earlier, longer load and never affect a result.
#pragma once

#include <cstdint>

constexpr int32_t MaxEdges = 10'000'000;
constexpr int32_t MaxVertex = 10'000;

struct TEdge {
  int32_t Source;  // the sort key
  int32_t Target;
};

using TVertexMarks = uint8_t[MaxVertex + 1];

extern TEdge Edges[MaxEdges + 1];
extern int32_t EdgeCount;
// 0 = not reached, 1 = waiting in the search queue, 2 = expanded.
extern TVertexMarks VertexState;
// 0 = not expanded, 1 = expanded; set together with VertexState = 2.
extern TVertexMarks Visited;

// Reads the edge list named by the path box (see Host.h): two numbers a pass,
// the rest of each line skipped. Stores each pair as (a, b) and (b, a), sets
// count to the number of entries and orders them by Source.
// Throws EInOutError when the file cannot be opened or read, holds a bad
// number, a pair outside 1..MaxVertex other than (0, 0), or more than
// MaxEdges / 2 pairs. The file is closed either way; on failure count keeps
// its value and the entries written so far mean nothing.
void LoadEdges(int32_t& count);

// LoadEdges without the ordering: the entries stay in file order.
void ReadEdges(int32_t& count);

// Orders table[first..last] by ascending Source; the order of equal Sources
// is undefined. Quicksort on the first entry as pivot: O(n log n) on shuffled
// input, but one pass over the range per distinct Source on input already
// ordered by Source. Stack depth stays O(log n) whatever the input.
void SortEdges(TEdge* table, int32_t first, int32_t last);

// First entry of vertex in Edges[1..count], which must be ordered by Source.
// When vertex has no entry, an index from which a forward scan bounded by
// count finds none. O(log count + degree).
int32_t FirstEdgeOf(int32_t count, int32_t vertex);

// Counts the connected components of vertices 1..MaxVertex over
// Edges[1..count] and shows "Komponensek száma: N" (see Host.h).
// O(MaxVertex log count + count).
void CountComponents(int32_t count);

// Breadth-first search from start over Edges[1..count]: marks every vertex it
// reaches, start included, as expanded in visited and state. Targets outside
// 1..MaxVertex are ignored. Throws std::bad_alloc if the queue cannot grow.
void SearchComponent(int32_t count, int32_t start, TVertexMarks& visited, TVertexMarks& state);

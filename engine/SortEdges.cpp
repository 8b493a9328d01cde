/*
 * Runs the shared sort with no observer, and the shared lookup on Edges.
 */
#include "Graph.h"
#include "SortAndSearch.h"

void SortEdges(TEdge* table, int32_t first, int32_t last) {
  TNoSteps none;
  SortEdges(table, first, last, none);
}

int32_t FirstEdgeOf(int32_t count, int32_t vertex) { return FirstEdgeOfIn(Edges, count, vertex); }

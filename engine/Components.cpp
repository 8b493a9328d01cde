/*
 * Counts components by searching the shared Edges table and shows the number as a message.
 */
#include <cstring>

#include "ComponentText.h"
#include "Graph.h"
#include "Host.h"
#include "SortAndSearch.h"

void SearchComponent(int32_t count, int32_t start, TVertexMarks& visited, TVertexMarks& state) {
  TNoSteps none;
  SearchComponent(Edges, count, start, visited, state, none);
}

void CountComponents(int32_t count) {
  // Both tables outlive a count, so marks of an earlier one must go first.
  std::memset(Visited, 0, sizeof Visited);
  std::memset(VertexState, 0, sizeof VertexState);

  TNoSteps none;
  const int32_t components = SearchComponents(Edges, count, Visited, VertexState, none);
  ShowMessage(CountMessage(components));
}

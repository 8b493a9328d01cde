#include <cstring>

#include "ComponentText.h"
#include "Graph.h"
#include "GraphSteps.h"
#include "Host.h"

void SearchComponent(int32_t count, int32_t start, TVertexMarks& visited, TVertexMarks& state) {
  TNoSteps none;
  SearchComponent(Edges, count, start, visited, state, none);
}

void CountComponents(int32_t count) {
  std::memset(Visited, 0, sizeof Visited);
  std::memset(VertexState, 0, sizeof VertexState);

  int32_t components = 0;
  int32_t v = 1;
  do {
    SearchComponent(count, v, Visited, VertexState);
    ++components;
    while (v <= MaxVertex && Visited[v] != 0) ++v;
  } while (v <= MaxVertex);

  ShowMessage(CountMessage(components));
}

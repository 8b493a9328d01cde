#include "Graph.h"
#include "ReadPairs.h"

void ReadEdges(int32_t& count) {
  int32_t i = 1;
  const int32_t pairs = ReadPairs([&i](int32_t a, int32_t b) {
    Edges[i] = {a, b};
    Edges[i + 1] = {b, a};
    i += 2;
  });
  count = 2 * pairs;
}

void LoadEdges(int32_t& count) {
  ReadEdges(count);
  SortEdges(Edges, 1, count);
}

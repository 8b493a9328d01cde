#include "Graph.h"
#include "ReadPairs.h"

namespace {

// The reading loop's sink: each batch of pairs stored as two entries a pair.
// The next free entry is held in a local while a batch is stored; a counter
// the stores might alias (both are int32_t) would be reloaded and stored
// again for every pair.
struct TStoreEdges {
  TPair Pairs[256];
  int32_t Next = 1;  // Edges' next free entry
  std::span<TPair> Room() { return Pairs; }
  void Filled(int n) {
    TEdge* entry = Edges + Next;
    for (int i = 0; i < n; ++i) {
      entry[2 * i] = {Pairs[i].A, Pairs[i].B};
      entry[2 * i + 1] = {Pairs[i].B, Pairs[i].A};
    }
    Next += 2 * n;
  }
};

}  // namespace

void ReadEdges(int32_t& count) {
  TStoreEdges store;
  count = 2 * ReadPairsInto(store);
}

void LoadEdges(int32_t& count) {
  ReadEdges(count);
  SortEdges(Edges, 1, count);
}

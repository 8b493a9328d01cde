#include <cstring>

#include "ComponentText.h"
#include "Graph.h"
#include "Host.h"
#include "VertexQueue.h"

namespace {

bool IsVertex(int32_t v) { return v >= 1 && v <= MaxVertex; }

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

}  // namespace

void SearchComponent(int32_t count, int32_t start, TVertexMarks& visited, TVertexMarks& state) {
  TVertexQueue q;
  QueueInit(q);
  TQueueDrain drain{q};
  state[start] = 1;
  QueuePut(q, start);
  while (!QueueIsEmpty(q)) {
    int32_t v;
    QueueGet(q, v);
    visited[v] = 1;
    state[v] = 2;
    for (int32_t j = FirstEdgeOf(count, v); j <= count && Edges[j].Source == v; ++j) {
      const int32_t w = Edges[j].Target;
      // The loader admits no such target; the guard keeps the marks safe
      // whatever the table holds.
      if (IsVertex(w) && state[w] == 0) {
        QueuePut(q, w);
        state[w] = 1;
      }
    }
  }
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

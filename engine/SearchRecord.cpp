/*
 * Stores each edge in both directions, sorts the table by first vertex, then searches it, one
 * recorder observing both steps. The sort calls only Placed, which feeds progress; the search
 * calls the other three, which fill the record. Sorting must come first, since the search looks up
 * a vertex's edges by binary search.
 */
#include "SearchRecord.h"

#include <chrono>
#include <memory>

#include "Graph.h"
#include "SortAndSearch.h"

namespace {

// Progress at most this often, and the clock read only every so many
// placements, since the sort places an entry in a few nanoseconds.
constexpr auto ProgressEvery = std::chrono::milliseconds(200);
constexpr int32_t PlacementsPerLook = 256;

class TSearchRecorder {
 public:
  TSearchRecorder(TSearchRecord& record, const TSortProgress& progress, int32_t entries)
      : Record(record), Progress(progress), Entries(entries) {}

  void Placed(int32_t first, int32_t last) {
    PlacedCount += last - first + 1;
    if (++Calls % PlacementsPerLook != 0) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - LastTold < ProgressEvery) return;
    LastTold = now;
    Progress(PlacedCount, Entries);
  }
  void Started(int32_t) { ++QueuedCount; }
  void Taken(int32_t v) {
    Record.Order.push_back(uint16_t(v));
    Record.Queued.push_back(QueuedCount);
  }
  // Raises the entry Taken has just pushed: if vertex 1 starts and finds 2 and 3 unseen, it goes
  // from 1 to 2 to 3.
  void Queued(int32_t) { Record.Queued.back() = ++QueuedCount; }

 private:
  TSearchRecord& Record;
  const TSortProgress& Progress;
  int32_t Entries;
  int32_t PlacedCount = 0;
  int32_t Calls = 0;
  int32_t QueuedCount = 0;
  // Set at construction, so a sort shorter than ProgressEvery reports nothing.
  std::chrono::steady_clock::time_point LastTold = std::chrono::steady_clock::now();
};

struct TSearchMarks {
  TVertexMarks Visited = {};
  TVertexMarks State = {};
};

}  // namespace

TSearchRecord RecordSearch(const uint16_t* ends, int32_t count, const TSortProgress& progress) {
  // Entries are numbered from 1; entry 0 stays unused.
  std::vector<TEdge> table(count + 1);
  for (int32_t i = 0; i + 1 < count; i += 2) {
    table[i + 1] = {ends[i], ends[i + 1]};
    table[i + 2] = {ends[i + 1], ends[i]};
  }
  TSearchRecord record;
  record.Order.reserve(MaxVertex);
  record.Queued.reserve(MaxVertex);
  TSearchRecorder recorder(record, progress, count);
  SortEdges(table.data(), 1, count, recorder);
  // Value-initialised, so the marks start at zero as SearchComponents needs.
  const auto marks = std::make_unique<TSearchMarks>();
  SearchComponents(table.data(), count, marks->Visited, marks->State, recorder);
  return record;
}

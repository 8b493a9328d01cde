// The record of the window's search over a few edges: the takes written out
// by hand where each take has at most one unseen neighbour, so that the
// order does not hang on how the sort orders a vertex's entries; and what
// holds of every record.
#include <algorithm>
#include <numeric>
#include <random>

#include "Graph.h"
#include "SearchRecord.h"
#include "TestSupport.h"

namespace {

struct SearchCase {
  const char* Name;
  std::vector<uint16_t> Ends;
  // The first takes and their queued counts; every vertex after them has
  // no edge and is taken alone, in order.
  std::vector<uint16_t> Order;
  std::vector<int32_t> Queued;
};

const SearchCase Cases[] = {
    {"NoEdges", {}, {}, {}},
    {"OneEdge", {2, 1}, {1, 2}, {2, 2}},
    {"Path", {3, 2, 1, 2}, {1, 2, 3}, {2, 3, 3}},
    {"EdgeAfterLoneVertices", {7, 5}, {1, 2, 3, 4, 5, 7, 6}, {1, 2, 3, 4, 6, 6, 7}},
    {"LargestVertices", {10000, 1}, {1, 10000}, {2, 2}},
};

// What every record holds: each vertex taken once, and the queue's count
// never falling behind the takes.
void ExpectWellFormed(const TSearchRecord& record) {
  ASSERT_EQ(record.Order.size(), size_t(MaxVertex));
  ASSERT_EQ(record.Queued.size(), size_t(MaxVertex));
  std::vector<uint16_t> sorted = record.Order;
  std::sort(sorted.begin(), sorted.end());
  for (int32_t i = 0; i < MaxVertex; ++i) ASSERT_EQ(sorted[i], i + 1);
  for (int32_t i = 0; i < MaxVertex; ++i) {
    ASSERT_GE(record.Queued[i], i + 1) << i;
    if (i > 0) {
      ASSERT_GE(record.Queued[i], record.Queued[i - 1]) << i;
    }
  }
  EXPECT_EQ(record.Queued.back(), MaxVertex);
}

TEST(SearchRecord, SmallGraphsTakeByTake) {
  const TSortProgress unheard = [](int32_t, int32_t) {};
  for (const SearchCase& c : Cases) {
    SCOPED_TRACE(c.Name);
    const TSearchRecord record = RecordSearch(c.Ends.data(), int32_t(c.Ends.size()), unheard);
    ExpectWellFormed(record);
    std::vector<uint16_t> order = c.Order;
    std::vector<int32_t> queued = c.Queued;
    for (int32_t v = 1; v <= MaxVertex; ++v) {
      if (std::find(c.Order.begin(), c.Order.end(), v) != c.Order.end()) continue;
      order.push_back(uint16_t(v));
      queued.push_back(int32_t(queued.size()) + 1);
    }
    EXPECT_EQ(record.Order, order);
    EXPECT_EQ(record.Queued, queued);
  }
}

// A random graph: a take starts a component exactly when the queue was
// empty before it, as many as the components, and each component's
// vertices are taken together.
TEST(SearchRecord, StartsAreTheComponents) {
  std::mt19937 rng(3);
  std::uniform_int_distribution<int32_t> vertex(1, MaxVertex);
  std::vector<uint16_t> ends(2 * 8'000);
  for (auto& v : ends) v = uint16_t(vertex(rng));
  const TSearchRecord record = RecordSearch(ends.data(), int32_t(ends.size()), [](int32_t, int32_t) {});
  ExpectWellFormed(record);

  std::vector<int32_t> label(MaxVertex + 1);
  std::iota(label.begin(), label.end(), 0);
  for (size_t i = 0; i < ends.size(); i += 2) {
    const int32_t from = label[ends[i + 1]], to = label[ends[i]];
    if (from != to) std::replace(label.begin(), label.end(), from, to);
  }
  int32_t starts = 0;
  for (int32_t i = 0; i < MaxVertex; ++i) {
    const bool start = i == 0 || record.Queued[i - 1] == i;
    if (start) {
      ++starts;
    } else {
      ASSERT_EQ(label[record.Order[i]], label[record.Order[i - 1]]) << i;
    }
  }
  std::sort(label.begin() + 1, label.end());
  EXPECT_EQ(starts, std::unique(label.begin() + 1, label.end()) - (label.begin() + 1));
}

}  // namespace

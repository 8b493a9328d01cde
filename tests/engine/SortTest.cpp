// Ordering the edge table and finding a vertex's first entry, checked against
// the standard library rather than against a second copy of the algorithm.
#include <pthread.h>

#include <algorithm>
#include <random>

#include "SortAndSearch.h"
#include "TestSupport.h"

namespace {

using Pairs = std::vector<std::pair<int32_t, int32_t>>;

void Fill(const Pairs& pairs) {
  for (size_t i = 0; i < pairs.size(); ++i) Edges[i + 1] = {pairs[i].first, pairs[i].second};
}

Pairs Table(int32_t count) {
  Pairs out;
  for (int32_t i = 1; i <= count; ++i) out.emplace_back(Edges[i].Source, Edges[i].Target);
  return out;
}

// Sorting must give the order by Source of std::stable_sort, with each run of
// equal Sources holding the same entries in any order.
void ExpectSortedLikeTheOracle(Pairs input) {
  Fill(input);
  const int32_t count = static_cast<int32_t>(input.size());
  SortEdges(Edges, 1, count);
  Pairs got = Table(count);

  std::stable_sort(input.begin(), input.end(), [](auto& x, auto& y) { return x.first < y.first; });
  for (size_t i = 0; i < input.size(); ++i) ASSERT_EQ(got[i].first, input[i].first) << "entry " << i + 1;
  std::sort(got.begin(), got.end());
  std::sort(input.begin(), input.end());
  EXPECT_EQ(got, input);
}

Pairs RandomPairs(std::mt19937& rng, size_t n, int32_t lowest, int32_t highest) {
  std::uniform_int_distribution<int32_t> key(lowest, highest);
  Pairs out(n);
  for (auto& p : out) p = {key(rng), key(rng)};
  return out;
}

TEST(SortEdges, MatchesStableSortOnAssortedTables) {
  std::mt19937 rng(1);
  for (size_t n : {2, 3, 10, 1000, 100000}) {
    ExpectSortedLikeTheOracle(RandomPairs(rng, n, 1, MaxVertex));
    ExpectSortedLikeTheOracle(RandomPairs(rng, n, 1, 3));             // many equal Sources
    ExpectSortedLikeTheOracle(RandomPairs(rng, n, INT32_MIN, INT32_MAX));  // extremes compare right
  }
  Pairs descending, ascending;
  for (int32_t i = 0; i < 2000; ++i) {
    descending.emplace_back(2000 - i, i);
    ascending.emplace_back(i, i);
  }
  ExpectSortedLikeTheOracle(descending);
  ExpectSortedLikeTheOracle(ascending);
  ExpectSortedLikeTheOracle({{2, 1}, {1, 2}});
}

// The page's sort, with an observer and on a table of its own, orders as the
// window's does and tells of every entry once: its progress adds up.
TEST(SortEdges, ObservedSortOrdersAlikeAndPlacesEachEntryOnce) {
  struct TPlaced {
    std::vector<int> Times;
    void Placed(int32_t first, int32_t last) {
      for (int32_t i = first; i <= last; ++i) ++Times[i];
    }
    void Started(int32_t) {}
    void Taken(int32_t) {}
    void Queued(int32_t) {}
  };
  std::mt19937 rng(7);
  for (size_t n : {0, 1, 2, 3, 17, 5000}) {
    for (auto [lowest, highest] : {std::pair{1, MaxVertex}, std::pair{1, 3}}) {
      const Pairs input = RandomPairs(rng, n, lowest, highest);
      Fill(input);
      SortEdges(Edges, 1, static_cast<int32_t>(n));
      std::vector<TEdge> table(n + 1);
      for (size_t i = 0; i < n; ++i) table[i + 1] = {input[i].first, input[i].second};
      TPlaced placed{std::vector<int>(n + 1)};
      SortEdges(table.data(), 1, static_cast<int32_t>(n), placed);
      for (size_t i = 1; i <= n; ++i) {
        ASSERT_EQ(placed.Times[i], 1) << "entry " << i << " of " << n;
        ASSERT_EQ(std::pair(table[i].Source, table[i].Target), std::pair(Edges[i].Source, Edges[i].Target));
      }
    }
  }
}

TEST(SortEdges, EmptyAndSingleRangesChangeNothing) {
  Fill({{9, 1}, {3, 2}});
  SortEdges(Edges, 1, 0);
  SortEdges(Edges, 1, 1);
  SortEdges(Edges, 2, 2);
  EXPECT_EQ(Table(2), (Pairs{{9, 1}, {3, 2}}));
}

TEST(PartitionEdges, EqualSourcesSplitInTheMiddle) {
  Fill(Pairs(1001, {4, 4}));
  int32_t position = 0;
  PartitionEdges(1, 1001, Edges, position);
  EXPECT_NEAR(position, 501, 1);
}

TEST(PartitionEdges, PivotLandsBetweenSmallerAndLarger) {
  std::mt19937 rng(2);
  Pairs input = RandomPairs(rng, 5000, 1, 50);
  Fill(input);
  int32_t p = 0;
  PartitionEdges(1, 5000, Edges, p);
  EXPECT_EQ(Edges[p].Source, input[0].first);
  for (int32_t i = 1; i < p; ++i) ASSERT_LE(Edges[i].Source, Edges[p].Source);
  for (int32_t i = p + 1; i <= 5000; ++i) ASSERT_GE(Edges[i].Source, Edges[p].Source);
}

// An input ordered by Source makes every partition lopsided. Recursing into
// both sides would need one frame per distinct Source; run the sort on a
// stack far too small for that to prove it does not.
TEST(SortEdges, OrderedInputNeedsOnlyAFewFrames) {
  Pairs path;  // the mirrored entries of the path 1-2, 2-3, ..., in file order
  for (int32_t v = 1; v < 20000; ++v) {
    path.emplace_back(v, v + 1);
    path.emplace_back(v + 1, v);
  }
  Fill(path);
  const int32_t count = static_cast<int32_t>(path.size());

  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 64 * 1024);
  pthread_t thread;
  auto body = [](void* n) -> void* {
    SortEdges(Edges, 1, *static_cast<int32_t*>(n));
    return nullptr;
  };
  int32_t n = count;
  ASSERT_EQ(pthread_create(&thread, &attr, body, &n), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);

  for (int32_t i = 2; i <= count; ++i) ASSERT_LE(Edges[i - 1].Source, Edges[i].Source);
}

// The largest ordered shapes a file can give, at full size on the default
// stack: the path 1-2, ..., 9999-10000 repeated to 5,000,000 pairs, and the
// dense file listing each a with b in a+1..a+499 in ascending order.
TEST(SortEdges, LargestOrderedFilesSortOnTheDefaultStack) {
  auto sortAndCheck = [](int32_t count) {
    SortEdges(Edges, 1, count);
    for (int32_t i = 2; i <= count; ++i) ASSERT_LE(Edges[i - 1].Source, Edges[i].Source) << i;
  };
  int32_t i = 1;
  for (int32_t pair = 0; pair < MaxEdges / 2; ++pair) {
    const int32_t a = pair % (MaxVertex - 1) + 1;
    Edges[i++] = {a, a + 1};
    Edges[i++] = {a + 1, a};
  }
  sortAndCheck(i - 1);

  i = 1;
  for (int32_t a = 1; a <= MaxVertex; ++a)
    for (int32_t b = a + 1; b <= std::min(a + 499, MaxVertex); ++b) {
      Edges[i++] = {a, b};
      Edges[i++] = {b, a};
    }
  sortAndCheck(i - 1);
}

TEST(FirstEdgeOf, SmallTable) {
  Fill({{1, 0}, {1, 0}, {2, 0}, {2, 0}, {2, 0}, {5, 0}});
  EXPECT_EQ(FirstEdgeOf(6, 1), 1);
  EXPECT_EQ(FirstEdgeOf(6, 2), 3);
  EXPECT_EQ(FirstEdgeOf(6, 5), 6);
  EXPECT_EQ(FirstEdgeOf(6, 3), 7);
  EXPECT_EQ(FirstEdgeOf(6, 0), 2);
  EXPECT_EQ(FirstEdgeOf(6, 9), 7);
}

TEST(FirstEdgeOf, EmptyTableGivesAnIndexPastTheCount) {
  Fill({{7, 7}});
  for (int32_t v : {0, 1, 7, MaxVertex}) {
    const int32_t j = FirstEdgeOf(0, v);
    EXPECT_TRUE(j == 1 || j == 2) << v;
  }
}

// Present vertices: exactly std::lower_bound. Absent ones: a forward scan
// from the result finds none of them.
TEST(FirstEdgeOf, AgreesWithLowerBound) {
  std::mt19937 rng(3);
  for (auto [n, highest] : {std::pair{1, 3}, {2, 3}, {50, 20}, {5000, 300}, {20000, 10}}) {
    Pairs input = RandomPairs(rng, n, 1, highest);
    std::sort(input.begin(), input.end());
    Fill(input);
    std::vector<int32_t> sources;
    for (auto& p : input) sources.push_back(p.first);
    for (int32_t v = 0; v <= highest + 1; ++v) {
      const int32_t j = FirstEdgeOf(n, v);
      const auto it = std::lower_bound(sources.begin(), sources.end(), v);
      if (it != sources.end() && *it == v) {
        EXPECT_EQ(j, it - sources.begin() + 1) << "n=" << n << " v=" << v;
      } else {
        ASSERT_GE(j, 1);
        EXPECT_TRUE(j > n || Edges[j].Source != v) << "n=" << n << " v=" << v;
      }
    }
  }
}

}  // namespace

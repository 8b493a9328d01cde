// Counting components end to end, from file bytes to the message shown,
// against a union-find over the same pairs.
#include <numeric>
#include <random>

#include "GraphSteps.h"
#include "TestSupport.h"

namespace {

std::string Message(int components) { return "Komponensek száma: " + std::to_string(components); }

struct CountCase {
  const char* name;
  std::string bytes;
  int components;

  friend void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }
};

class CountCases : public HostFixture, public ::testing::WithParamInterface<CountCase> {};

TEST_P(CountCases, ShowsTheCount) {
  LoadBytes(GetParam().bytes);
  CountComponents(EdgeCount);
  EXPECT_EQ(Messages, std::vector<std::string>{Message(GetParam().components)});
}

std::string Chain(int32_t last) {
  std::string text;
  for (int32_t v = 1; v < last; ++v) text += std::to_string(v) + " " + std::to_string(v + 1) + "\r\n";
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, CountCases,
    ::testing::Values(CountCase{"EmptyFile", "", 10000},
                      CountCase{"OnePair", "1 2\n", 9999},
                      CountCase{"OnePairReversed", "2 1\n", 9999},
                      CountCase{"TwoPairs", "1 2\n3 4\n", 9998},
                      CountCase{"ChainThroughAll", Chain(MaxVertex), 1},
                      CountCase{"SelfLoop", "5 5\n", 10000},
                      CountCase{"PairListedTwice", "1 2\n1 2\n2 1\n", 9999},
                      CountCase{"TrailingEmptyLine", "1 2\r\n\r\n", 9999},
                      CountCase{"LastVertexJoinsTheFirst", "10000 1\n", 9999},
                      CountCase{"Triangle", "7 8\n8 9\n9 7\n", 9998},
                      CountCase{"TwoDisjointTriangles", "1 2\n2 3\n3 1\n4 5\n5 6\n6 4\n", 9996}),
    [](const auto& info) { return std::string(info.param.name); });

// Components over 1..MaxVertex of the given pairs, by union-find.
int UnionFindCount(const std::vector<std::pair<int32_t, int32_t>>& pairs) {
  std::vector<int32_t> parent(MaxVertex + 1);
  std::iota(parent.begin(), parent.end(), 0);
  auto find = [&](int32_t v) {
    while (parent[v] != v) v = parent[v] = parent[parent[v]];
    return v;
  };
  int components = MaxVertex;
  for (auto [a, b] : pairs) {
    const int32_t ra = find(a), rb = find(b);
    if (ra != rb) {
      parent[ra] = rb;
      --components;
    }
  }
  return components;
}

// Each count follows another of a different graph, so leftovers of the one
// before (marks, longer tables) would show.
TEST_F(HostFixture, AgreesWithUnionFindOnRandomGraphs) {
  std::mt19937 rng(5);
  std::uniform_int_distribution<int32_t> vertex(1, MaxVertex);
  std::vector<int> expected;
  for (int pairs : {40000, 3000, 9000, 4990, 100, 20000, 0}) {
    std::vector<std::pair<int32_t, int32_t>> edges;
    std::string text;
    for (int i = 0; i < pairs; ++i) {
      edges.emplace_back(vertex(rng), vertex(rng));
      text += std::to_string(edges.back().first) + " " + std::to_string(edges.back().second) + "\n";
    }
    LoadBytes(text);
    CountComponents(EdgeCount);
    expected.push_back(UnionFindCount(edges));
    CountComponents(EdgeCount);  // a second press of the same file agrees
    expected.push_back(expected.back());
  }
  std::vector<std::string> want;
  for (int c : expected) want.push_back(Message(c));
  EXPECT_EQ(Messages, want);
}

// The loader never stores such entries, but the search must stay inside its
// mark tables whatever the edge table holds.
TEST_F(HostFixture, TargetsOutsideTheVerticesAreNeverMarked) {
  const TEdge table[] = {{1, -5}, {1, 2}, {2, 1}, {2, MaxVertex + 1}, {2, INT32_MAX}, {3, 0}};
  for (int32_t i = 0; i < 6; ++i) Edges[i + 1] = table[i];
  CountComponents(6);
  EXPECT_EQ(Messages, std::vector<std::string>{Message(9999)});
}

TEST_F(HostFixture, SearchMarksExactlyItsComponent) {
  LoadBytes("1 3\n3 5\n2 4\n");
  std::memset(Visited, 0, sizeof Visited);
  std::memset(VertexState, 0, sizeof VertexState);
  SearchComponent(EdgeCount, 5, Visited, VertexState);
  for (int32_t v = 1; v <= 6; ++v) {
    const bool inComponent = v == 1 || v == 3 || v == 5;
    EXPECT_EQ(Visited[v], inComponent ? 1 : 0) << v;
    EXPECT_EQ(VertexState[v], inComponent ? 2 : 0) << v;
  }
}

// The page's search, on a table of its own, tells each vertex put on the
// queue and taken off it, in the order of a breadth-first search.
TEST(SearchComponent, ObservedSearchTellsItsQueueInOrder) {
  const TEdge table[] = {{0, 0}, {1, 3}, {3, 1}, {3, 5}, {3, 9}, {5, 3}, {5, 7}, {7, 5}, {9, 3}, {11, 12}};
  struct TLog {
    std::string Text;
    void Placed(int32_t, int32_t) {}
    void Started(int32_t v) { Text += " S" + std::to_string(v); }
    void Taken(int32_t v) { Text += " T" + std::to_string(v); }
    void Queued(int32_t v) { Text += " Q" + std::to_string(v); }
  } log;
  TVertexMarks visited = {}, state = {};
  SearchComponent(table, 8, 1, visited, state, log);
  EXPECT_EQ(log.Text, " S1 T1 Q3 T3 Q5 Q9 T5 Q7 T9 T7");
  EXPECT_EQ(state[11] + state[12], 0) << "entry 9 lies past the count";
}

}  // namespace

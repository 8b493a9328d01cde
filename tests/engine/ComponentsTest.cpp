// Counting components end to end, from file bytes to the message shown, by
// the window's search and by the forest (with its sizes and members), on
// small graphs and against a union-find over random ones.
#include <numeric>
#include <random>

#include "ComponentText.h"
#include "Forest.h"
#include "SortAndSearch.h"
#include "LoadForest.h"
#include "TestSupport.h"

namespace {

std::string Message(int components) { return "Komponensek száma: " + std::to_string(components); }

// The lines "first" .. "last", one vertex each.
std::string Singletons(int32_t first, int32_t last) {
  std::string text;
  for (int32_t v = first; v <= last; ++v) text += std::to_string(v) + "\n";
  return text;
}

// The line "first first+1 ... last".
std::string OneLine(int32_t first, int32_t last) {
  std::string text = std::to_string(first);
  for (int32_t v = first + 1; v <= last; ++v) {
    text += ' ';
    text += std::to_string(v);
  }
  return text + '\n';
}

std::string Chain(int32_t last) {
  std::string text;
  for (int32_t v = 1; v < last; ++v) text += std::to_string(v) + " " + std::to_string(v + 1) + "\r\n";
  return text;
}

// A small graph and what both ways of counting must make of it: the window's
// count, and the forest's count, sizes and members (komponens-count's text).
struct GraphCase {
  const char* name;
  std::string bytes;
  int components;
  std::string sizes;
  std::string members;

  friend void PrintTo(const GraphCase& c, std::ostream* os) { *os << c.name; }
};

class SmallGraphs : public HostFixture, public ::testing::WithParamInterface<GraphCase> {};

TEST_P(SmallGraphs, TheWindowShowsTheCount) {
  LoadBytes(GetParam().bytes);
  CountComponents(EdgeCount);
  EXPECT_EQ(Messages, std::vector<std::string>{Message(GetParam().components)});
}

TEST_P(SmallGraphs, TheForestGivesCountSizesAndMembers) {
  const GraphCase& c = GetParam();
  Path = Dir.Write("edges.txt", c.bytes);
  int32_t components = -1;
  LoadForest(components);
  EXPECT_EQ(CountMessage(components), Message(c.components));

  static TComponentLeaders leaders;
  ForestLeaders(leaders);
  // Appended, not assigned: what the string held before stays.
  std::string sizes = "before\n", members = "before\n";
  AppendSizeLines(leaders, sizes);
  AppendMemberLines(leaders, members);
  EXPECT_EQ(sizes, "before\n" + c.sizes);
  EXPECT_EQ(members, "before\n" + c.members);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SmallGraphs,
    ::testing::Values(
        GraphCase{"EmptyFile", "", 10000, "1\t10000\n", Singletons(1, 10000)},
        GraphCase{"OnePair", "1 2\n", 9999, "2\t1\n1\t9998\n", "1 2\n" + Singletons(3, 10000)},
        GraphCase{"ReversedPairAndABlankPass", "2 1\r\n\r\n", 9999, "2\t1\n1\t9998\n", "1 2\n" + Singletons(3, 10000)},
        GraphCase{"TwoPairs", "1 2\n3 4\n", 9998, "2\t2\n1\t9996\n", "1 2\n3 4\n" + Singletons(5, 10000)},
        GraphCase{"PathOfThree", "1 2\n2 3\n", 9998, "3\t1\n1\t9997\n", "1 2 3\n" + Singletons(4, 10000)},
        GraphCase{"Triangle", "7 8\n8 9\n9 7\n", 9998, "3\t1\n1\t9997\n",
                  Singletons(1, 6) + "7 8 9\n" + Singletons(10, 10000)},
        GraphCase{"TwoComponentsOfDifferentSizes", "9 5\n3 9\n10 2\n", 9997, "3\t1\n2\t1\n1\t9995\n",
                  "1\n2 10\n3 5 9\n4\n" + Singletons(6, 8) + Singletons(11, 10000)},
        GraphCase{"TwoDisjointTriangles", "1 2\n2 3\n3 1\n4 5\n5 6\n6 4\n", 9996, "3\t2\n1\t9994\n",
                  "1 2 3\n4 5 6\n" + Singletons(7, 10000)},
        GraphCase{"LastVertexJoinsTheFirst", "10000 1\n", 9999, "2\t1\n1\t9998\n", "1 10000\n" + Singletons(2, 9999)},
        GraphCase{"SelfLoops", "5 5\n5 5\n7 7\n", 10000, "1\t10000\n", Singletons(1, 10000)},
        GraphCase{"RepeatedEdges", "4 6\n4 6\n6 4\n4 6\n", 9999, "2\t1\n1\t9998\n",
                  Singletons(1, 3) + "4 6\n5\n" + Singletons(7, 10000)},
        GraphCase{"AllJoined", Chain(MaxVertex), 1, "10000\t1\n", OneLine(1, 10000)}),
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

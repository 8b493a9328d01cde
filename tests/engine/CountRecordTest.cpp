// The record of a count that the page draws and steps through: small files
// whose every pair is written out by hand, and large ones against a plain
// map of the edges and the components that the partition implies.
#include <map>
#include <numeric>
#include <optional>
#include <random>
#include <set>
#include <sstream>

#include "CountRecord.h"
#include "TestSupport.h"
#include "TextFile.h"

namespace {

using enum TPairKind;

// One stepped pair as the record should hold it.
struct Step {
  int32_t A, B;
  double Line;
  TPairKind Kind;
  int32_t Edge;
  int32_t Root, Under, RootSize, UnderSize;
  bool operator==(const Step&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Step& s) {
  return out << s.A << "–" << s.B << " line " << s.Line << " kind " << int(s.Kind) << " edge " << s.Edge << " roots "
             << s.Root << "," << s.Under << " sizes " << s.RootSize << "," << s.UnderSize;
}

struct Edge {
  int32_t A, B;
  double Line;
  bool operator==(const Edge&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Edge& e) { return out << e.A << "–" << e.B << " line " << e.Line; }

std::vector<Step> Steps(const TCountRecord& r) {
  std::vector<Step> out;
  for (size_t i = 0; i < r.PairKinds.size(); ++i) {
    out.push_back({r.PairEnds[2 * i], r.PairEnds[2 * i + 1], r.PairLines[i], TPairKind(r.PairKinds[i]), r.PairEdges[i],
                   r.PairRoots[2 * i], r.PairRoots[2 * i + 1], r.PairSizes[2 * i], r.PairSizes[2 * i + 1]});
  }
  return out;
}

std::vector<Edge> Edges(const TCountRecord& r) {
  std::vector<Edge> out;
  for (size_t i = 0; i < r.EdgeLines.size(); ++i)
    out.push_back({r.Edges.Ends[2 * i], r.Edges.Ends[2 * i + 1], r.EdgeLines[i]});
  return out;
}

class CountRecordFixture : public HostFixture {
 protected:
  std::unique_ptr<TCountRecord> Record(const std::string& bytes) {
    Path = Dir.Write("edges.txt", bytes);
    return RecordCount();
  }
};

struct SmallCase {
  const char* Name;
  std::string Bytes;
  std::vector<Step> Steps;
  std::vector<Edge> Edges;
};

// A path 1 – 2 – ... – 12 and a path 20 – 21 – 22: a component of 12 and
// one of 3, whose roots are 1 and 20.
const std::string TwelveAndThree = [] {
  std::string s;
  for (int v = 1; v < 12; ++v) s += std::to_string(v) + " " + std::to_string(v + 1) + "\n";
  return s + "20 21\n21 22\n";
}();

// The pairs of TwelveAndThree, each joining a lone vertex to the tree of
// the pair before.
std::vector<Step> TwelveAndThreeSteps() {
  std::vector<Step> steps;
  for (int v = 1; v < 12; ++v) steps.push_back({v, v + 1, double(v), Join, v - 1, 1, v + 1, v, 1});
  steps.push_back({20, 21, 12, Join, 11, 20, 21, 1, 1});
  steps.push_back({21, 22, 13, Join, 12, 20, 22, 2, 1});
  return steps;
}

std::vector<Edge> TwelveAndThreeEdges() {
  std::vector<Edge> edges;
  for (int v = 1; v < 12; ++v) edges.push_back({v, v + 1, double(v)});
  edges.push_back({20, 21, 12});
  edges.push_back({21, 22, 13});
  return edges;
}

std::vector<Step> Then(std::vector<Step> steps, const Step& last) {
  steps.push_back(last);
  return steps;
}
std::vector<Edge> Then(std::vector<Edge> edges, const Edge& last) {
  edges.push_back(last);
  return edges;
}

const SmallCase SmallCases[] = {
    {"EveryKind",
     "0 0\n1 2\n2 1\n3 3\n2 3\n1 3\n",
     {{0, 0, 1, Blank, -1, 0, 0, 0, 0},
      {1, 2, 2, Join, 0, 1, 2, 1, 1},
      {2, 1, 3, Repeat, 0, 1, 0, 2, 0},
      {3, 3, 4, SelfLoop, -1, 3, 0, 1, 0},
      {2, 3, 5, Join, 1, 1, 3, 2, 1},
      {1, 3, 6, Inside, 2, 1, 0, 3, 0}},
     {{1, 2, 2}, {2, 3, 5}, {1, 3, 6}}},
    {"RepeatInBothOrders",
     "4 5\n4 5\n5 4\n",
     {{4, 5, 1, Join, 0, 4, 5, 1, 1}, {4, 5, 2, Repeat, 0, 4, 0, 2, 0}, {5, 4, 3, Repeat, 0, 4, 0, 2, 0}},
     {{4, 5, 1}}},
    // The blank pass's line is where the reader stopped, past the last LF.
    {"BlankPassAtTheEnd",
     "1 2\r\n\r\n",
     {{1, 2, 1, Join, 0, 1, 2, 1, 1}, {0, 0, 3, Blank, -1, 0, 0, 0, 0}},
     {{1, 2, 1}}},
    {"SmallerTreeFirstGoesUnder",
     "1 2\n3 4\n5 3\n",
     {{1, 2, 1, Join, 0, 1, 2, 1, 1}, {3, 4, 2, Join, 1, 3, 4, 1, 1}, {5, 3, 3, Join, 2, 3, 5, 2, 1}},
     {{1, 2, 1}, {3, 4, 2}, {5, 3, 3}}},
    {"TwelveThenThree", TwelveAndThree + "1 20\n", Then(TwelveAndThreeSteps(), {1, 20, 14, Join, 13, 1, 20, 12, 3}),
     Then(TwelveAndThreeEdges(), {1, 20, 14})},
    {"ThreeThenTwelve", TwelveAndThree + "22 12\n", Then(TwelveAndThreeSteps(), {22, 12, 14, Join, 13, 1, 20, 12, 3}),
     Then(TwelveAndThreeEdges(), {22, 12, 14})},
    {"LargestVertices",
     "10000 9999\n9999 10000\n",
     {{10000, 9999, 1, Join, 0, 10000, 9999, 1, 1}, {9999, 10000, 2, Repeat, 0, 10000, 0, 2, 0}},
     {{10000, 9999, 1}}},
};

TEST_F(CountRecordFixture, SmallFilesPairByPair) {
  for (const SmallCase& c : SmallCases) {
    SCOPED_TRACE(c.Name);
    const auto record = Record(c.Bytes);
    EXPECT_TRUE(record->Drawable);
    EXPECT_EQ(Steps(*record), c.Steps);
    EXPECT_EQ(Edges(*record), c.Edges);
    EXPECT_EQ(record->PairCount, int32_t(c.Steps.size()));
    const auto joins = std::count_if(c.Steps.begin(), c.Steps.end(), [](const Step& s) { return s.Kind == Join; });
    EXPECT_EQ(record->Components, MaxVertex - joins);
  }
}

// Where each stepped pair's line begins and where the line of each edge's
// first pair begins, the offsets of their first bytes, for the page to read
// the line back from the file.
struct LineStartCase {
  std::string Name;
  std::string Bytes;
  std::vector<double> PairStarts;
  std::vector<double> EdgeStarts;
};

// A long line of the pair 1 – 2 that starts 4 bytes before the reader's
// buffer ends and ends after it, after lines of self-loops; then the pair
// 3 – 4 split over two lines, 3 before the next buffer's end and 4 after it.
LineStartCase OverTheBufferEnds() {
  const size_t buffer = TTextFile::kBufferSize;
  LineStartCase c{"OverTheBufferEnds", "", {}, {}};
  while (c.Bytes.size() + 4 < buffer - 4) {
    c.PairStarts.push_back(double(c.Bytes.size()));
    c.Bytes += "7 7\n";
  }
  c.Bytes += std::string(buffer - 4 - c.Bytes.size() - 1, ' ') + "\n";
  c.PairStarts.push_back(double(c.Bytes.size()));
  c.EdgeStarts.push_back(double(c.Bytes.size()));
  c.Bytes += "1   2 with words after it\n";
  c.Bytes += std::string(2 * buffer - 2 - c.Bytes.size(), ' ') + "3\n";
  c.PairStarts.push_back(double(c.Bytes.size()));
  c.EdgeStarts.push_back(double(c.Bytes.size()));
  c.Bytes += "4\n5 6\n";
  c.PairStarts.push_back(double(c.Bytes.size() - 4));
  c.EdgeStarts.push_back(double(c.Bytes.size() - 4));
  return c;
}

TEST_F(CountRecordFixture, WhereEachLineBegins) {
  const LineStartCase cases[] = {
      {"PlainLines", "1 2\n3 4\n2 1\n", {0, 4, 8}, {0, 4}},
      {"CrLf", "1 2\r\n3 4\r\n2 1\r\n", {0, 5, 10}, {0, 5}},
      // A pair split over two lines is on its second number's line.
      {"SplitPair", "1\n2\n3 4\n", {2, 4}, {2, 4}},
      {"BlankLines", "\n\n1 2\n \t\n\r\n3 4\n", {2, 11}, {2, 11}},
      {"WordsAfterAPair", "  1\t2 and more\n3 4 5\n", {0, 15}, {0, 15}},
      // A line the exact pass reads after lines the fast path took.
      {"PlainLinesThenNot", "1 2\n3 4\n5 6 and more\n", {0, 4, 8}, {0, 4, 8}},
      {"SelfLoopAndRepeat", "5 5\n4 5\n5 4\n", {0, 4, 8}, {4}},
      // The blank pass stands where the reader stopped, past the last LF.
      {"BlankPassAtTheEnd", "1 2\r\n\r\n", {0, 7}, {0}},
      OverTheBufferEnds(),
  };
  for (const LineStartCase& c : cases) {
    for (const bool fastPath : {true, false}) {
      SCOPED_TRACE(c.Name + (fastPath ? ", fast path" : ", exact pass only"));
      std::optional<TTextFile::TExactPassOnly> exactPassOnly;
      if (!fastPath) exactPassOnly.emplace();
      const auto record = Record(c.Bytes);
      EXPECT_EQ(record->PairLineStarts, c.PairStarts);
      EXPECT_EQ(record->EdgeLineStarts, c.EdgeStarts);
    }
  }
}

// A file of pairs, one a line.
std::string File(const std::vector<std::pair<int32_t, int32_t>>& pairs) {
  std::string s;
  for (const auto& [a, b] : pairs) s += std::to_string(a) + " " + std::to_string(b) + "\n";
  return s;
}

// Random pairs over few vertices (many repeats and self-loops) or many:
// each pair's kind, edge number, sizes and roots against a map of the edges
// and a plain labelling of the components, relabelled at each join.
TEST_F(CountRecordFixture, RandomFilesAgainstAMapAndLabels) {
  std::mt19937 rng(7);
  for (int32_t highest : {30, 3'000, MaxVertex}) {
    SCOPED_TRACE(highest);
    std::uniform_int_distribution<int32_t> vertex(1, highest);
    std::vector<std::pair<int32_t, int32_t>> pairs(20'000);
    for (auto& p : pairs) p = {vertex(rng), vertex(rng)};
    const auto record = Record(File(pairs));
    ASSERT_TRUE(record->Drawable);
    ASSERT_EQ(record->PairKinds.size(), pairs.size());

    std::map<std::pair<int32_t, int32_t>, int32_t> numbers;
    std::vector<int32_t> label(MaxVertex + 1);
    std::iota(label.begin(), label.end(), 0);
    std::vector<int32_t> size(MaxVertex + 1, 1);
    const std::vector<Step> steps = Steps(*record);
    for (size_t i = 0; i < pairs.size(); ++i) {
      const auto [a, b] = pairs[i];
      const Step& s = steps[i];
      SCOPED_TRACE(testing::Message() << "pair " << i << ": " << s);
      ASSERT_EQ(std::pair(s.A, s.B), pairs[i]);
      ASSERT_EQ(s.Line, double(i + 1));
      if (a == b) {
        ASSERT_EQ(s.Kind, SelfLoop);
        ASSERT_EQ(s.Edge, -1);
        continue;
      }
      const auto key = std::minmax(a, b);
      const auto [at, isNew] = numbers.try_emplace(key, int32_t(numbers.size()));
      ASSERT_EQ(s.Edge, at->second);
      const int32_t la = label[a], lb = label[b];
      if (la == lb) {
        ASSERT_EQ(s.Kind, isNew ? Inside : Repeat);
        ASSERT_EQ(label[s.Root], la);
        ASSERT_EQ(s.RootSize, size[la]);
        continue;
      }
      ASSERT_EQ(s.Kind, Join);
      ASSERT_TRUE(isNew);
      // The roots name the two components, the larger first; a tie keeps a's.
      const bool aStays = size[la] >= size[lb];
      ASSERT_EQ(label[s.Root], aStays ? la : lb);
      ASSERT_EQ(label[s.Under], aStays ? lb : la);
      ASSERT_EQ(std::pair(s.RootSize, s.UnderSize),
                aStays ? std::pair(size[la], size[lb]) : std::pair(size[lb], size[la]));
      for (int32_t& l : label)
        if (l == lb) l = la;
      size[la] += size[lb];
    }
    ASSERT_EQ(record->EdgeLines.size(), numbers.size());
    for (const auto& [ends, number] : numbers) {
      const int32_t a = record->Edges.Ends[2 * number], b = record->Edges.Ends[2 * number + 1];
      EXPECT_EQ(std::pair(std::min(a, b), std::max(a, b)), ends);
    }
  }
}

// A file of n distinct edges, each given twice, the second time the other
// way round.
std::string DistinctEdges(int32_t n) {
  std::string s;
  int32_t made = 0;
  for (int32_t a = 1; a <= MaxVertex && made < n; ++a)
    for (int32_t b = a + 1; b <= MaxVertex && made < n; ++b, ++made)
      s += std::to_string(a) + " " + std::to_string(b) + "\n" + std::to_string(b) + " " + std::to_string(a) + "\n";
  return s;
}

struct LimitCase {
  const char* Name;
  std::string Bytes;
  bool Drawable;
  int32_t Pairs, Stepped, Edges;
};

TEST_F(CountRecordFixture, TheLimits) {
  const LimitCase cases[] = {
      {"AllEdgesDrawn", DistinctEdges(MaxDrawnEdges), true, 2 * MaxDrawnEdges, MaxSteppedPairs, MaxDrawnEdges},
      {"OneEdgeTooMany", DistinctEdges(MaxDrawnEdges + 1), false, 2 * MaxDrawnEdges + 2, 0, 0},
      {"SteppedPairsEndEdgesGoOn", File(std::vector(MaxSteppedPairs - 1, std::pair(7, 7))) + DistinctEdges(3), true,
       MaxSteppedPairs + 5, MaxSteppedPairs, 3},
      {"EverySelfLoopStepped", File(std::vector(MaxSteppedPairs, std::pair(7, 7))), true, MaxSteppedPairs,
       MaxSteppedPairs, 0},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto record = Record(c.Bytes);
    EXPECT_EQ(record->Drawable, c.Drawable);
    EXPECT_EQ(record->PairCount, c.Pairs);
    EXPECT_EQ(record->PairKinds.size(), size_t(c.Stepped));
    for (const size_t size : {record->PairLines.size(), record->PairLineStarts.size(), record->PairEdges.size()})
      EXPECT_EQ(size, size_t(c.Stepped));
    for (const size_t size : {record->PairEnds.size(), record->PairRoots.size(), record->PairSizes.size()})
      EXPECT_EQ(size, 2 * size_t(c.Stepped));
    EXPECT_EQ(record->EdgeLines.size(), size_t(c.Edges));
    EXPECT_EQ(record->EdgeLineStarts.size(), size_t(c.Edges));
    EXPECT_EQ(record->Edges.Ends.size(), 2 * size_t(c.Edges));
    if (c.Name == std::string("AllEdgesDrawn")) {
      // Each edge is new where first met and a repeat on the next line.
      for (int32_t i = 0; i < c.Stepped; ++i) ASSERT_EQ(record->PairEdges[i], i / 2) << i;
    }
  }
}

TEST_F(CountRecordFixture, ErrorsAreTheCounters) {
  EXPECT_THROW(Record("1 2\n3 x\n"), EInOutError);
  EXPECT_THROW(Record("1 10001\n"), EInOutError);
}

}  // namespace

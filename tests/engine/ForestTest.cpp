// The forest against the window's own way, each the other's oracle: the same
// text for every file, good or bad, and the same partition of the vertices.
#include <algorithm>
#include <random>

#include "ComponentText.h"
#include "Forest.h"
#include "LoadForest.h"
#include "ReadPairs.h"
#include "TestSupport.h"

namespace {

class ForestFixture : public HostFixture {
 protected:
  // What the window shows for the file at Path: the count message, or the
  // error's text and code.
  std::string WindowText() {
    Messages.clear();
    try {
      LoadEdges(EdgeCount);
      CountComponents(EdgeCount);
    } catch (const EInOutError& e) {
      return ErrorText(e);
    }
    return Messages.size() == 1 ? Messages.front() : "shown " + std::to_string(Messages.size());
  }

  // The same through the forest.
  static std::string ForestText() {
    int32_t components = 0;
    try {
      LoadForest(components);
    } catch (const EInOutError& e) {
      return ErrorText(e);
    }
    return CountMessage(components);
  }

  static std::string ErrorText(const EInOutError& e) {
    return std::string(e.what()) + " (" + std::to_string(e.ErrorCode) + ")";
  }

  // Hostile files of tokens each, both ways: how many of them counted.
  int CountHostileFiles(int files, int tokens);

  // With a way of using the second thread forced on: files of every kind,
  // long ones and ones at the limit, count as the window's load does.
  void ExpectTheSecondThreadChangesNothing();

  // Both ways agree on the file at Path; returns the forest's text.
  std::string AgreedText() {
    const std::string forest = ForestText();
    EXPECT_EQ(forest, WindowText()) << Path;
    return forest;
  }
};

// ---- Texts ----

// Bytes that make a file hostile, each picked now and then: every way a
// number can be good or bad, out of range or the blank pair, and every byte
// that ends a line, a number or the data.
std::string HostileFile(std::mt19937& rng, int tokens, double badness) {
  static const char* const kGood[] = {"1", "2", "3", "17", "9999", "10000", "0010", "$1F", "0x2A", "X3", "+5"};
  static const char* const kBad[] = {"0", "-3", "10001", "2147483648", "x", "1.5", "abc", "$", "-0x1", "$FFFFFFFF",
                                     "00000000000000000000000000000000001"};
  static const char* const kBlanks[] = {" ", " ", " ", "\t", "\n", "\n", "\r\n", "\r", "\r\r\n", "\n\n", " \n"};
  std::uniform_real_distribution<double> chance(0, 1);
  std::string text;
  for (int i = 0; i < tokens; ++i) {
    const double roll = chance(rng);
    if (roll < badness)
      text += kBad[rng() % std::size(kBad)];
    else
      text += kGood[rng() % std::size(kGood)];
    if (chance(rng) < badness / 20) text += std::string(1, '\0');
    if (chance(rng) < 0.0002) text += '\x1a';  // the data ends here
    text += kBlanks[rng() % std::size(kBlanks)];
  }
  return text;
}

std::string Lines(const std::vector<std::pair<int32_t, int32_t>>& pairs) {
  std::string text;
  for (auto [a, b] : pairs) text += std::to_string(a) + " " + std::to_string(b) + "\n";
  return text;
}

// The shapes that are slow for the window's sort, small.
std::string GroupedSelfLoops(int32_t vertices, int32_t copies) {
  std::vector<std::pair<int32_t, int32_t>> pairs;
  for (int32_t v = 1; v <= vertices; ++v)
    for (int32_t i = 0; i < copies; ++i) pairs.emplace_back(v, v);
  return Lines(pairs);
}

std::string RepeatedEdges(int32_t vertices, int32_t copies) {
  std::vector<std::pair<int32_t, int32_t>> pairs;
  for (int32_t v = 1; v < vertices; ++v)
    for (int32_t i = 0; i < copies; ++i) pairs.emplace_back(v, v + 1);
  return Lines(pairs);
}

std::string SortedByFirstColumn(std::mt19937& rng, int32_t vertices, int32_t perVertex) {
  std::uniform_int_distribution<int32_t> vertex(1, MaxVertex);
  std::vector<std::pair<int32_t, int32_t>> pairs;
  for (int32_t v = 1; v <= vertices; ++v)
    for (int32_t i = 0; i < perVertex; ++i) pairs.emplace_back(v, vertex(rng));
  return Lines(pairs);
}

TEST_F(ForestFixture, HostileFilesGiveTheWindowsText) {
  const int counted = CountHostileFiles(240, 6000);
  // Both outcomes must be well represented, or the comparison proves little.
  EXPECT_GT(counted, 40);
  EXPECT_LT(counted, 200);
}

int ForestFixture::CountHostileFiles(int files, int tokens) {
  std::mt19937 rng(11);
  int counted = 0;
  for (int file = 0; file < files; ++file) {
    const double badness = file % 4 == 0 ? 0 : file % 4 == 1 ? 0.0001 : file % 4 == 2 ? 0.001 : 0.01;
    Path = Dir.Write("hostile.txt", HostileFile(rng, tokens, badness));
    if (AgreedText().rfind("Komponensek", 0) == 0) ++counted;
  }
  return counted;
}

TEST_F(ForestFixture, ShapesThatAreSlowForTheSortGiveTheWindowsText) {
  std::mt19937 rng(12);
  const std::string files[] = {
      GroupedSelfLoops(100, 40),
      GroupedSelfLoops(MaxVertex, 1),
      RepeatedEdges(100, 40),
      RepeatedEdges(MaxVertex, 1),
      SortedByFirstColumn(rng, 100, 40),
      SortedByFirstColumn(rng, 2000, 2),
      GroupedSelfLoops(100, 40) + RepeatedEdges(50, 20) + "\r\n\r\n",
  };
  for (const std::string& bytes : files) {
    Path = Dir.Write("shape.txt", bytes);
    AgreedText();
  }
}

TEST_F(ForestFixture, FilesThatDoNotOpenGiveTheWindowsText) {
  Dir.Write("file.txt", "1 2\n");
  std::filesystem::create_directory(Dir.Native("folder"));
  const std::string paths[] = {Dir.Path("missing.txt"), "", Dir.Path("no-such-folder/edges.txt"),
                               Dir.Path("file.txt") + "/edges.txt", Dir.Path(std::string(300, 'n')),
                               Dir.Path("folder")};
  for (const std::string& path : paths) {
    Path = path;
    EXPECT_NE(AgreedText().rfind("Komponensek", 0), 0u);
  }
}

// What komponens-count's "-" does with standard input: each load reads the
// open file from where the last one stopped, and leaves it open.
TEST_F(ForestFixture, AnOpenFileIsReadInPlaceOfThePathBox) {
  Path = Dir.Write("named.txt", "9 10\n");
  int code;
  std::string message;
  const TFileHandle file = FileOpen(Dir.Write("given.txt", "1 2\n\x1a" "3 4\n5 6\n"), code, message);
  ASSERT_NE(file, kNoFile) << message;
  BindInputFile(file);
  EXPECT_EQ(ForestText(), "Komponensek száma: 9999");  // up to the Ctrl-Z
  EXPECT_EQ(ForestText(), "Komponensek száma: 9998");  // the rest
  EXPECT_EQ(ForestText(), "Komponensek száma: 10000");
  BindInputFile(std::nullopt);
  EXPECT_EQ(ForestText(), "Komponensek száma: 9999");
  FileClose(file);
}

// Every pair the table can hold, and what one more pass of each kind does:
// the same text both ways, and the window's table holds every entry or,
// after a failure, keeps the count it had.
TEST_F(ForestFixture, TheLimitFallsOnTheSamePair) {
  std::string full;
  full.reserve(MaxPairs * 4 + 16);
  for (int32_t i = 0; i < MaxPairs; ++i) full += i % 2 ? "1 2\n" : "3 3\n";
  const int32_t earlier = 2;
  const struct {
    std::string tail;
    const char* text;
    int32_t entries;
  } rows[] = {
      {"", "Komponensek száma: 9999", MaxEdges},
      {"\r\n\r\n", "Komponensek száma: 9999", MaxEdges},  // the blank pass is dropped
      {"4 5\n", "Too many edges (106)", earlier},
      {"0 0\n", "Komponensek száma: 9999", MaxEdges},  // a literal one reads the same
      {"4 10001\n", "Vertex number out of range (106)", earlier},
      {"4 x\n", "Invalid numeric input (106)", earlier},
  };
  for (const auto& row : rows) {
    Path = Dir.Write("full.txt", full + row.tail);
    EdgeCount = earlier;
    EXPECT_EQ(AgreedText(), row.text) << row.tail;
    EXPECT_EQ(EdgeCount, row.entries) << row.tail;
  }
}

// A failed load leaves the count it was given alone.
TEST_F(ForestFixture, FailedLoadKeepsTheCount) {
  int32_t components = 1234;
  Path = Dir.Write("bad.txt", "1 2\n3 x\n");
  EXPECT_THROW(LoadForest(components), EInOutError);
  EXPECT_EQ(components, 1234);
}

// The joins on the second thread from the first pair on, a few pairs a
// batch, or every file read in two parts at once: the same texts for hostile
// files and long ones, the same stop at the limit, and an open file left
// just past the last byte used after a Ctrl-Z and after an error.
TEST_F(ForestFixture, TheJoinThreadChangesNothing) {
  const TJoinThreadAlways always;
  ExpectTheSecondThreadChangesNothing();
}

TEST_F(ForestFixture, ReadingInTwoPartsChangesNothing) {
  const TSplitAlways always;
  ExpectTheSecondThreadChangesNothing();
  // Where the middle falls: in a pair split over two lines, before a Ctrl-Z
  // or after it, and errors in either part. The last two put vertex 1, and
  // vertex 10,000, under another in the second part's forest: the first and
  // the last vertex are where a merge's loop goes wrong.
  for (const char* text : {"1\n2\n3\n4\n", "1 2\n3\n4\n5 6\n", "1 2\n3 4\x1a\n5 6\n7 8\n",
                           "1 2\n3 4\n5 6\n\x1a 7 8\n", "1 x\n3 4\n5 6\n7 8\n", "1 2\n3 4\n5 6\n7 x\n",
                           "1 2\n3 4\n5 6\n7 10001\n", "1 2\n\n\n\n\n\n", "1 2\n3 4\n0 0\n0 0\n",
                           "2 3\n4 5\n6 6\n7 8\n1 7\n", "2 3\n4 5\n6 6\n9999 7\n8 10000\n9 8\n"}) {
    Path = Dir.Write("parts.txt", text);
    AgreedText();
  }
}

void ForestFixture::ExpectTheSecondThreadChangesNothing() {
  EXPECT_GT(CountHostileFiles(40, 20000), 0);

  std::mt19937 rng(14);
  std::uniform_int_distribution<int32_t> vertex(1, MaxVertex);
  for (int32_t pairs : {1, 4095, 4096, 4097, 6000, 100000}) {
    std::vector<std::pair<int32_t, int32_t>> edges;
    for (int32_t i = 0; i < pairs; ++i) edges.emplace_back(vertex(rng), vertex(rng));
    Path = Dir.Write("random.txt", Lines(edges));
    AgreedText();
    Path = Dir.Write("bad.txt", Lines(edges) + "1 x\n");
    EXPECT_EQ(AgreedText(), "Invalid numeric input (106)") << pairs;
  }

  std::string full;
  for (int32_t i = 0; i < MaxPairs; ++i) full += i % 2 ? "1 2\n" : "3 3\n";
  // At the limit a blank pair is dropped, any other is refused.
  for (const char* tail : {"", "\r\n", "4 5\n", "4 10001\n", "0 0\n0 0\n", "0 0\n4 5\n", "0 0\n4 x\n"}) {
    Path = Dir.Write("full.txt", full + tail);
    AgreedText();
  }

  int code;
  std::string message;
  const TFileHandle file =
      FileOpen(Dir.Write("given.txt", Lines({{1, 2}}) + "\x1a" + Lines({{3, 4}}) + "5 x\n7 8\n"), code, message);
  ASSERT_NE(file, kNoFile) << message;
  BindInputFile(file);
  EXPECT_EQ(ForestText(), "Komponensek száma: 9999");  // up to the Ctrl-Z
  EXPECT_EQ(ForestText(), "Invalid numeric input (106)");
  EXPECT_EQ(ForestText(), "Komponensek száma: 9999");  // the line after the error
  BindInputFile(std::nullopt);
  FileClose(file);
}

// ---- Partitions ----

// The leaders that the window's searches find: every vertex a search reaches
// belongs to its start, the smallest vertex no earlier search reached.
void SearchLeaders(TComponentLeaders& leaders) {
  std::memset(Visited, 0, sizeof Visited);
  std::memset(VertexState, 0, sizeof VertexState);
  std::memset(leaders, 0, sizeof leaders);
  for (int32_t start = 1; start <= MaxVertex; ++start) {
    if (Visited[start]) continue;
    SearchComponent(EdgeCount, start, Visited, VertexState);
    for (int32_t v = start; v <= MaxVertex; ++v)
      if (Visited[v] && leaders[v] == 0) leaders[v] = start;
  }
}

TEST_F(ForestFixture, RandomGraphsSplitAsTheSearchSplitsThem) {
  std::mt19937 rng(13);
  std::uniform_int_distribution<int32_t> vertex(1, MaxVertex);
  // From nearly all singletons through one giant component and many small
  // ones to a single component.
  for (int32_t pairs : {10, 3000, 4500, 5000, 6000, 9000, 30000, 60000, 4000, 0}) {
    std::vector<std::pair<int32_t, int32_t>> edges;
    for (int32_t i = 0; i < pairs; ++i) edges.emplace_back(vertex(rng), vertex(rng));
    LoadBytes(Lines(edges));
    static TComponentLeaders searched, forest;
    SearchLeaders(searched);
    int32_t components = -1;
    LoadForest(components);
    ForestLeaders(forest);
    ASSERT_TRUE(std::equal(searched + 1, searched + MaxVertex + 1, forest + 1)) << pairs << " pairs";

    std::string searchedSizes, forestSizes;
    AppendSizeLines(searched, searchedSizes);
    AppendSizeLines(forest, forestSizes);
    EXPECT_EQ(forestSizes, searchedSizes) << pairs << " pairs";
    int32_t leaders = 0;
    for (int32_t v = 1; v <= MaxVertex; ++v) leaders += searched[v] == v;
    EXPECT_EQ(components, leaders) << pairs << " pairs";
  }
}

}  // namespace

// The comparison's record on files larger than the reader's buffer and the
// comparison's batches, with repeats, reversed pairs, blank lines and CR LF
// line ends: every listed edge, its role and its line against an answer
// worked out from the generated lines alone, read both ways (both files
// named, and each given open, read once). The small cases are the command
// line's (tests/cli/CompareTest.sh); the fuzz target holds small files of
// any bytes to the comparison's properties.
#include <algorithm>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <set>
#include <tuple>

#include "Compare.h"
#include "CountRecord.h"
#include "TestSupport.h"
#include "TextFile.h"

namespace {

using TKey = std::pair<int32_t, int32_t>;  // low, high

// A generated file: its bytes and the line that first gave each edge.
struct TFile {
  std::string Bytes;
  std::map<TKey, int64_t> FirstLine;
};

// Lines of the edges, each given once in a random order of its two ends,
// with repeats of earlier edges, blank lines and self-loops between them.
TFile Write(const std::vector<TKey>& edges, std::mt19937& random) {
  TFile file;
  int64_t line = 0;
  std::vector<TKey> given;
  for (const TKey& edge : edges) {
    for (int extra = random() % 40; extra > 0; --extra) {
      ++line;
      switch (random() % 4) {
        case 0:
          file.Bytes += "\r\n";
          break;
        case 1:
          file.Bytes += "7 7\n";
          break;
        default:
          if (given.empty()) {
            file.Bytes += "\n";
          } else {
            const TKey& again = given[random() % given.size()];
            file.Bytes += std::to_string(again.second) + " " + std::to_string(again.first) + "\n";
          }
      }
    }
    ++line;
    const bool reversed = random() % 2;
    file.Bytes += std::to_string(reversed ? edge.second : edge.first) + " " +
                  std::to_string(reversed ? edge.first : edge.second) + "\r\n";
    file.FirstLine.emplace(edge, line);
    given.push_back(edge);
  }
  return file;
}

// Each vertex's component named by its smallest vertex, over the edges.
std::vector<int32_t> Leaders(const std::map<TKey, int64_t>& edges) {
  std::vector<int32_t> parent(MaxVertex + 1);
  std::iota(parent.begin(), parent.end(), 0);
  const auto find = [&parent](int32_t v) {
    while (parent[v] != v) v = parent[v] = parent[parent[v]];
    return v;
  };
  for (const auto& [edge, line] : edges) {
    const int32_t a = find(edge.first), b = find(edge.second);
    parent[std::max(a, b)] = std::min(a, b);
  }
  std::vector<int32_t> leaders(MaxVertex + 1);
  for (int32_t v = 1; v <= MaxVertex; ++v) leaders[v] = find(v);
  return leaders;
}

using TListed = std::tuple<TEdgeRole, int32_t, int32_t, double>;

// The edges that the comparison lists with every edge asked for, as the
// generated lines give them.
std::set<TListed> Expected(const TFile& oldFile, const TFile& newFile) {
  const std::vector<int32_t> oldLeaders = Leaders(oldFile.FirstLine), newLeaders = Leaders(newFile.FirstLine);
  std::set<TListed> listed;
  for (const auto& [edge, line] : newFile.FirstLine)
    if (!oldFile.FirstLine.count(edge))
      listed.emplace(oldLeaders[edge.first] != oldLeaders[edge.second] ? TEdgeRole::Joining : TEdgeRole::Added,
                     edge.first, edge.second, double(line));
  for (const auto& [edge, line] : oldFile.FirstLine)
    if (!newFile.FirstLine.count(edge))
      listed.emplace(newLeaders[edge.first] != newLeaders[edge.second] ? TEdgeRole::Parting : TEdgeRole::Removed,
                     edge.first, edge.second, double(line));
  return listed;
}

std::set<TListed> Listed(const TComparison& c) {
  std::set<TListed> listed;
  for (const TComparedEdge& e : c.Edges) listed.emplace(e.Role, e.Low, e.High, e.Line);
  return listed;
}

class CompareFixture : public HostFixture {
 protected:
  // The file at path as a source: named, or opened here and handed over,
  // read once.
  static TCompareSource Source(const std::string& path, bool once) {
    if (!once)
      return {[path] {
                BindInputFile(std::nullopt);
                BindPathBox([path] { return path; });
              },
              false};
    return {[path] {
              int code;
              std::string message;
              BindInputFile(FileOpen(path, code, message));
            },
            true};
  }
  static void CloseGiven() {
    if (const std::optional<TFileHandle> given = InputFile()) FileClose(*given);
    BindInputFile(std::nullopt);
  }
};

TEST_F(CompareFixture, LargeFilesEveryListedEdgeAtItsFirstLine) {
  std::mt19937 random(33);
  // A sparse graph of many components over the vertices, then the same
  // with a tenth of its edges dropped and as many others added.
  std::set<TKey> chosen;
  while (chosen.size() < 6000) {
    const int32_t a = 1 + int32_t(random() % MaxVertex), b = 1 + int32_t(random() % MaxVertex);
    if (a != b) chosen.emplace(std::min(a, b), std::max(a, b));
  }
  std::vector<TKey> oldEdges(chosen.begin(), chosen.end());
  std::shuffle(oldEdges.begin(), oldEdges.end(), random);
  std::vector<TKey> newEdges(oldEdges.begin() + 600, oldEdges.end());
  while (newEdges.size() < oldEdges.size()) {
    const int32_t a = 1 + int32_t(random() % MaxVertex), b = 1 + int32_t(random() % MaxVertex);
    const TKey edge{std::min(a, b), std::max(a, b)};
    if (a != b && chosen.insert(edge).second) newEdges.push_back(edge);
  }
  std::shuffle(newEdges.begin(), newEdges.end(), random);
  const TFile oldFile = Write(oldEdges, random), newFile = Write(newEdges, random);
  ASSERT_GT(oldFile.Bytes.size(), 2 * TTextFile::kBufferSize);
  const std::string oldPath = Dir.Write("old.txt", oldFile.Bytes), newPath = Dir.Write("new.txt", newFile.Bytes);
  const std::set<TListed> expected = Expected(oldFile, newFile);

  for (int once = -1; once < 2; ++once) {
    SCOPED_TRACE(once < 0 ? "both named" : once == 0 ? "the old file read once" : "the new file read once");
    const auto c = CompareFiles(Source(oldPath, once == 0), Source(newPath, once == 1), true);
    CloseGiven();
    ASSERT_TRUE(c->Compared);
    EXPECT_EQ(c->Added, 600);
    EXPECT_EQ(c->Removed, 600);
    EXPECT_EQ(Listed(*c), expected);
    EXPECT_EQ(c->Edges.size(), expected.size());
    EXPECT_TRUE(c->Differ());
  }
}

// The drawing of both files: each distinct edge of either once, with the
// files that have it, up to MaxDrawnEdges together and none past it; the
// count's limit, so that a file the page draws alone is drawn in a
// comparison with a copy of itself.
TEST_F(CompareFixture, TheDrawnEdgesOfBothFiles) {
  const std::string oldPath = Dir.Write("old.txt", "1 2\n2 3\n3 2\n7 7\n\n4 5\n");
  const std::string newPath = Dir.Write("new.txt", "2 1\n3 4\n1 2\n4 5\n");
  const auto c = CompareFiles(Source(oldPath, false), Source(newPath, false), false, true);
  ASSERT_TRUE(c->Drawable);
  std::set<std::tuple<int32_t, int32_t, TDrawnIn>> drawn;
  for (const TDrawnEdge& e : c->DrawnEdges) drawn.emplace(e.Low, e.High, e.In);
  EXPECT_EQ(drawn, (std::set<std::tuple<int32_t, int32_t, TDrawnIn>>{
                       {1, 2, TDrawnIn::Both}, {2, 3, TDrawnIn::Old}, {3, 4, TDrawnIn::New}, {4, 5, TDrawnIn::Both}}));
  EXPECT_EQ(c->DrawnEdges.size(), drawn.size());
  EXPECT_TRUE(CompareFiles(Source(oldPath, false), Source(newPath, false), false)->DrawnEdges.empty());

  // The first MaxDrawnEdges edges in order, against their first half: at
  // the limit together; one edge more on either side is past it.
  std::string full;
  int32_t edges = 0;
  for (int32_t low = 1; edges < MaxDrawnEdges; ++low)
    for (int32_t high = low + 1; high <= MaxVertex && edges < MaxDrawnEdges; ++high, ++edges)
      full += std::to_string(low) + " " + std::to_string(high) + "\n";
  const std::string halfPath = Dir.Write("half.txt", full.substr(0, full.find('\n', full.size() / 2) + 1));
  const std::string fullPath = Dir.Write("full.txt", full), morePath = Dir.Write("more.txt", full + "9999 10000\n");
  const auto atLimit = CompareFiles(Source(halfPath, false), Source(fullPath, false), false, true);
  EXPECT_TRUE(atLimit->Drawable);
  EXPECT_EQ(atLimit->DrawnEdges.size(), size_t(MaxDrawnEdges));
  for (const auto& [oldFile, newFile] : {std::pair{morePath, halfPath}, std::pair{halfPath, morePath}}) {
    const auto past = CompareFiles(Source(oldFile, false), Source(newFile, false), false, true);
    EXPECT_TRUE(past->Compared);
    EXPECT_FALSE(past->Drawable);
    EXPECT_TRUE(past->DrawnEdges.empty());
  }
}

// A file that changes between its count and its second reading: an error
// then is the file's, and edges gone since list nothing, whatever the other
// file's reading lists. The record's edges by change, in order of its
// smallest vertex, the new file's first.
TEST_F(CompareFixture, AFileChangedBetweenItsReadings) {
  struct Case {
    const char* Name;
    std::string OldAgain, NewAgain;  // what each file holds when read again
    std::string OldOutcome, NewOutcome;
    std::vector<TListed> Listed;
  };
  // Both files are read again for --edges: 2 – 3 and 6 – 7 are the old
  // file's alone, 5 – 6 and 8 – 9 the new one's.
  const std::string oldBytes = "1 2\n2 3\n3 4\n6 7\n", newBytes = "1 2\n3 4\n5 6\n8 9\n";
  const Case cases[] = {
      {"unchanged",
       oldBytes,
       newBytes,
       "",
       "",
       {{TEdgeRole::Parting, 2, 3, 2},
        {TEdgeRole::Joining, 5, 6, 3},
        {TEdgeRole::Parting, 6, 7, 4},
        {TEdgeRole::Joining, 8, 9, 4}}},
      {"an error in the old file", "1 x\n", newBytes, "Invalid numeric input.", "", {}},
      {"an error in the new file", oldBytes, "1 10001\n", "", "Vertex number out of range.", {}},
      {"edges gone from both",
       "1 2\n3 4\n6 7\n",
       "1 2\n8 9\n",
       "",
       "",
       {{TEdgeRole::Parting, 6, 7, 3}, {TEdgeRole::Joining, 8, 9, 2}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    const std::string oldPath = Dir.Write("old.txt", oldBytes), newPath = Dir.Write("new.txt", newBytes);
    // The second binding of each file rewrites it first.
    const auto source = [this](const std::string& path, const std::string& again) {
      auto binds = std::make_shared<int>(0);
      return TCompareSource{[this, path, again, binds] {
                              if (++*binds == 2) Dir.Write(path.substr(path.find_last_of("/\\") + 1), again);
                              BindInputFile(std::nullopt);
                              BindPathBox([path] { return path; });
                            },
                            false};
    };
    const auto c = CompareFiles(source(oldPath, k.OldAgain), source(newPath, k.NewAgain), true);
    EXPECT_EQ(c->Old.Counted ? "" : c->Old.Error, k.OldOutcome);
    EXPECT_EQ(c->New.Counted ? "" : c->New.Error, k.NewOutcome);
    EXPECT_EQ(c->Compared, k.OldOutcome.empty() && k.NewOutcome.empty());
    std::vector<TListed> listed;
    for (const TComparedEdge& e : c->Edges) listed.emplace_back(e.Role, e.Low, e.High, e.Line);
    EXPECT_EQ(listed, k.Listed);
  }
}

}  // namespace

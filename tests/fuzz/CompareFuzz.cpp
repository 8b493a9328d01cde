// Splits arbitrary bytes into two edge-list files, compares them, and aborts
// on a comparison that no pair of files may give: each file's count or error
// as the counter gives it; a file against itself no change; the files
// swapped, merges and splits, joining and parting edges, added and removed
// swapped; each change's old and new components over the same vertices; a
// merge's old components and joining edges make its new component, a
// split's new components and parting edges its old one; every listed edge in
// its file, on the line of the pair that first gave it, and none missing; a
// file read once (standard input) compared as a named one; the drawing's
// edges each distinct edge of either file once, marked with the files that
// have it.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Compare.h"
#include "ComponentText.h"
#include "CountRecord.h"
#include "Forest.h"
#include "Host.h"
#include "InOutError.h"
#include "LoadForest.h"
#include "ReadPairs.h"

namespace {

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "CompareFuzz: %s\n", why.c_str());
  std::abort();
}

void Require(bool holds, const std::string& why) {
  if (!holds) Fail(why);
}

using TEdgeKey = std::pair<int32_t, int32_t>;  // low, high

// A scratch file of this process, unlinked at once and reached through /proc.
struct TScratch {
  int Fd = -1;
  std::string Path;
  void Create() {
    std::string pattern = (std::filesystem::temp_directory_path() / "komponens-compare-fuzz-XXXXXX").string();
    Fd = mkstemp(pattern.data());
    Require(Fd >= 0, "cannot create a scratch file");
    unlink(pattern.c_str());
    Path = "/proc/self/fd/" + std::to_string(Fd);
  }
  void Write(const uint8_t* data, size_t size) {
    Require(ftruncate(Fd, 0) == 0, "cannot empty a scratch file");
    for (size_t done = 0; done < size;) {
      const ssize_t n = pwrite(Fd, data + done, size - done, static_cast<off_t>(done));
      Require(n > 0, "cannot write a scratch file");
      done += static_cast<size_t>(n);
    }
  }
};

TScratch files[2];

// A file as the counter reads it: its count or error, and the line of the
// pair that first gave each distinct edge.
struct TReference {
  std::string Outcome;  // the count message or the error box's text
  std::map<TEdgeKey, int64_t> FirstLine;
};

TReference Reference(const TScratch& file) {
  TReference r;
  BindInputFile(std::nullopt);
  BindPathBox([&file] { return file.Path; });
  try {
    int32_t components = 0;
    LoadForest(components);
    r.Outcome = CountMessage(components);
    ReadPairs<true>([&r](int32_t a, int32_t b, const TPairLine& line) {
      if (a != b) r.FirstLine.try_emplace({std::min(a, b), std::max(a, b)}, line.Number);
    });
  } catch (const EInOutError& e) {
    r.Outcome = ErrorBoxText(e.what());
  }
  return r;
}

std::string Outcome(const TSideCount& side) { return side.Counted ? CountMessage(side.Components) : side.Error; }

// The file as a source: named, or handed over open from its first byte and
// read once, as standard input is.
TCompareSource Source(const TScratch& file, bool once) {
  if (once)
    return {[&file] {
              Require(lseek(file.Fd, 0, SEEK_SET) == 0, "cannot rewind a scratch file");
              BindInputFile(file.Fd);
            },
            true};
  return {[&file] {
            BindInputFile(std::nullopt);
            BindPathBox([&file] { return file.Path; });
          },
          false};
}

std::unique_ptr<TComparison> Compare(int oldFile, int newFile, bool allEdges, int once = -1, bool drawn = false) {
  auto c = CompareFiles(Source(files[oldFile], once == 0), Source(files[newFile], once == 1), allEdges, drawn);
  BindInputFile(std::nullopt);
  return c;
}

// The vertices of the components, by the leaders of one side.
std::vector<int32_t> Vertices(const TComparison& c, const TChange& change, bool newSide) {
  const TComponentLeaders& leaders = newSide ? c.NewLeaders : c.OldLeaders;
  const int32_t first = newSide ? change.FirstNew : change.FirstOld;
  const int32_t count = newSide ? change.NewCount : change.OldCount;
  std::vector<int32_t> out;
  for (int32_t i = 0; i < count; ++i) {
    const TComparedComponent& component = c.Components[size_t(first + i)];
    Require(leaders[component.Leader] == component.Leader, "a component's leader is not its own");
    int32_t size = 0;
    for (int32_t v = 1; v <= MaxVertex; ++v)
      if (leaders[v] == component.Leader) {
        out.push_back(v);
        ++size;
      }
    Require(size == component.Size, "a component's size is not its vertices'");
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Whether the components of one side and the edges of the role make one
// connected whole of their vertices.
bool MakeOne(const TComparison& c, const TChange& change, bool newSide, TEdgeRole role) {
  static TVertexTable parent, size;
  ClearForestIn(parent, size);
  const TComponentLeaders& leaders = newSide ? c.NewLeaders : c.OldLeaders;
  const std::vector<int32_t> vertices = Vertices(c, change, newSide);
  for (int32_t v : vertices) JoinIn(parent, size, v, leaders[v]);
  for (int32_t i = 0; i < change.EdgeCount; ++i) {
    const TComparedEdge& e = c.Edges[size_t(change.FirstEdge + i)];
    if (e.Role == role) JoinIn(parent, size, e.Low, e.High);
  }
  return size[FindRootIn(parent, vertices.front())] == int32_t(vertices.size());
}

// What one comparison must hold on its own, against the files' references.
void CheckOne(const TComparison& c, const TReference& oldRef, const TReference& newRef, bool allEdges) {
  Require(Outcome(c.Old) == oldRef.Outcome, "the old file's outcome differs from its count: " + Outcome(c.Old));
  Require(Outcome(c.New) == newRef.Outcome, "the new file's outcome differs from its count: " + Outcome(c.New));
  Require(c.Compared == (c.Old.Counted && c.New.Counted), "compared without both counts, or not with them");
  if (!c.Compared) return;

  int64_t added = 0, removed = 0, joining = 0, parting = 0;
  for (const auto& [edge, line] : newRef.FirstLine)
    if (!oldRef.FirstLine.count(edge)) {
      ++added;
      if (c.OldLeaders[edge.first] != c.OldLeaders[edge.second]) ++joining;
    }
  for (const auto& [edge, line] : oldRef.FirstLine)
    if (!newRef.FirstLine.count(edge)) {
      ++removed;
      if (c.NewLeaders[edge.first] != c.NewLeaders[edge.second]) ++parting;
    }
  Require(c.Added == added && c.Removed == removed, "the added or removed edges are not the files' difference");

  int32_t merged = 0, split = 0, regrouped = 0;
  int64_t listed[4] = {};
  int32_t lastLeader = 0;
  for (const TChange& change : c.Changes) {
    Require(change.Leader > lastLeader, "the changes are not in order of their smallest vertex");
    lastLeader = change.Leader;
    const std::vector<int32_t> oldVertices = Vertices(c, change, false), newVertices = Vertices(c, change, true);
    Require(oldVertices == newVertices, "a change's old and new components cover different vertices");
    Require(oldVertices.front() == change.Leader, "a change is not named by its smallest vertex");
    switch (change.Kind) {
      case TChangeKind::Merged:
        ++merged;
        Require(change.OldCount > 1 && change.NewCount == 1, "a merge is not several into one");
        Require(MakeOne(c, change, false, TEdgeRole::Joining), "a merge's old components and joining edges fall apart");
        break;
      case TChangeKind::Split:
        ++split;
        Require(change.OldCount == 1 && change.NewCount > 1, "a split is not one into several");
        Require(MakeOne(c, change, true, TEdgeRole::Parting), "a split's new components and parting edges fall apart");
        break;
      case TChangeKind::Regrouped:
        ++regrouped;
        Require(change.OldCount > 1 && change.NewCount > 1, "a regrouping is not several into several");
        break;
      case TChangeKind::Unchanged:
        Require(allEdges && change.OldCount == 1 && change.NewCount == 1 && change.EdgeCount > 0,
                "an unchanged component listed without edges");
        break;
    }
    for (int32_t i = 0; i < change.EdgeCount; ++i) {
      const TComparedEdge& e = c.Edges[size_t(change.FirstEdge + i)];
      const TEdgeKey key{e.Low, e.High};
      const bool inNew = e.Role == TEdgeRole::Joining || e.Role == TEdgeRole::Added;
      const TReference& own = inNew ? newRef : oldRef;
      const TReference& other = inNew ? oldRef : newRef;
      const auto found = own.FirstLine.find(key);
      Require(e.Low < e.High && found != own.FirstLine.end(), "a listed edge is not in its file");
      Require(double(found->second) == e.Line, "a listed edge's line is not its first pair's");
      Require(!other.FirstLine.count(key), "a listed edge is in both files");
      const TComponentLeaders& otherLeaders = inNew ? c.OldLeaders : c.NewLeaders;
      const bool crosses = otherLeaders[e.Low] != otherLeaders[e.High];
      Require(crosses == (e.Role == TEdgeRole::Joining || e.Role == TEdgeRole::Parting),
              "an edge's role is not whether it lies between the other file's components");
      ++listed[int(e.Role)];
    }
  }
  Require(merged == c.Merged && split == c.Split && regrouped == c.Regrouped, "the changes' tallies are not theirs");
  Require(c.Differ() == (merged + split + regrouped > 0), "differ is not whether there are changes");
  Require(listed[int(TEdgeRole::Joining)] == joining && listed[int(TEdgeRole::Parting)] == parting,
          "a joining or parting edge is missing or listed twice");
  if (allEdges)
    Require(listed[int(TEdgeRole::Added)] == added - joining && listed[int(TEdgeRole::Removed)] == removed - parting,
            "an added or removed edge is missing or listed twice");
  else
    Require(listed[int(TEdgeRole::Added)] == 0 && listed[int(TEdgeRole::Removed)] == 0,
            "added or removed edges listed unasked");
}

// The drawing's edges against the files' distinct edges: each once, with
// the files that have it, while they are few enough together.
void CheckDrawn(const TComparison& c, const TReference& oldRef, const TReference& newRef) {
  if (!c.Compared) return;
  std::map<TEdgeKey, TDrawnIn> both;
  for (const auto& [edge, line] : newRef.FirstLine) both[edge] = TDrawnIn::New;
  for (const auto& [edge, line] : oldRef.FirstLine) {
    const auto [at, alone] = both.try_emplace(edge, TDrawnIn::Old);
    if (!alone) at->second = TDrawnIn::Both;
  }
  const bool fits = both.size() <= size_t(MaxDrawnEdges);
  Require(c.Drawable == fits, "drawable is not whether the files' edges fit in a drawing");
  if (!fits) return Require(c.DrawnEdges.empty(), "edges drawn past the drawing's limit");
  std::map<TEdgeKey, TDrawnIn> drawn;
  for (const TDrawnEdge& e : c.DrawnEdges) {
    Require(e.Low < e.High, "a drawn edge's ends are not in order");
    Require(drawn.emplace(TEdgeKey{e.Low, e.High}, e.In).second, "an edge is drawn twice");
  }
  Require(drawn == both, "the drawn edges are not the files' distinct edges, or not with their files");
}

TEdgeRole Swapped(TEdgeRole role) {
  switch (role) {
    case TEdgeRole::Joining:
      return TEdgeRole::Parting;
    case TEdgeRole::Parting:
      return TEdgeRole::Joining;
    case TEdgeRole::Added:
      return TEdgeRole::Removed;
    case TEdgeRole::Removed:
      break;
  }
  return TEdgeRole::Added;
}

// A comparison's changes and edges as plain values, each side named, for
// holding one comparison against another.
using TListedEdge = std::tuple<int32_t, int, int32_t, int32_t, double>;  // change, role, low, high, line
std::vector<TListedEdge> ListedEdges(const TComparison& c, bool swap) {
  std::vector<TListedEdge> out;
  for (const TChange& change : c.Changes)
    for (int32_t i = 0; i < change.EdgeCount; ++i) {
      const TComparedEdge& e = c.Edges[size_t(change.FirstEdge + i)];
      out.emplace_back(change.Leader, int(swap ? Swapped(e.Role) : e.Role), e.Low, e.High, e.Line);
    }
  std::sort(out.begin(), out.end());
  return out;
}

std::string Shape(const TComparison& c) {
  std::string s = Outcome(c.Old) + "|" + Outcome(c.New) + "|";
  if (!c.Compared) return s;
  for (const TChange& change : c.Changes)
    s += std::to_string(int(change.Kind)) + ":" + std::to_string(change.Leader) + ":" +
         std::to_string(change.EdgeCount) + " ";
  return s + std::to_string(c.Added) + "/" + std::to_string(c.Removed);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  files[0].Create();
  files[1].Create();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first byte tells where the rest splits into the old file and the new.
  if (size == 0) return 0;
  const size_t rest = size - 1;
  const size_t split = rest * data[0] / 255;
  files[0].Write(data + 1, split);
  files[1].Write(data + 1 + split, rest - split);
  const TReference refs[2] = {Reference(files[0]), Reference(files[1])};
  const bool allEdges = data[0] & 1;

  const auto forward = Compare(0, 1, allEdges, -1, true);
  CheckOne(*forward, refs[0], refs[1], allEdges);
  CheckDrawn(*forward, refs[0], refs[1]);
  const auto backward = Compare(1, 0, allEdges);
  CheckOne(*backward, refs[1], refs[0], allEdges);
  if (forward->Compared) {
    Require(forward->Merged == backward->Split && forward->Split == backward->Merged &&
                forward->Regrouped == backward->Regrouped && forward->Unchanged == backward->Unchanged &&
                forward->Added == backward->Removed && forward->Removed == backward->Added,
            "swapping the files does not swap the tallies");
    Require(ListedEdges(*forward, false) == ListedEdges(*backward, true), "swapping the files does not swap the edges");
  }

  for (int file = 0; file < 2; ++file) {
    const auto same = Compare(file, file, true);
    CheckOne(*same, refs[file], refs[file], true);
    if (same->Compared)
      Require(same->Changes.empty() && same->Edges.empty() && same->Added == 0 && !same->Differ(),
              "a file against itself is a change");
  }

  // Either file read once, as standard input: the same comparison.
  for (int once = 0; once < 2; ++once) {
    const auto read = Compare(0, 1, allEdges, once);
    Require(Shape(*read) == Shape(*forward),
            "a file read once compares otherwise: " + Shape(*read) + " against " + Shape(*forward));
    Require(!read->Compared || ListedEdges(*read, false) == ListedEdges(*forward, false),
            "a file read once lists other edges");
  }
  return 0;
}

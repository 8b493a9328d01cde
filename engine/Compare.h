// The comparison of two edge-list files, an old and a new version of a graph:
// each read exactly as the counter reads it, and what changed in their
// components, with the edges and lines of the files that made each change.
// A record that the hosts only show: komponens-compare writes it as text.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Forest.h"
#include "Graph.h"

// The record keeps vertices, and so a component's size, in 16 bits.
static_assert(MaxVertex <= UINT16_MAX);

// One file to compare: Bind() binds it as the file that loads read (the path
// box, or an open file, see Host.h), and is called before each reading of
// it. ReadOnce says that it can be read only once, as standard input; a
// file the path names is read again only when it is a regular file.
struct TCompareSource {
  std::function<void()> Bind;
  bool ReadOnce = false;
};

// The error of a file that had to be read a second time and could not: a
// pipe, when the other file is one too. Its text is ErrorBoxText's.
constexpr const char* ReadTwiceError = "File cannot be read twice";

// A file's count, or the error box's text of why it could not be counted.
struct TSideCount {
  bool Counted = false;
  int32_t Components = 0;
  std::string Error;
};

// How the components of a change regroup the same vertices: one old and one
// new component is Unchanged (listed only for its edges, see TComparison).
enum class TChangeKind : uint8_t { Unchanged, Merged, Split, Regrouped };

// What an edge of a change is: Joining, an edge of the new file between
// vertices that were in different old components; Parting, one of the old
// file between vertices now in different new components; Added and Removed,
// any other distinct edge of one file alone, listed on request. Joining
// edges are added edges too, and parting edges removed ones.
enum class TEdgeRole : uint8_t { Joining, Parting, Added, Removed };

// Which files have an edge of the drawing of both.
enum class TDrawnIn : uint8_t { Old = 1, New = 2, Both = 3 };

struct TDrawnEdge {
  uint16_t Low;  // Low < High
  uint16_t High;
  TDrawnIn In;
};

struct TComparedComponent {
  uint16_t Leader;  // its smallest vertex
  uint16_t Size;
};

// An edge, Low < High, with the line of its file (the new file's for
// Joining and Added, the old one's for the others) that first gave it: the
// line of that pair's second number. Lines are doubles, exact for any file's
// line number, as the page takes them.
struct TComparedEdge {
  double Line;
  uint16_t Low;
  uint16_t High;
  TEdgeRole Role;
};

// A smallest set of old and new components over the same vertices. Its
// components and edges are ranges of the comparison's lists: old components
// then new ones, each in order of its smallest vertex; the new file's edges
// then the old one's, each in file order.
struct TChange {
  TChangeKind Kind;
  int32_t Leader;  // the smallest vertex of its components
  int32_t FirstOld, OldCount;
  int32_t FirstNew, NewCount;
  int32_t FirstEdge, EdgeCount;
};

struct TComparison {
  TSideCount Old, New;
  // Both files counted: only then does the rest mean anything.
  bool Compared = false;
  // The components of each file, each vertex named by its component's
  // smallest vertex.
  TComponentLeaders OldLeaders = {}, NewLeaders = {};
  // The changes, in order of their smallest vertex. With every edge asked
  // for, the unchanged components whose edges differ are among them, as
  // TChangeKind::Unchanged.
  std::vector<TChange> Changes;
  std::vector<TComparedComponent> Components;
  std::vector<TComparedEdge> Edges;
  // How many changes there are of each kind, and how many components of two
  // vertices or more are unchanged.
  int32_t Merged = 0, Split = 0, Regrouped = 0, Unchanged = 0;
  // How many distinct edges, self-loops and the blank pair aside, one file
  // has and the other not.
  int64_t Added = 0, Removed = 0;
  // With a drawing asked for, whether the two files have at most
  // MaxDrawnEdges distinct edges together (self-loops and the blank pair
  // aside), and then each of them once: the new file's, then those of the
  // old one alone.
  bool Drawable = false;
  std::vector<TDrawnEdge> DrawnEdges;
  bool Differ() const { return Merged + Split + Regrouped > 0; }
};

// Reads both files, each exactly as LoadForest counts it (the same pairs,
// errors and count), and compares them; with allEdges, lists every added
// and removed edge. Both files are read even when one fails. Two files that
// can be read again are counted at once, on two threads where there are
// threads, and read a second time for the lines of the edges listed, each
// only when it has such edges. A file that cannot is read once, after the
// other. Each file takes a bit for every possible edge (about 6 MiB), a
// second reading as much again, and the record the edges it lists. Throws
// std::bad_alloc when memory runs out. Touches neither LoadForest's forest
// nor the edge table. With drawn, the edges of a drawing of both, when few
// enough (see TComparison).
std::unique_ptr<TComparison> CompareFiles(const TCompareSource& oldFile, const TCompareSource& newFile, bool allEdges,
                                          bool drawn = false);

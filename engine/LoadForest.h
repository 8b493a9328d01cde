// The counter's reading of a file into the forest: the reading loop of
// ReadPairs.h joining each pair in the forest of Forest.h, which knows
// nothing of files. One reading loop and one joining rule for the counter
// and for the page, which draws the edges it counted, so what is drawn is
// what was counted.
#pragma once

#include <cstdint>
#include <type_traits>

#include "Forest.h"
#include "ReadPairs.h"
#include "ScopedSwitch.h"

// Joins the n pairs in the forest of parent and size, the blank pair (0, 0)
// joining nothing; how many joins put two trees together. For a reader that
// takes a file's pairs a batch at a time, as they are read (ReadPairsInto).
inline int32_t JoinPairs(TVertexTable& parent, TVertexTable& size, const TPair* pairs, int n) {
  int32_t joined = 0;
  for (int i = 0; i < n; ++i)
    if (pairs[i].A != 0 && JoinIn(parent, size, pairs[i].A, pairs[i].B)) ++joined;
  return joined;
}

inline int32_t JoinPairs(const TPair* pairs, int n) { return JoinPairs(ForestParent, ForestSize, pairs, n); }

// LoadForest, handing every pair it reads to seen(a, b) in file order after
// joining it: each pair of the file, repeats, self-loops (a == b) and the
// blank pair (0, 0), which joins nothing, included. On failure the pairs seen
// before stay seen.
// seen is inlined: LoadForest is this with a seen that does nothing. With
// CountLines, seen(a, b, line) is also given the pair's line (see ReadPairs).
// A seen that takes it is also given, last, what the join met (a TJoinSeen,
// all zero for the blank pair): the forest's own outcome of each pair.
template <bool CountLines = false, class TSeen>
void LoadForestSeeing(int32_t& components, TSeen&& seen) {
  ClearForest();
  int32_t joined = 0;
  ReadPairs<CountLines>([&joined, &seen](int32_t a, int32_t b, auto... line) {
    TJoinSeen join;
    if (a != 0 && JoinIn(ForestParent, ForestSize, a, b, join)) ++joined;
    if constexpr (std::is_invocable_v<TSeen&, int32_t, int32_t, decltype(line)..., const TJoinSeen&>)
      seen(a, b, line..., join);
    else
      seen(a, b, line...);
  });
  components = MaxVertex - joined;
}

// Reads the edge list named by the path box as LoadEdges does, with the same
// pairs, errors and limit, but joins each pair in the forest instead of
// storing it; the blank pair (0, 0) joins nothing. Sets components to the
// number of connected components of 1..MaxVertex. Throws EInOutError as
// LoadEdges does; on failure components keeps its value and the forest means
// nothing. Touches no edge table. O(file size), nearly constant per pair.
//
// The page's worker runs one thread and joins each pair as it reads
// (LoadForestBrowser.cpp). In the programs a second thread takes a share
// (LoadForestThreads.cpp, ReadInTwo.cpp, JoinThread.cpp; engine/CMakeLists.txt
// chooses the units by system):
// - A named regular file of kSplitAfter bytes or more is read in two parts
//   at once, from its start and from the first line after its middle, each
//   part joined in a forest of its own and the two put together; the first
//   part's reader stops only where a pair ends just at the second's start,
//   and else reads on to the end alone. Each error, the limit and the count
//   come out as they would from one reading in file order.
// - Otherwise, past kJoinThreadAfter pairs the joins move to the second
//   thread, handed the pairs in batches in file order, while this one reads
//   on and decides every stop alone.
// A thread or a second handle that cannot be made leaves it all on this one.
void LoadForest(int32_t& components);

// The pairs read before the joins' thread pays for its start: about 1 MB of
// a file of short lines. Measured on standard input against no such thread
// (whole process, medians): 1.00x the time at 2 MB (CPU 1.10x), 0.96x at
// 4 MB, 0.90x at 49 MB.
constexpr int32_t kJoinThreadAfter = 100'000;
// The size from which a file is read in two parts. Measured against one
// part (whole process, medians): 1.04x the time at 1.1 MB, 0.97x at 2.1 MB,
// 0.88x at 4 MB, 0.7x at 49 MB.
constexpr int64_t kSplitAfter = 2 << 20;

// While one lives, LoadForest starts that way of using its second thread
// whatever the file's size: the checks of the hand-over read small files.
using TJoinThreadAlways = TScopedSwitch<struct TJoinThreadWay>;
using TSplitAlways = TScopedSwitch<struct TSplitWay>;

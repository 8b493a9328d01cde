// The counter's reading of a file into the forest: the reading loop of
// ReadPairs.h joining each pair in the forest of Forest.h, which knows
// nothing of files. One reading loop and one joining rule for the counter
// and for the page, which draws the edges it counted, so what is drawn is
// what was counted.
#pragma once

#include <cstdint>

#include "Forest.h"
#include "ReadPairs.h"

// LoadForest, handing every pair it reads to seen(a, b) in file order after
// joining it: each pair of the file, repeats, self-loops (a == b) and the
// blank pair (0, 0), which joins nothing, included. On failure the pairs seen
// before stay seen.
// seen is inlined: LoadForest is this with a seen that does nothing. With
// CountLines, seen(a, b, line) is also given the pair's line (see ReadPairs).
template <bool CountLines = false, class TSeen>
void LoadForestSeeing(int32_t& components, TSeen&& seen) {
  ClearForest();
  int32_t joined = 0;
  ReadPairs<CountLines>([&joined, &seen](int32_t a, int32_t b, auto... line) {
    if (a != 0 && JoinVertices(a, b)) ++joined;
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
// Past kJoinThreadAfter pairs (but in the page, which runs one thread) the
// joins move to a second thread, handed the pairs in batches in file order,
// while this one reads on and decides every stop alone. A thread that cannot
// be made leaves the joins on this one.
void LoadForest(int32_t& components);

// The pairs read before the second thread pays for its start: about 1 MB of
// a file of short lines.
constexpr int32_t kJoinThreadAfter = 100'000;

// While one lives, LoadForest starts its second thread at the first pair,
// whatever the file's size: the checks of the hand-over read small files.
class TJoinThreadAlways {
 public:
  TJoinThreadAlways() : was_(always_) { always_ = true; }
  ~TJoinThreadAlways() { always_ = was_; }
  TJoinThreadAlways(const TJoinThreadAlways&) = delete;
  TJoinThreadAlways& operator=(const TJoinThreadAlways&) = delete;
  static bool Always() { return always_; }

 private:
  static inline bool always_ = false;
  bool was_;
};


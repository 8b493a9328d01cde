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
void LoadForest(int32_t& components);

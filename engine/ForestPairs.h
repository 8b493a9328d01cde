// LoadForest for a caller that wants the pairs as well as the components: the
// page, which draws the edges it counted. One reading loop and one joining
// rule for both, so what is drawn is what was counted.
#pragma once

#include <cstdint>

#include "Forest.h"
#include "ReadPairs.h"

// LoadForest, handing every pair it joins to seen(a, b) in file order after
// joining it: each pair of the file but the blank pair (0, 0), repeats and
// self-loops (a == b) included. On failure the pairs seen before stay seen.
// seen is inlined: LoadForest is this with a seen that does nothing. With
// CountLines, seen(a, b, line) is also given the pair's line (see ReadPairs).
template <bool CountLines = false, class TSeen>
void LoadForestSeeing(int32_t& components, TSeen&& seen) {
  ClearForest();
  int32_t joined = 0;
  ReadPairs<CountLines>([&joined, &seen](int32_t a, int32_t b, auto... line) {
    if (a == 0) return;
    if (JoinVertices(a, b)) ++joined;
    seen(a, b, line...);
  });
  components = MaxVertex - joined;
}

// LoadForest for a caller that wants the pairs as well as the components: the
// page, which draws the edges it counted. One reading loop and one joining
// rule for both, so what is drawn is what was counted.
#pragma once

#include <cstdint>

#include "Forest.h"
#include "ReadPairs.h"

// LoadForest, handing every pair it reads to seen(a, b) in file order after
// joining it: each pair of the file, repeats, self-loops (a == b) and the
// blank pair (0, 0), which joins nothing, included. On failure the pairs seen
// before stay seen.
// seen is inlined: LoadForest is this with a seen that does nothing.
template <class TSeen>
void LoadForestSeeing(int32_t& components, TSeen&& seen) {
  ClearForest();
  int32_t joined = 0;
  ReadPairs([&joined, &seen](int32_t a, int32_t b) {
    if (a != 0 && JoinVertices(a, b)) ++joined;
    seen(a, b);
  });
  components = MaxVertex - joined;
}

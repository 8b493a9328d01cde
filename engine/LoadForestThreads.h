// The two ways LoadForest gives a second thread a share of a file, each in a
// unit of its own, and the joins both make; for LoadForestThreads.cpp, which
// chooses between them, and the two units alone.
#pragma once

#include <cstdint>

#include "Forest.h"
#include "ReadPairs.h"

// Joins the n pairs in the forest of parent and size, the blank pair (0, 0)
// joining nothing; how many joins put two trees together.
inline int32_t JoinPairs(TVertexTable& parent, TVertexTable& size, const TPair* pairs, int n) {
  int32_t joined = 0;
  for (int i = 0; i < n; ++i)
    if (pairs[i].A != 0 && JoinIn(parent, size, pairs[i].A, pairs[i].B)) ++joined;
  return joined;
}

inline int32_t JoinPairs(const TPair* pairs, int n) { return JoinPairs(ForestParent, ForestSize, pairs, n); }

// Reads the open file in two parts at once, as LoadForest describes, into
// the forest; false, with nothing read, where the file is not one to split.
// joined: how many joins put two trees together. (ReadInTwo.cpp)
bool ReadInTwo(TTextFile& file, int32_t& joined);

// Reads the open file to its end into the forest, the joins moving to a
// second thread past kJoinThreadAfter pairs; how many joins put two trees
// together. (JoinThread.cpp)
int32_t ReadJoiningBehind(TTextFile& file);

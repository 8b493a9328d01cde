// The two ways LoadForest gives a second thread a share of a file, each in a
// unit of its own; for LoadForestThreads.cpp, which chooses between them, and
// the two units alone.
#pragma once

#include <cstdint>

#include "LoadForest.h"

// Reads the open file in two parts at once, as LoadForest describes, into
// the forest; false, with nothing read, where the file is not one to split.
// joined: how many joins put two trees together. (ReadInTwo.cpp)
bool ReadInTwo(TTextFile& file, int32_t& joined);

// Reads the open file to its end into the forest, the joins moving to a
// second thread past kJoinThreadAfter pairs; how many joins put two trees
// together. (JoinThread.cpp)
int32_t ReadJoiningBehind(TTextFile& file);

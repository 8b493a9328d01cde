// The loader's reading loop, written once for every destination of the
// pairs: the edge table of the window's Count and the forest of the
// command-line counter. Whatever the destination, a file gives the same pairs
// and fails with the same error at the same place.
#pragma once

#include <cstdint>

#include "Graph.h"
#include "Host.h"
#include "TextFile.h"

// Pairs a file may hold: each one takes two of the MaxEdges entries.
constexpr int32_t MaxPairs = MaxEdges / 2;

// Reads the edge list named by the path box, or the open file bound in its
// place (see Host.h): two numbers a pass, the rest of each line skipped.
// Hands every pair accepted to take(a, b) in file order, the blank pair
// (0, 0) included, and returns how many it handed. Throws EInOutError when
// the file cannot be opened or read, holds a bad number, a pair outside
// 1..MaxVertex other than (0, 0), or more than MaxPairs pairs; the pairs
// handed before stay handed. The file is closed (an open file let go) either
// way. take is inlined, so the loop costs what it did when it wrote the table
// itself.
//
// With CountLines, take(a, b, file.PairLine()) is also given the line of the file
// (counted by LF, from 1) on which b stands; without it the loop counts
// nothing.
template <bool CountLines = false, class TTake>
int32_t ReadPairs(TTake&& take) {
  // A raise leaves through the file's destructor, which closes it.
  TTextFile file;
  if (const std::optional<TFileHandle> input = InputFile())
    file.AssignOpen(*input);
  else
    file.Assign(PathBoxText());
  file.Reset();
  file.CheckIO();
  if constexpr (CountLines) file.CountLines();

  int32_t pairs = 0;
  int32_t a, b;
  while (file.ReadPair<CountLines>(a, b)) {
    // (0, 0) is what blanks after the last pair read as: no edge, no error.
    // On a full table it is dropped rather than refused.
    const bool blankPass = a == 0 && b == 0;
    const bool inRange = a >= 1 && a <= MaxVertex && b >= 1 && b <= MaxVertex;
    if (!blankPass && !inRange)
      throw EInOutError("Vertex number out of range", ErrInvalidInput);
    if (pairs == MaxPairs) {
      if (blankPass) continue;
      throw EInOutError("Too many edges", ErrInvalidInput);
    }
    if constexpr (CountLines)
      take(a, b, file.PairLine());
    else
      take(a, b);
    ++pairs;
  }
  file.Close();
  return pairs;
}

// The loader's reading loop, written once for every destination of the
// pairs: the edge table of the window's Count and the forest of the
// command-line counter. Whatever the destination, a file gives the same pairs
// and fails with the same error at the same place.
#pragma once

#include <algorithm>
#include <cstdint>

#include "Graph.h"
#include "Host.h"
#include "PlainLine.h"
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
// With CountLines, take(a, b, line) is also given the line of the file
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

  // A plain line gives what the exact pass below would give for it; any
  // other line takes that pass. After a line the fast path left, it is not
  // tried for a while, so that a file of lines it never takes (hexadecimal,
  // say) costs no more than before: the wait doubles with each miss in a row,
  // up to 63 lines, and a line taken ends it. Turned off, it waits forever
  // (more passes than any file has).
  int32_t wait = TTextFile::PlainLineFastPath ? 0 : INT32_MAX, nextWait = 0;
  int32_t pairs = 0;
  for (;;) {
    int32_t a, b;
    [[maybe_unused]] int64_t line = 0;
    if (wait == 0 && file.ReadPlainLine(a, b)) {
      nextWait = 0;
      // The line's one LF is read already.
      if constexpr (CountLines) line = file.Line() - 1;
    } else {
      if (wait > 0) {
        --wait;
      } else {
        wait = nextWait;
        nextWait = std::min(2 * nextWait + 1, 63);
      }
      const bool atEnd = file.Eof();
      file.CheckIO();
      if (atEnd) break;

      // Both reads and the skip run before any error is raised, so a bad
      // number is reported with the rest of its line already consumed.
      a = file.ReadInt();
      b = file.ReadInt();
      if constexpr (CountLines) line = file.Line();
      file.ReadLn();
      file.CheckIO();
    }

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
      take(a, b, line);
    else
      take(a, b);
    ++pairs;
  }
  file.Close();
  return pairs;
}

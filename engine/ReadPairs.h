// The loader's reading loop, written once for every destination of the
// pairs: the edge table of the window's Count and the forest of the
// command-line counter. Whatever the destination, a file gives the same pairs
// and fails with the same error at the same place.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

#include "Graph.h"
#include "Host.h"
#include "TextFile.h"

// Pairs a file may hold: each one takes two of the MaxEdges entries.
constexpr int32_t MaxPairs = MaxEdges / 2;

using TPair = plain_line::TPair;

// Reads the edge list named by the path box, or the open file bound in its
// place (see Host.h): two numbers a pass, the rest of each line skipped.
// Puts every pair accepted into sink in file order, the blank pair (0, 0)
// included, and returns how many it put. The sink gives room for one pair or
// more, sink.Room() (a std::span<TPair>), and is told by sink.Filled(n) that
// the first n pairs of it were written. Throws EInOutError when the file
// cannot be opened or read, holds a bad number, a pair outside 1..MaxVertex
// other than (0, 0), or more than MaxPairs pairs; the pairs put before stay
// put. The file is closed (an open file let go) either way.
//
// With CountLines, sink.Filled(n, lines) is also given the lines of the file
// on which the n pairs' b stand (TBatchLines). Without it the loop counts
// nothing.
template <bool CountLines = false, class TSink>
int32_t ReadPairsInto(TSink& sink);

// The line of the file on which a pair's b stands: its number (counted by
// LF, from 1), and where it begins (the offset of its first byte from where
// the reading began), which is looked for only when asked, before the next
// pairs are read.
struct TPairLine {
  int64_t Number;
  TTextFile* File;
  int Index;  // the pair's place among those read at once
  int64_t Start() const { return File->PairLineStart(Index); }
};

// The lines of pairs read at once: they stand on lines in a row, one each,
// when there are more than one (the reader's fast path takes only such
// lines).
struct TBatchLines {
  TTextFile& File;
  int64_t First;
  TPairLine operator[](int i) const { return {First + i, &File, i}; }
};

// The error of a file with more than MaxPairs pairs.
inline EInOutError TooManyEdges() { return EInOutError("Too many edges", ErrInvalidInput); }

// Opens in file what ReadPairsInto reads: the open file bound in the path
// box's place, else the file the path box names. Throws EInOutError when it
// cannot be opened.
inline void OpenInput(TTextFile& file) {
  if (const std::optional<TFileHandle> input = InputFile())
    file.AssignOpen(*input);
  else
    file.Assign(PathBoxText());
  file.Reset();
  file.CheckIO();
}

// ReadPairsInto's loop over a file already open, pairs of it read before:
// reads to the end of the data and returns how many pairs there were in all.
// Leaves the file open.
template <bool CountLines = false, class TSink>
int32_t ReadOpenPairsInto(TTextFile& file, TSink& sink, int32_t pairs = 0) {
  for (;;) {
    const std::span<TPair> room = sink.Room();
    // Up to the pair that would pass the limit, so that it comes last.
    const int most = static_cast<int>(std::min<int64_t>(room.size(), int64_t{MaxPairs} - pairs + 1));
    const int got = file.template ReadPairs<CountLines>(room.data(), most, MaxVertex);
    if (got == 0) break;

    // The reader stops after a pair outside the vertices, so only the last
    // pair can break a rule; the ones before it are put first.
    const TPair last = room[got - 1];
    // (0, 0) is what blanks after the last pair read as: no edge, no error.
    // On a full table it is dropped rather than refused.
    const bool blankPass = last.A == 0 && last.B == 0;
    const bool inRange = last.A >= 1 && last.A <= MaxVertex && last.B >= 1 && last.B <= MaxVertex;
    const bool full = pairs + got - 1 == MaxPairs;
    const auto put = [&](int n) {
      if constexpr (CountLines)
        sink.Filled(n, TBatchLines{file, file.PairLine() - (got - 1)});
      else
        sink.Filled(n);
    };
    if ((!blankPass && !inRange) || full) {
      put(got - 1);
      pairs += got - 1;
      if (!blankPass && !inRange) throw EInOutError("Vertex number out of range", ErrInvalidInput);
      if (blankPass) continue;
      throw TooManyEdges();
    }
    put(got);
    pairs += got;
  }
  return pairs;
}

template <bool CountLines, class TSink>
int32_t ReadPairsInto(TSink& sink) {
  // A raise leaves through the file's destructor, which closes it.
  TTextFile file;
  OpenInput(file);
  if constexpr (CountLines) file.CountLines();
  const int32_t pairs = ReadOpenPairsInto<CountLines>(file, sink);
  file.Close();
  return pairs;
}

// ReadPairs' sink: each pair handed to take as it comes.
template <class TTake>
struct TTakeEach {
  TTake& Take;
  TPair Pairs[256];
  std::span<TPair> Room() { return Pairs; }
  void Filled(int n) {
    for (int i = 0; i < n; ++i) Take(Pairs[i].A, Pairs[i].B);
  }
  void Filled(int n, const TBatchLines& lines) {
    for (int i = 0; i < n; ++i) Take(Pairs[i].A, Pairs[i].B, lines[i]);
  }
};

// ReadPairsInto handing every pair to take(a, b), with CountLines to
// take(a, b, line), line a TPairLine. take is inlined, so the loop costs no
// call a pair.
template <bool CountLines = false, class TTake>
int32_t ReadPairs(TTake&& take) {
  TTakeEach<TTake> each{take, {}};
  return ReadPairsInto<CountLines>(each);
}

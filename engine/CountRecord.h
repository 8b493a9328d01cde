// The record of a count that the page draws and steps through: the distinct
// edges of the file, and pair by pair what the forest did with each, as the
// counter's reading loop and forest saw it. The page only shows it.
#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include "Forest.h"
#include "Graph.h"

// The most distinct edges a drawing has; a graph with more is not drawn.
constexpr int32_t MaxDrawnEdges = 50'000;
// The most pairs of a file that the page steps through, in file order.
constexpr int32_t MaxSteppedPairs = 100'000;

// The record keeps vertices, and so a component's size, in 16 bits.
static_assert(MaxVertex <= UINT16_MAX);

// What a pair does, pair by pair in file order.
enum class TPairKind : uint8_t {
  Blank,     // a blank pass, the pair (0, 0)
  SelfLoop,  // a – a
  Repeat,    // an edge met before, in either order
  Inside,    // a new edge inside one component
  Join,      // a new edge joining two components
};

// The distinct edges of a file, each pair of two different vertices once,
// whatever its order and however often the file repeats it, numbered in the
// order first met. A hash set of the pairs, open addressing on a table kept
// at most 40% full at MaxDrawnEdges, so that a file of millions of repeats
// costs one probe a pair.
class TDistinctEdges {
 public:
  // The slot of the edge a – b (a != b, both vertices), added when new;
  // isNew tells which. -1 when it would be edge MaxDrawnEdges + 1: then
  // nothing is added.
  int32_t Add(int32_t a, int32_t b, bool& isNew);
  // The number of the edge in slot.
  int32_t NumberAt(int32_t slot) const { return Numbers[slot]; }

  // The two ends of each edge in turn, as first met.
  std::vector<uint16_t> Ends;

 private:
  // A vertex in VertexBits bits, a pair in one key of two; no pair's key is
  // 0, the empty slot.
  static constexpr int VertexBits = std::bit_width(uint32_t(MaxVertex));
  static_assert(2 * VertexBits <= 32);
  static constexpr uint32_t SlotCount = std::bit_ceil(uint32_t(MaxDrawnEdges) * 5 / 2);
  static constexpr int SlotBits = std::countr_zero(SlotCount);
  // The numbers apart from the keys: past the stepped pairs a probe reads
  // keys alone, and the keys of the whole table fit a core's 512 KiB
  // second-level cache.
  std::vector<uint32_t> Keys = std::vector<uint32_t>(SlotCount);
  std::vector<int32_t> Numbers = std::vector<int32_t>(SlotCount);
};

// One count, recorded. Lines are doubles, exact for any file's line number
// (below 2^53), as the page takes them.
struct TCountRecord {
  int32_t Components = 0;
  // The component of each vertex, named by its smallest vertex.
  TComponentLeaders Leaders = {};

  // Whether the file's distinct edges are at most MaxDrawnEdges. When they
  // are not, the edges and the pairs below are empty.
  bool Drawable = true;
  // The distinct edges, in the order first met, the line of each that first
  // gave it, and where that line begins (its first byte's offset in the
  // file), for the page to show the line itself.
  TDistinctEdges Edges;
  std::vector<double> EdgeLines;
  std::vector<double> EdgeLineStarts;

  // How many pairs the file has, blank passes and repeats included.
  int32_t PairCount = 0;
  // The first MaxSteppedPairs of them, one entry each (two for Ends, Roots
  // and Sizes): its ends (0 0 for a blank pass), its line (for a blank pass
  // where the reader stopped) and where that line begins, its kind, its edge's number (-1 for a blank
  // pass and a self-loop), and the forest's roots and their sizes as the
  // pair met them (TJoinSeen): for a join the root that stays and the one
  // put under it, for a pair inside one component its root and 0, for the
  // blank pass 0 0.
  std::vector<uint16_t> PairEnds;
  std::vector<double> PairLines;
  std::vector<double> PairLineStarts;
  std::vector<uint8_t> PairKinds;
  std::vector<int32_t> PairEdges;
  std::vector<uint16_t> PairRoots;
  std::vector<uint16_t> PairSizes;
};

// Counts the file named by the path box as LoadForest does (the same pairs,
// errors and count, in one thread) into a new record. Throws EInOutError as
// LoadForest does; the record is then lost. Leaves the forest as counted.
std::unique_ptr<TCountRecord> RecordCount();

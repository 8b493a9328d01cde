/*
 * Records a count while the forest is being built: RecordCount has the loading loop hand each pair
 * to Record, which enters its edge among the distinct ones and appends what the forest did to
 * parallel lists. One edge too many turns Drawable off for good; pairs are then still counted, and
 * the lists are emptied at the end.
 */
#include "CountRecord.h"

#include <algorithm>

#include "LoadForest.h"

int32_t TDistinctEdges::Add(int32_t a, int32_t b, bool& isNew) {
  // The smaller vertex goes in the high bits, so 3 – 7 and 7 – 3 make one key.
  const uint32_t key = uint32_t(std::min(a, b)) << VertexBits | uint32_t(std::max(a, b));
  uint32_t slot = (key * 2654435761u) >> (32 - SlotBits);
  while (Keys[slot] != 0) {
    if (Keys[slot] == key) {
      isNew = false;
      return int32_t(slot);
    }
    slot = (slot + 1) & (SlotCount - 1);
  }
  const int32_t number = int32_t(Ends.size() / 2);
  // Tested after the search, so that edges already held are still found when the set is full.
  if (number == MaxDrawnEdges) return -1;
  isNew = true;
  Keys[slot] = key;
  Numbers[slot] = number;
  Ends.push_back(uint16_t(a));
  Ends.push_back(uint16_t(b));
  return int32_t(slot);
}

namespace {

void Record(TCountRecord& record, int32_t a, int32_t b, const TPairLine& line, const TJoinSeen& join) {
  int32_t slot = -1;
  bool isNew = false;
  if (a != b && record.Drawable) {
    slot = record.Edges.Add(a, b, isNew);
    if (slot < 0)
      record.Drawable = false;
    else if (isNew) {
      record.EdgeLines.push_back(double(line.Number));
      record.EdgeLineStarts.push_back(double(line.Start()));
    }
  }
  // Past the stepped pairs, or once the file cannot be drawn, a pair is
  // only counted.
  if (record.PairCount++ >= MaxSteppedPairs || !record.Drawable) return;
  // The order matters: a blank pair has equal ends too, and a joining edge is also new. Pairs 1 2,
  // 2 3, 1 3, 3 1 give Join, Join, Inside, Repeat.
  const TPairKind kind = a == 0          ? TPairKind::Blank
                         : a == b        ? TPairKind::SelfLoop
                         : join.Joined() ? TPairKind::Join
                         : isNew         ? TPairKind::Inside
                                         : TPairKind::Repeat;
  // A pair inside one tree leaves its size to the forest.
  const int32_t rootSize = join.Joined() || a == 0 ? join.RootSize : ForestSize[join.Root];
  record.PairEnds.push_back(uint16_t(a));
  record.PairEnds.push_back(uint16_t(b));
  record.PairLines.push_back(double(line.Number));
  record.PairLineStarts.push_back(double(line.Start()));
  record.PairKinds.push_back(uint8_t(kind));
  record.PairEdges.push_back(slot < 0 ? -1 : record.Edges.NumberAt(slot));
  record.PairRoots.push_back(uint16_t(join.Root));
  record.PairRoots.push_back(uint16_t(join.Under));
  record.PairSizes.push_back(uint16_t(rootSize));
  record.PairSizes.push_back(uint16_t(join.UnderSize));
}

template <class T>
void Empty(std::vector<T>& list) {
  // Swapping with a temporary frees the memory, which clear() would keep.
  std::vector<T>().swap(list);
}

}  // namespace

std::unique_ptr<TCountRecord> RecordCount() {
  auto record = std::make_unique<TCountRecord>();
  TCountRecord& r = *record;
  LoadForestSeeing<true>(
      r.Components,
      [&r](int32_t a, int32_t b, const TPairLine& line, const TJoinSeen& join) { Record(r, a, b, line, join); });
  // The leaders come from the finished forest, so the load must be over; they stay even when
  // nothing can be drawn.
  ForestLeaders(r.Leaders);
  if (!r.Drawable) {
    Empty(r.Edges.Ends);
    Empty(r.EdgeLines);
    Empty(r.EdgeLineStarts);
    Empty(r.PairEnds);
    Empty(r.PairLines);
    Empty(r.PairLineStarts);
    Empty(r.PairKinds);
    Empty(r.PairEdges);
    Empty(r.PairRoots);
    Empty(r.PairSizes);
  }
  return record;
}

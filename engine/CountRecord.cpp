#include "CountRecord.h"

#include <algorithm>

#include "LoadForest.h"

int32_t TDistinctEdges::Add(int32_t a, int32_t b, bool& isNew) {
  const uint32_t key = uint32_t(std::min(a, b)) << VertexBits | uint32_t(std::max(a, b));
  uint32_t slot = (key * 2654435761u) >> (32 - SlotBits);
  while (Keys[slot] != 0) {
    if (Keys[slot] == key) {
      isNew = false;
      return Numbers[slot];
    }
    slot = (slot + 1) & (SlotCount - 1);
  }
  const int32_t number = int32_t(Ends.size() / 2);
  if (number == MaxDrawnEdges) return -1;
  isNew = true;
  Keys[slot] = key;
  Numbers[slot] = number;
  Ends.push_back(uint16_t(a));
  Ends.push_back(uint16_t(b));
  return number;
}

namespace {

void Record(TCountRecord& record, int32_t a, int32_t b, int64_t line, const TJoinSeen& join) {
  ++record.PairCount;
  // An undrawable file's pairs are not stepped through: only their number
  // is kept.
  if (!record.Drawable) return;
  TPairKind kind = TPairKind::Blank;
  int32_t edge = -1;
  if (a == b) {
    if (a != 0) kind = TPairKind::SelfLoop;
  } else {
    bool isNew = false;
    edge = record.Edges.Add(a, b, isNew);
    if (edge < 0) {
      record.Drawable = false;
      return;
    }
    if (isNew) record.EdgeLines.push_back(double(line));
    kind = join.Joined ? TPairKind::Join : isNew ? TPairKind::Inside : TPairKind::Repeat;
  }
  if (record.PairCount > MaxSteppedPairs) return;
  record.PairEnds.insert(record.PairEnds.end(), {uint16_t(a), uint16_t(b)});
  record.PairLines.push_back(double(line));
  record.PairKinds.push_back(uint8_t(kind));
  record.PairEdges.push_back(edge);
  record.PairRoots.insert(record.PairRoots.end(), {uint16_t(join.Root), uint16_t(join.Under)});
  record.PairSizes.insert(record.PairSizes.end(), {uint16_t(join.RootSize), uint16_t(join.UnderSize)});
}

template <class T>
void Empty(std::vector<T>& list) {
  std::vector<T>().swap(list);
}

}  // namespace

std::unique_ptr<TCountRecord> RecordCount() {
  auto record = std::make_unique<TCountRecord>();
  TCountRecord& r = *record;
  LoadForestSeeing<true>(
      r.Components, [&r](int32_t a, int32_t b, int64_t line, const TJoinSeen& join) { Record(r, a, b, line, join); });
  ForestLeaders(r.Leaders);
  if (!r.Drawable) {
    Empty(r.Edges.Ends);
    Empty(r.EdgeLines);
    Empty(r.PairEnds);
    Empty(r.PairLines);
    Empty(r.PairKinds);
    Empty(r.PairEdges);
    Empty(r.PairRoots);
    Empty(r.PairSizes);
  }
  return record;
}

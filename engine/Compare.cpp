#include "Compare.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <exception>
#include <new>
#include <span>
#include <system_error>
#include <thread>
#ifdef __linux__
#include <sys/mman.h>
#endif

#include "CountRecord.h"
#include "Host.h"
#include "InOutError.h"
#include "LoadForest.h"
#include "ReadPairs.h"
#include "TextFile.h"

namespace {

// The distinct edges of a file: a bit for each pair of two different
// vertices, whatever their order. Two files' sets at once fit in 13 MB,
// where a hash set of millions of edges would not.
class TEdgeBits {
 public:
  // The bit of the edge Low – High, Low < High: the pairs ordered by their
  // larger end, then their smaller.
  static uint32_t Key(int32_t low, int32_t high) {
    return uint32_t(high - 1) * uint32_t(high - 2) / 2 + uint32_t(low - 1);
  }
  static constexpr uint32_t KeyCount = uint32_t(MaxVertex) * (MaxVertex - 1) / 2;

  bool Has(uint32_t key) const { return Words[key / 64] >> (key % 64) & 1; }
  // Asks for the bit's word to be on its way to the cache.
  void Fetch(uint32_t key) const { __builtin_prefetch(&Words[key / 64]); }
  // Sets the bit; true when it was clear.
  bool Add(uint32_t key) {
    Blocks[key / kBlockBits / 64] |= uint64_t{1} << (key / kBlockBits % 64);
    uint64_t& word = Words[key / 64];
    const uint64_t bit = uint64_t{1} << (key % 64);
    const bool isNew = !(word & bit);
    word |= bit;
    return isNew;
  }
  // Clears the bit; true when it was set.
  bool Take(uint32_t key) {
    uint64_t& word = Words[key / 64];
    const uint64_t bit = uint64_t{1} << (key % 64);
    const bool had = word & bit;
    word &= ~bit;
    return had;
  }
  // Hands each edge of the set to visit(low, high, key), in order of its key.
  template <class TVisit>
  void ForEachEdge(TVisit&& visit) const {
    // The edges of the larger end high have the keys from rowStart on.
    int32_t high = 2;
    uint32_t rowStart = 0;
    ForEachBlock([&](size_t first) {
      for (size_t i = first; i < first + kBlockWords; ++i)
        for (uint64_t bits = Words[i]; bits != 0; bits &= bits - 1) {
          const uint32_t key = uint32_t(i * 64) + uint32_t(std::countr_zero(bits));
          while (key >= rowStart + uint32_t(high - 1)) rowStart += uint32_t(high++ - 1);
          visit(int32_t(key - rowStart) + 1, high, key);
        }
    });
  }

  // How many edges each set has and the other not, in one pass over the
  // blocks either has marked.
  static void CountDifferences(const TEdgeBits& a, const TEdgeBits& b, int64_t& onlyA, int64_t& onlyB) {
    onlyA = onlyB = 0;
    for (size_t i = 0; i < std::size(a.Blocks); ++i)
      for (uint64_t marks = a.Blocks[i] | b.Blocks[i]; marks != 0; marks &= marks - 1) {
        const size_t first = (i * 64 + size_t(std::countr_zero(marks))) * kBlockWords;
        CountBlock(a.Words + first, b.Words + first, onlyA, onlyB);
      }
  }

  // How many edges the set has, counted only until there are more than limit.
  int64_t CountUpTo(int64_t limit) const {
    int64_t count = 0;
    for (size_t i = 0; i < std::size(Blocks) && count <= limit; ++i)
      for (uint64_t marks = Blocks[i]; marks != 0 && count <= limit; marks &= marks - 1) {
        const uint64_t* words = Words + (i * 64 + size_t(std::countr_zero(marks))) * kBlockWords;
        for (size_t w = 0; w < kBlockWords; ++w) count += std::popcount(words[w]);
      }
    return count;
  }

  TEdgeBits() : Words(Allocate()) {}
  ~TEdgeBits() { Free(Words); }
  // Clears the set; Take leaves a block marked, so Clear visits it too.
  void Clear() {
    ForEachBlock([&](size_t first) { std::memset(Words + first, 0, kBlockWords * 8); });
    std::fill(std::begin(Blocks), std::end(Blocks), 0);
  }
  TEdgeBits(const TEdgeBits&) = delete;
  TEdgeBits& operator=(const TEdgeBits&) = delete;

 private:
  static constexpr size_t kHugePage = 2 << 20;
  static constexpr size_t kBytes = ((KeyCount + 63) / 64 * 8 + kHugePage - 1) / kHugePage * kHugePage;
  static constexpr size_t kWords = kBytes / 8;
  // The words in blocks, a bit for each block that an edge was added to: a
  // set of a few edges is counted and cleared in a few blocks, not in all
  // its megabytes.
  static constexpr size_t kBlockWords = 64;
  static constexpr uint32_t kBlockBits = kBlockWords * 64;
  static_assert(kWords % (kBlockWords * 64) == 0);

  // Hands each marked block's first word to visit.
  template <class TVisit>
  void ForEachBlock(TVisit&& visit) const {
    for (size_t i = 0; i < std::size(Blocks); ++i)
      for (uint64_t marks = Blocks[i]; marks != 0; marks &= marks - 1)
        visit((i * 64 + size_t(std::countr_zero(marks))) * kBlockWords);
  }

  // The bits of one block that each of two sets has and the other not. With
  // the processor's own popcount where it has one: the baseline x86-64 has
  // none, and a call a word costs a few milliseconds a comparison.
#if defined(__x86_64__) && defined(__linux__)
  __attribute__((target_clones("popcnt", "default")))
#endif
  static void
  CountBlock(const uint64_t* a, const uint64_t* b, int64_t& onlyA, int64_t& onlyB) {
    for (size_t i = 0; i < kBlockWords; ++i) {
      onlyA += std::popcount(a[i] & ~b[i]);
      onlyB += std::popcount(b[i] & ~a[i]);
    }
  }

#ifdef __linux__
  // The system's zeroed pages, so that a small file touches a few of them
  // only, in pages of 2 MiB where it has them: a few millions of bits read
  // at random cost a walk of the page tables each in 4 KiB pages.
  static uint64_t* Allocate() {
    void* mapped = mmap(nullptr, kBytes + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    // The mapping from its first 2 MiB boundary on; the rest given back.
    auto* start = static_cast<char*>(mapped);
    auto* aligned = start + (kHugePage - reinterpret_cast<uintptr_t>(start) % kHugePage) % kHugePage;
    if (aligned > start) munmap(start, size_t(aligned - start));
    if (aligned + kBytes < start + kBytes + kHugePage) munmap(aligned + kBytes, size_t(start + kHugePage - aligned));
    madvise(aligned, kBytes, MADV_HUGEPAGE);
    return reinterpret_cast<uint64_t*>(aligned);
  }
  static void Free(uint64_t* words) { munmap(words, kBytes); }
#else
  static uint64_t* Allocate() {
    auto* words = static_cast<uint64_t*>(::operator new(kBytes));
    std::memset(words, 0, kBytes);
    return words;
  }
  static void Free(uint64_t* words) { ::operator delete(words); }
#endif

  uint64_t* const Words;
  uint64_t Blocks[kWords / kBlockWords / 64] = {};
};

// One file as read: the side of the comparison it is, its count, its
// components and edges, and the forest and file that read them.
struct TSide {
  TSide(TSideCount& count, TComponentLeaders& leaders, const TCompareSource& source, bool isNew)
      : Count(count), Leaders(leaders), Source(source), IsNew(isNew) {}
  TSideCount& Count;
  TComponentLeaders& Leaders;
  const TCompareSource& Source;
  bool IsNew;
  bool Again = false;  // whether its file can be read a second time
  TEdgeBits Bits;
  TVertexTable Parent, Size;
  TTextFile File;
};

// An edge of a file as read: its ends, its bit and its line.
struct TPendingEdge {
  int32_t Low, High;
  uint32_t Key;
  int64_t Line;
};

// Opens side's file, bound as its source says. False, with the error
// written down as the file's, when it cannot be opened.
bool OpenSide(TSide& side) {
  try {
    side.Source.Bind();
    OpenInput(side.File);
    // A file that can be read again is a regular one, not given open.
    side.Again = !side.Source.ReadOnce && FileRegularSize(side.File.Handle()) >= 0;
    return true;
  } catch (const EInOutError& error) {
    side.Count.Counted = false;
    side.Count.Error = ErrorBoxText(error.what());
    return false;
  }
}

// The reading loop's sink for a side's file: the pairs a batch at a time,
// as the reader fills them, joined in side's forest when Count, then the
// bits of the batch's edges fetched all at once, the misses of millions of
// random edges overlapping, and each edge handed to take in file order.
template <bool Count, bool CountLines, class TTake>
struct TSideSink {
  static constexpr uint32_t kNoEdge = UINT32_MAX;  // a self-loop or the blank pair
  TSide& Side;
  std::array<const TEdgeBits*, 2> Fetched;
  TTake& Take;
  int32_t Joined = 0;
  TPair Pairs[1024];
  uint32_t Keys[1024];

  std::span<TPair> Room() { return Pairs; }
  void Filled(int n) { Filled(n, 0); }
  void Filled(int n, const TBatchLines& lines) { Filled(n, lines.First); }
  // first: the line of the first pair; the others stand on the lines after
  // it, one each.
  void Filled(int n, int64_t first) {
    if constexpr (Count) Joined += JoinPairs(Side.Parent, Side.Size, Pairs, n);
    for (int i = 0; i < n; ++i) {
      const int32_t a = Pairs[i].A, b = Pairs[i].B;
      Keys[i] = a == b ? kNoEdge : TEdgeBits::Key(std::min(a, b), std::max(a, b));
      if (Keys[i] == kNoEdge) continue;
      for (const TEdgeBits* bits : Fetched)
        if (bits) bits->Fetch(Keys[i]);
    }
    for (int i = 0; i < n; ++i)
      if (Keys[i] != kNoEdge)
        Take(TPendingEdge{std::min(Pairs[i].A, Pairs[i].B), std::max(Pairs[i].A, Pairs[i].B), Keys[i], first + i});
  }
};

// Reads side's open file to its end through a TSideSink, its edges going to
// take, each edge's bits in fetched (the sets given) fetched ahead. With
// Count, also counts it in side's forest into its count and components; with
// CountLines, gives each edge its line. False, with the error written down as
// the file's, when it cannot be read. The file is closed either way.
template <bool Count, bool CountLines, class TTake>
bool ReadSide(TSide& side, std::array<const TEdgeBits*, 2> fetched, TTake&& take) {
  TSideSink<Count, CountLines, TTake> sink{side, fetched, take, 0, {}, {}};
  try {
    if constexpr (Count) ClearForestIn(side.Parent, side.Size);
    if constexpr (CountLines) side.File.CountLines();
    ReadOpenPairsInto<CountLines>(side.File, sink);
    side.File.Close();
    if constexpr (Count) {
      side.Count.Components = MaxVertex - sink.Joined;
      ForestLeadersIn(side.Parent, side.Leaders);
    }
    side.Count.Counted = true;
  } catch (const EInOutError& error) {
    side.File.Close();
    side.Count.Counted = false;
    side.Count.Error = ErrorBoxText(error.what());
  }
  return side.Count.Counted;
}

// Counts side's open file, its edges into its bits, and hands each edge the
// file gives for the first time to first, with its line when CountLines.
template <bool CountLines, class TFirst>
bool CountSide(TSide& side, const TEdgeBits* fetchedToo, TFirst&& first) {
  return ReadSide<true, CountLines>(side, {&side.Bits, fetchedToo}, [&](const TPendingEdge& edge) {
    if (side.Bits.Add(edge.Key)) first(edge);
  });
}

// Runs both, on two threads where it can.
template <class TOne, class TOther>
void RunBoth(TOne&& one, TOther&& other) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  one();
#else
  std::exception_ptr failure;
  std::thread beside;
  try {
    beside = std::thread([&] {
      try {
        one();
      } catch (...) {
        failure = std::current_exception();
      }
    });
  } catch (const std::system_error&) {
    one();
  }
  other();
  if (beside.joinable()) beside.join();
  if (failure) std::rethrow_exception(failure);
  return;
#endif
  other();
}

// What an edge of side's file is when it lies between other's components,
// and what it is when it lies inside one.
TEdgeRole Crossing(const TSide& side) { return side.IsNew ? TEdgeRole::Joining : TEdgeRole::Parting; }
TEdgeRole Alone(const TSide& side) { return side.IsNew ? TEdgeRole::Added : TEdgeRole::Removed; }

// Whether the record lists an edge of a file: when it lies between other's
// components, or, with allEdges, when other lacks it.
bool Listed(const TSide& other, bool allEdges, int32_t low, int32_t high, uint32_t key) {
  return other.Leaders[low] != other.Leaders[high] || (allEdges && !other.Bits.Has(key));
}

// An edge of side's file that the record lists, as what it is.
TComparedEdge Noted(const TSide& side, const TSide& other, const TPendingEdge& edge) {
  const bool crosses = other.Leaders[edge.Low] != other.Leaders[edge.High];
  return {double(edge.Line), uint16_t(edge.Low), uint16_t(edge.High), crosses ? Crossing(side) : Alone(side)};
}

// Marks in wanted the edges of side's file that the record lists; how many.
int64_t Want(const TSide& side, const TSide& other, bool allEdges, TEdgeBits& wanted) {
  int64_t count = 0;
  side.Bits.ForEachEdge([&](int32_t low, int32_t high, uint32_t key) {
    if (!Listed(other, allEdges, low, high, key)) return;
    wanted.Add(key);
    ++count;
  });
  return count;
}

// The edges of both files for a drawing, when there are few enough: the new
// file's, then the old one's alone.
void ListDrawnEdges(const TSide& oldSide, const TSide& newSide, TComparison& c) {
  const int64_t newEdges = newSide.Bits.CountUpTo(MaxDrawnEdges);
  if (newEdges + c.Removed > MaxDrawnEdges) return;
  c.DrawnEdges.reserve(size_t(newEdges + c.Removed));
  newSide.Bits.ForEachEdge([&](int32_t low, int32_t high, uint32_t key) {
    c.DrawnEdges.push_back({uint16_t(low), uint16_t(high), oldSide.Bits.Has(key) ? TDrawnIn::Both : TDrawnIn::New});
  });
  oldSide.Bits.ForEachEdge([&](int32_t low, int32_t high, uint32_t key) {
    if (!newSide.Bits.Has(key)) c.DrawnEdges.push_back({uint16_t(low), uint16_t(high), TDrawnIn::Old});
  });
  c.Drawable = true;
}

bool InNewFile(const TComparedEdge& edge) { return edge.Role == TEdgeRole::Joining || edge.Role == TEdgeRole::Added; }

// The groups of both files' components: each vertex joins its old and its
// new component, and each tree of that forest is one group, named by its
// smallest vertex. For each group, how many old and new components it has;
// for each component's smallest vertex, its size.
struct TGroups {
  TVertexTable Parent, Size, Group, OldCount, NewCount, OldSize, NewSize;
};

void FindGroups(const TComparison& c, TGroups& t) {
  ClearForestIn(t.Parent, t.Size);
  for (int32_t v = 1; v <= MaxVertex; ++v) {
    JoinIn(t.Parent, t.Size, v, c.OldLeaders[v]);
    JoinIn(t.Parent, t.Size, v, c.NewLeaders[v]);
  }
  // The first vertex met of each tree is its smallest; its root keeps it.
  TVertexTable& rootGroup = t.Size;
  std::fill(std::begin(rootGroup), std::end(rootGroup), 0);
  for (int32_t v = 1; v <= MaxVertex; ++v) {
    const int32_t root = FindRootIn(t.Parent, v);
    if (rootGroup[root] == 0) rootGroup[root] = v;
    t.Group[v] = rootGroup[root];
  }
  for (TVertexTable* table : {&t.OldCount, &t.NewCount, &t.OldSize, &t.NewSize})
    std::fill(std::begin(*table), std::end(*table), 0);
  for (int32_t v = 1; v <= MaxVertex; ++v) {
    ++t.OldSize[c.OldLeaders[v]];
    ++t.NewSize[c.NewLeaders[v]];
    if (c.OldLeaders[v] == v) ++t.OldCount[t.Group[v]];
    if (c.NewLeaders[v] == v) ++t.NewCount[t.Group[v]];
  }
}

// Whether some group has several of these components: then the other
// file has edges between them.
bool AnyGroupOfSeveral(const TVertexTable& counts) {
  return std::any_of(std::begin(counts), std::end(counts), [](int32_t n) { return n > 1; });
}

// The changes, in order, with their components and edges, and how many of
// each kind there are.
void ListChanges(TComparison& c, TGroups& t) {
  // The edges grouped by change, each change's new-file edges first, each
  // file's in its order: a file gives every pair on a later line than the
  // one before.
  std::sort(c.Edges.begin(), c.Edges.end(), [&t](const TComparedEdge& x, const TComparedEdge& y) {
    const int32_t gx = t.Group[x.Low], gy = t.Group[y.Low];
    if (gx != gy) return gx < gy;
    if (InNewFile(x) != InNewFile(y)) return InNewFile(x);
    return x.Line < y.Line;
  });

  TVertexTable& changeOf = t.Parent;  // a listed group's change, else -1
  size_t edge = 0;
  for (int32_t g = 1; g <= MaxVertex; ++g) {
    changeOf[g] = -1;
    if (t.Group[g] != g) continue;
    const int32_t olds = t.OldCount[g], news = t.NewCount[g];
    const TChangeKind kind = olds == 1 && news == 1 ? TChangeKind::Unchanged
                             : news == 1            ? TChangeKind::Merged
                             : olds == 1            ? TChangeKind::Split
                                                    : TChangeKind::Regrouped;
    const size_t firstEdge = edge;
    while (edge < c.Edges.size() && t.Group[c.Edges[edge].Low] == g) ++edge;
    switch (kind) {
      case TChangeKind::Unchanged:
        if (t.OldSize[g] > 1) ++c.Unchanged;
        if (edge == firstEdge) continue;
        break;
      case TChangeKind::Merged:
        ++c.Merged;
        break;
      case TChangeKind::Split:
        ++c.Split;
        break;
      case TChangeKind::Regrouped:
        ++c.Regrouped;
        break;
    }
    changeOf[g] = int32_t(c.Changes.size());
    c.Changes.push_back({kind, g, 0, olds, 0, news, int32_t(firstEdge), int32_t(edge - firstEdge)});
  }

  // Each listed change's components, old ones then new ones, each side in
  // order of its smallest vertex.
  int32_t place = 0;
  for (TChange& change : c.Changes) {
    change.FirstOld = place;
    change.FirstNew = place + change.OldCount;
    place += change.OldCount + change.NewCount;
  }
  c.Components.resize(size_t(place));
  TVertexTable& oldPlaced = t.OldCount;  // how many of its old components a change has placed
  TVertexTable& newPlaced = t.NewCount;
  std::fill(std::begin(oldPlaced), std::end(oldPlaced), 0);
  std::fill(std::begin(newPlaced), std::end(newPlaced), 0);
  for (int32_t v = 1; v <= MaxVertex; ++v) {
    const int32_t at = changeOf[t.Group[v]];
    if (at < 0) continue;
    const TChange& change = c.Changes[size_t(at)];
    if (c.OldLeaders[v] == v)
      c.Components[size_t(change.FirstOld + oldPlaced[change.Leader]++)] = {uint16_t(v), uint16_t(t.OldSize[v])};
    if (c.NewLeaders[v] == v)
      c.Components[size_t(change.FirstNew + newPlaced[change.Leader]++)] = {uint16_t(v), uint16_t(t.NewSize[v])};
  }
}

}  // namespace

std::unique_ptr<TComparison> CompareFiles(const TCompareSource& oldFile, const TCompareSource& newFile, bool allEdges,
                                          bool drawn) {
  auto comparison = std::make_unique<TComparison>();
  TComparison& c = *comparison;
  auto oldSide = std::make_unique<TSide>(c.Old, c.OldLeaders, oldFile, false);
  auto newSide = std::make_unique<TSide>(c.New, c.NewLeaders, newFile, true);
  const bool oldOpen = OpenSide(*oldSide);
  const bool newOpen = OpenSide(*newSide);
  const auto nothing = [](const TPendingEdge&) {};

  // Files that can be read again are counted at once, on two threads, and
  // their edges' lines are found on a second reading, only when there are
  // any to find. A file that cannot is counted after the other, knowing its
  // components and edges, and so which of its own edges to write down as it
  // goes.
  TSide* noted = nullptr;  // the file whose edges were written down as it was counted
  if (oldOpen && newOpen && (!oldSide->Again || !newSide->Again)) {
    TSide& once = oldSide->Again ? *newSide : *oldSide;
    TSide& first = &once == oldSide.get() ? *newSide : *oldSide;
    if (CountSide<false>(first, nullptr, nothing)) {
      CountSide<true>(once, allEdges ? &first.Bits : nullptr, [&](const TPendingEdge& edge) {
        if (Listed(first, allEdges, edge.Low, edge.High, edge.Key)) c.Edges.push_back(Noted(once, first, edge));
      });
      noted = &once;
    } else {
      CountSide<false>(once, nullptr, nothing);
    }
  } else {
    RunBoth(
        [&] {
          if (oldOpen) CountSide<false>(*oldSide, nullptr, nothing);
        },
        [&] {
          if (newOpen) CountSide<false>(*newSide, nullptr, nothing);
        });
  }
  if (!c.Old.Counted || !c.New.Counted) return comparison;

  TEdgeBits::CountDifferences(newSide->Bits, oldSide->Bits, c.Added, c.Removed);
  if (drawn) ListDrawnEdges(*oldSide, *newSide, c);
  auto groups = std::make_unique<TGroups>();
  FindGroups(c, *groups);
  // The second readings, at once where both files are read again: the
  // edges each lists marked in a set of its own beforehand, each mark taken
  // at its first pair, so that a repeat is known as one, and the record
  // sized to them, since they may be millions, each reading writing its own
  // part of it.
  struct TSecondReading {
    TSide* Side = nullptr;
    std::unique_ptr<TEdgeBits> Wanted;
    size_t First = 0, Count = 0, Written = 0;
    bool Read = false;
  };
  TSecondReading readings[2];
  size_t listed = c.Edges.size();
  for (TSecondReading& r : readings) {
    TSide* side = &r == &readings[0] ? newSide.get() : oldSide.get();
    if (side == noted) continue;
    const TSide& other = side->IsNew ? *oldSide : *newSide;
    // Edges between the other's components are there when a group has
    // several of them.
    const bool crosses = AnyGroupOfSeveral(side->IsNew ? groups->OldCount : groups->NewCount);
    const bool alone = allEdges && (side->IsNew ? c.Added : c.Removed) > 0;
    if (!crosses && !alone) continue;
    r.Side = side;
    r.Wanted = std::make_unique<TEdgeBits>();
    r.First = listed;
    r.Count = size_t(Want(*side, other, allEdges, *r.Wanted));
    listed += r.Count;
    // Opened here: the bindings are this thread's. Both files read once, the
    // old one has nothing left to read.
    r.Read = side->Again && OpenSide(*side);
  }
  c.Edges.resize(listed);
  const auto readAgain = [&c, &oldSide, &newSide](TSecondReading& r) {
    if (!r.Read) return;
    TSide& side = *r.Side;
    const TSide& other = side.IsNew ? *oldSide : *newSide;
    TComparedEdge* const out = c.Edges.data() + r.First;
    r.Read = ReadSide<false, true>(side, {r.Wanted.get(), nullptr}, [&](const TPendingEdge& edge) {
      if (r.Wanted->Take(edge.Key) && r.Written < r.Count) out[r.Written++] = Noted(side, other, edge);
    });
  };
  RunBoth([&] { readAgain(readings[0]); }, [&] { readAgain(readings[1]); });
  for (TSecondReading& r : readings) {
    if (!r.Side || r.Read) continue;
    // A file that fails now has changed since its count.
    if (r.Side->Count.Counted) r.Side->Count.Error = ErrorBoxText(ReadTwiceError);
    r.Side->Count.Counted = false;
    c.Edges.clear();
    return comparison;
  }
  // A file that changed since its count may list fewer.
  for (int i = 1; i >= 0; --i) {
    const TSecondReading& r = readings[i];
    const auto part = c.Edges.begin() + ptrdiff_t(r.First);
    if (r.Side) c.Edges.erase(part + ptrdiff_t(r.Written), part + ptrdiff_t(r.Count));
  }
  ListChanges(c, *groups);
  c.Compared = true;
  return comparison;
}

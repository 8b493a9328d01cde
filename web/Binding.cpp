// The page's worker counts through this one function: it hands over the
// chosen file as a Blob under a path (platform/FileBrowser.cpp reads it in
// blocks, never copying it whole), and the engine reads that path as
// komponens-count reads its files, through the path box of Host.h. With the
// file layer, the only C++ that knows it runs in a browser.
#include <emscripten/bind.h>
#include <emscripten/emscripten.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "ComponentText.h"
#include "SortAndSearch.h"
#include "Host.h"
#include "InOutError.h"
#include "LoadForest.h"

namespace {

// The most edges the page draws; a graph with more is not drawn at all.
constexpr int32_t MaxDrawnEdges = 50'000;

// The edges a count draws: each pair of two different vertices once, whatever
// its order and however often the file repeats it, until there are more than
// MaxDrawnEdges, each with the line of the file that first gave it. A hash
// set of the pairs, open addressing on a table kept at most 40% full, so a
// file of millions of repeats costs one probe a pair.
class TDrawnEdges {
 public:
  void Clear() {
    std::fill(Slots.begin(), Slots.end(), 0);
    Ends.clear();
    Lines.clear();
    Over = false;
  }

  void Add(int32_t a, int32_t b, int64_t line) {
    if (a == b || Over) return;
    // Vertices are below 2^14, so the key is never 0, the empty slot.
    const uint32_t key = uint32_t(std::min(a, b)) << 14 | uint32_t(std::max(a, b));
    uint32_t slot = (key * 2654435761u) >> (32 - SlotBits);
    while (Slots[slot] != 0) {
      if (Slots[slot] == key) return;
      slot = (slot + 1) & (SlotCount - 1);
    }
    if (int32_t(Ends.size()) == 2 * MaxDrawnEdges) {
      Over = true;
      return;
    }
    Slots[slot] = key;
    Ends.push_back(uint16_t(a));
    Ends.push_back(uint16_t(b));
    Lines.push_back(double(line));
  }

  // The two ends of each edge in turn, in the order first met.
  std::vector<uint16_t> Ends;
  // Lines as numbers JavaScript holds exactly, however many a file has.
  std::vector<double> Lines;
  bool Over = false;

 private:
  static constexpr int SlotBits = 17;
  static constexpr uint32_t SlotCount = 1u << SlotBits;
  std::vector<uint32_t> Slots = std::vector<uint32_t>(SlotCount);
};

// The pairs of a count that the page steps through, in file order, blank
// passes and repeats included: the first MaxSteppedPairs of them with their
// lines (a blank pass's being where the reader stopped), and how many the
// file has.
constexpr int32_t MaxSteppedPairs = 100'000;

struct TSteppedPairs {
  std::vector<uint16_t> Ends;
  std::vector<double> Lines;
  int32_t Count = 0;

  void Clear() {
    Ends.clear();
    Lines.clear();
    Count = 0;
  }
  void Add(int32_t a, int32_t b, int64_t line) {
    if (Count++ >= MaxSteppedPairs) return;
    Ends.push_back(uint16_t(a));
    Ends.push_back(uint16_t(b));
    Lines.push_back(double(line));
  }
};

// A copy of data as a new JavaScript typed array of type: a view into the
// wasm heap would be detached when the heap next grows.
template <class T>
emscripten::val TypedCopy(const char* type, const T* data, size_t size) {
  return emscripten::val::global(type).new_(emscripten::typed_memory_view(size, data));
}

// One count as the page shows it. Text is what komponens-count writes as the
// file's first line, without its LF; Sizes and Members are the lines that its
// --sizes and --members add after it, empty when the file was not counted.
// For a counted file, Drawable tells whether its distinct edges are few
// enough to draw, no more than MaxDrawn (which the page says when they are
// not); Edges (a Uint16Array) holds their ends in pairs when they are, and
// Components (an Int32Array indexed by vertex, element 0 unused) each
// vertex's component, named by its smallest vertex; Lines (a Float64Array)
// the line of the file each edge first came from.
// Pairs (a Uint16Array) holds the first MaxSteppedPairs pairs of a drawable
// file in order, a blank pass as 0 0, PairLines (a Float64Array) the line of
// each, and PairCount how many pairs the file has.
struct TCountResult {
  bool Counted = false;
  std::string Text;
  std::string Sizes;
  std::string Members;
  bool Drawable = false;
  int32_t MaxDrawn = MaxDrawnEdges;
  emscripten::val Edges = emscripten::val::undefined();
  emscripten::val Components = emscripten::val::undefined();
  emscripten::val Lines = emscripten::val::undefined();
  emscripten::val Pairs = emscripten::val::undefined();
  emscripten::val PairLines = emscripten::val::undefined();
  int32_t PairCount = 0;
};

TCountResult CountFile(const std::string& path) {
  BindPathBox([path] { return path; });
  TCountResult result;
  try {
    int32_t components = 0;
    static TDrawnEdges drawn;
    drawn.Clear();
    static TSteppedPairs stepped;
    stepped.Clear();
    LoadForestSeeing<true>(components, [](int32_t a, int32_t b, int64_t line) {
      drawn.Add(a, b, line);
      stepped.Add(a, b, line);
    });
    result.Text = CountMessage(components);
    static TComponentLeaders leaders;
    ForestLeaders(leaders);
    AppendSizeLines(leaders, result.Sizes);
    AppendMemberLines(leaders, result.Members);
    result.Drawable = !drawn.Over;
    result.Edges = TypedCopy("Uint16Array", drawn.Ends.data(), drawn.Over ? 0 : drawn.Ends.size());
    result.Components = TypedCopy("Int32Array", leaders, MaxVertex + 1);
    result.Lines = TypedCopy("Float64Array", drawn.Lines.data(), drawn.Over ? 0 : drawn.Lines.size());
    result.Pairs = TypedCopy("Uint16Array", stepped.Ends.data(), drawn.Over ? 0 : stepped.Ends.size());
    result.PairLines = TypedCopy("Float64Array", stepped.Lines.data(), drawn.Over ? 0 : stepped.Lines.size());
    result.PairCount = stepped.Count;
    result.Counted = true;
  } catch (const EInOutError& error) {
    result.Text = ErrorBoxText(error.what());
  } catch (const std::bad_alloc&) {
    result = TCountResult{};
    result.Text = ErrorBoxText("Out of memory");
  }
  return result;
}

// What the window's search does over a count's drawn edges, for the page to
// step through: Order (a Uint16Array) holds the vertices 1..MaxVertex in the
// order they are taken off the queue, and Queued (an Int32Array) for each of
// them how many vertices had been put on the queue once its unseen
// neighbours were, so that the queue after the i-th take is
// Order[i + 1 .. Queued[i] - 1] and a take starts a component when the queue
// was empty before it.
struct TSearchSteps {
  emscripten::val Order = emscripten::val::undefined();
  emscripten::val Queued = emscripten::val::undefined();
};

// Records the search's takes; tells progress(placed, entries) now and then
// while the sort runs, which on an order by first vertex may take seconds.
class TSearchRecorder {
 public:
  TSearchRecorder(emscripten::val progress, int32_t entries) : Progress(progress), Entries(entries) {}

  void Placed(int32_t first, int32_t last) {
    PlacedCount += last - first + 1;
    if (++Calls % 256 != 0) return;
    const double now = emscripten_get_now();
    if (now - LastTold < ProgressEveryMs) return;
    LastTold = now;
    Progress(PlacedCount, Entries);
  }
  void Started(int32_t) { ++QueuedCount; }
  void Taken(int32_t v) {
    Order.push_back(uint16_t(v));
    QueuedAfter.push_back(QueuedCount);
  }
  void Queued(int32_t) { QueuedAfter.back() = ++QueuedCount; }

  std::vector<uint16_t> Order;
  std::vector<int32_t> QueuedAfter;

 private:
  static constexpr double ProgressEveryMs = 200;
  emscripten::val Progress;
  int32_t Entries;
  int32_t PlacedCount = 0;
  int32_t Calls = 0;
  int32_t QueuedCount = 0;
  double LastTold = emscripten_get_now();
};

// edges: a count's drawn edges, their ends in pairs as CountFile gives them.
// Each edge goes into a table sized to them as the loader stores a pair, as
// (a, b) and (b, a), and the table is sorted and searched as the window does.
TSearchSteps SearchSteps(const emscripten::val& edges, emscripten::val progress) {
  const std::vector<uint16_t> ends = emscripten::convertJSArrayToNumberVector<uint16_t>(edges);
  const int32_t count = int32_t(ends.size());
  std::vector<TEdge> table(count + 1);
  for (int32_t i = 0; i + 1 < count; i += 2) {
    table[i + 1] = {ends[i], ends[i + 1]};
    table[i + 2] = {ends[i + 1], ends[i]};
  }
  TSearchRecorder recorder(progress, count);
  SortEdges(table.data(), 1, count, recorder);
  static TVertexMarks visited, state;
  std::fill(std::begin(visited), std::end(visited), 0);
  std::fill(std::begin(state), std::end(state), 0);
  SearchComponents(table.data(), count, visited, state, recorder);
  return {TypedCopy("Uint16Array", recorder.Order.data(), recorder.Order.size()),
          TypedCopy("Int32Array", recorder.QueuedAfter.data(), recorder.QueuedAfter.size())};
}

}  // namespace

EMSCRIPTEN_BINDINGS(komponens) {
  emscripten::value_object<TCountResult>("CountResult")
      .field("counted", &TCountResult::Counted)
      .field("text", &TCountResult::Text)
      .field("sizes", &TCountResult::Sizes)
      .field("members", &TCountResult::Members)
      .field("drawable", &TCountResult::Drawable)
      .field("maxDrawnEdges", &TCountResult::MaxDrawn)
      .field("edges", &TCountResult::Edges)
      .field("components", &TCountResult::Components)
      .field("lines", &TCountResult::Lines)
      .field("pairs", &TCountResult::Pairs)
      .field("pairLines", &TCountResult::PairLines)
      .field("pairCount", &TCountResult::PairCount);
  emscripten::value_object<TSearchSteps>("SearchSteps")
      .field("order", &TSearchSteps::Order)
      .field("queued", &TSearchSteps::Queued);
  emscripten::function("searchSteps", &SearchSteps);
  emscripten::function("countFile", &CountFile);
  // A file the browser cannot read fails before the engine sees it; its
  // message gets the same period rule as the engine's own.
  emscripten::function("errorBoxText", &ErrorBoxText);
}

// The page's worker counts through this one function: it hands over the
// chosen file as a Blob under a path (platform/FileBrowser.cpp reads it in
// blocks, never copying it whole), and the engine reads that path as
// komponens-count reads its files, through the path box of Host.h. With the
// file layer, the only C++ that knows it runs in a browser.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "ComponentText.h"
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
};

TCountResult CountFile(const std::string& path) {
  BindPathBox([path] { return path; });
  TCountResult result;
  try {
    int32_t components = 0;
    static TDrawnEdges drawn;
    drawn.Clear();
    LoadForestSeeing<true>(components, [](int32_t a, int32_t b, int64_t line) { drawn.Add(a, b, line); });
    result.Text = CountMessage(components);
    static TComponentLeaders leaders;
    ForestLeaders(leaders);
    AppendSizeLines(leaders, result.Sizes);
    AppendMemberLines(leaders, result.Members);
    result.Drawable = !drawn.Over;
    result.Edges = TypedCopy("Uint16Array", drawn.Ends.data(), drawn.Over ? 0 : drawn.Ends.size());
    result.Components = TypedCopy("Int32Array", leaders, MaxVertex + 1);
    result.Lines = TypedCopy("Float64Array", drawn.Lines.data(), drawn.Over ? 0 : drawn.Lines.size());
    result.Counted = true;
  } catch (const EInOutError& error) {
    result.Text = ErrorBoxText(error.what());
  } catch (const std::bad_alloc&) {
    result = TCountResult{};
    result.Text = ErrorBoxText("Out of memory");
  }
  return result;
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
      .field("lines", &TCountResult::Lines);
  emscripten::function("countFile", &CountFile);
  // A file the browser cannot read fails before the engine sees it; its
  // message gets the same period rule as the engine's own.
  emscripten::function("errorBoxText", &ErrorBoxText);
}

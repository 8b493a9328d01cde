// The page's worker counts through this one function: it hands over the
// chosen file as a Blob under a path (platform/FileBrowser.cpp reads it in
// blocks, never copying it whole), and the engine reads that path as
// komponens-count reads its files, through the path box of Host.h. With the
// file layer, the only C++ that knows it runs in a browser: it copies the
// engine's records (CountRecord.h, SearchRecord.h) to JavaScript as they are.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "ComponentText.h"
#include "CountRecord.h"
#include "Graph.h"
#include "Host.h"
#include "InOutError.h"
#include "SearchRecord.h"
#include "VertexEntry.h"

namespace {

// A copy of data as a new JavaScript typed array of type: a view into the
// wasm heap would be detached when the heap next grows.
template <class T>
emscripten::val TypedCopy(const char* type, const T* data, size_t size) {
  return emscripten::val::global(type).new_(emscripten::typed_memory_view(size, data));
}

template <class T>
emscripten::val TypedCopy(const char* type, const std::vector<T>& list) {
  return TypedCopy(type, list.data(), list.size());
}

// TPairKind's numbers by name, so that the page reads the kinds of pairs
// without numbering them again.
emscripten::val PairKindCodesObject() {
  emscripten::val codes = emscripten::val::object();
  codes.set("blank", int(TPairKind::Blank));
  codes.set("selfLoop", int(TPairKind::SelfLoop));
  codes.set("repeat", int(TPairKind::Repeat));
  codes.set("inside", int(TPairKind::Inside));
  codes.set("join", int(TPairKind::Join));
  return codes;
}

// One count as the page shows it. Text is what komponens-count writes as the
// file's first line, without its LF; Sizes and Members are the lines that its
// --sizes and --members add after it, empty when the file was not counted.
// For a counted file the rest is its TCountRecord: Drawable, Edges (a
// Uint16Array), Lines and LineStarts, Components (an Int32Array indexed by vertex,
// element 0 unused) from Leaders, and the first MaxSteppedPairs pairs as
// Pairs (a Uint16Array, two a pair), PairLines, PairLineStarts, PairKinds (a Uint8Array of
// TPairKind, whose numbers PairKindCodes names), PairEdges, PairRoots (two a pair) and PairSizes (two a pair),
// with PairCount. The limits come with every reply, so that the page has
// them from here alone.
struct TCountResult {
  bool Counted = false;
  std::string Text;
  std::string Sizes;
  std::string Members;
  bool Drawable = false;
  int32_t Vertices = MaxVertex;
  int32_t MaxDrawn = MaxDrawnEdges;
  int32_t MaxStepped = MaxSteppedPairs;
  emscripten::val Edges = emscripten::val::undefined();
  emscripten::val Components = emscripten::val::undefined();
  emscripten::val Lines = emscripten::val::undefined();
  emscripten::val LineStarts = emscripten::val::undefined();
  emscripten::val Pairs = emscripten::val::undefined();
  emscripten::val PairLines = emscripten::val::undefined();
  emscripten::val PairLineStarts = emscripten::val::undefined();
  emscripten::val PairKinds = emscripten::val::undefined();
  emscripten::val PairKindCodes = PairKindCodesObject();
  emscripten::val PairEdges = emscripten::val::undefined();
  emscripten::val PairRoots = emscripten::val::undefined();
  emscripten::val PairSizes = emscripten::val::undefined();
  int32_t PairCount = 0;
};

TCountResult CountFile(const std::string& path) {
  BindPathBox([path] { return path; });
  TCountResult result;
  try {
    const std::unique_ptr<TCountRecord> record = RecordCount();
    result.Text = CountMessage(record->Components);
    AppendSizeLines(record->Leaders, result.Sizes);
    AppendMemberLines(record->Leaders, result.Members);
    result.Drawable = record->Drawable;
    result.Edges = TypedCopy("Uint16Array", record->Edges.Ends);
    result.Components = TypedCopy("Int32Array", record->Leaders, MaxVertex + 1);
    result.Lines = TypedCopy("Float64Array", record->EdgeLines);
    result.LineStarts = TypedCopy("Float64Array", record->EdgeLineStarts);
    result.Pairs = TypedCopy("Uint16Array", record->PairEnds);
    result.PairLines = TypedCopy("Float64Array", record->PairLines);
    result.PairLineStarts = TypedCopy("Float64Array", record->PairLineStarts);
    result.PairKinds = TypedCopy("Uint8Array", record->PairKinds);
    result.PairEdges = TypedCopy("Int32Array", record->PairEdges);
    result.PairRoots = TypedCopy("Uint16Array", record->PairRoots);
    result.PairSizes = TypedCopy("Uint16Array", record->PairSizes);
    result.PairCount = record->PairCount;
    result.Counted = true;
  } catch (const EInOutError& error) {
    result.Text = ErrorBoxText(error.what());
  } catch (const std::bad_alloc&) {
    result = TCountResult{};
    result.Text = ErrorBoxText("Out of memory");
  }
  return result;
}

// The search's TSearchRecord, Order a Uint16Array and Queued an Int32Array.
struct TSearchSteps {
  emscripten::val Order = emscripten::val::undefined();
  emscripten::val Queued = emscripten::val::undefined();
};

// edges: a count's drawn edges, their ends in pairs as CountFile gives them;
// progress(placed, entries) is told of the sort's progress.
TSearchSteps SearchSteps(const emscripten::val& edges, emscripten::val progress) {
  const std::vector<uint16_t> ends = emscripten::convertJSArrayToNumberVector<uint16_t>(edges);
  const TSearchRecord record = RecordSearch(
      ends.data(), int32_t(ends.size()), [&progress](int32_t placed, int32_t entries) { progress(placed, entries); });
  return {TypedCopy("Uint16Array", record.Order), TypedCopy("Int32Array", record.Queued)};
}

// A box of the page's Find or path, read as a file's vertex: Kind is
// "vertex" (with Vertex), "outOfRange", "notNumber" or "empty".
struct TVertexRead {
  std::string Kind;
  int32_t Vertex = 0;
};

TVertexRead ReadVertex(const std::string& text) {
  TVertexRead read;
  switch (ReadVertexEntry(text, read.Vertex)) {
    case TVertexEntry::Vertex:
      read.Kind = "vertex";
      break;
    case TVertexEntry::OutOfRange:
      read.Kind = "outOfRange";
      break;
    case TVertexEntry::NotNumber:
      read.Kind = "notNumber";
      break;
    case TVertexEntry::Empty:
      read.Kind = "empty";
      break;
  }
  return read;
}

}  // namespace

EMSCRIPTEN_BINDINGS(komponens) {
  emscripten::value_object<TCountResult>("CountResult")
      .field("counted", &TCountResult::Counted)
      .field("text", &TCountResult::Text)
      .field("sizes", &TCountResult::Sizes)
      .field("members", &TCountResult::Members)
      .field("drawable", &TCountResult::Drawable)
      .field("maxVertex", &TCountResult::Vertices)
      .field("maxDrawnEdges", &TCountResult::MaxDrawn)
      .field("maxSteppedPairs", &TCountResult::MaxStepped)
      .field("edges", &TCountResult::Edges)
      .field("components", &TCountResult::Components)
      .field("lines", &TCountResult::Lines)
      .field("lineStarts", &TCountResult::LineStarts)
      .field("pairs", &TCountResult::Pairs)
      .field("pairLines", &TCountResult::PairLines)
      .field("pairLineStarts", &TCountResult::PairLineStarts)
      .field("pairKinds", &TCountResult::PairKinds)
      .field("pairKindCodes", &TCountResult::PairKindCodes)
      .field("pairEdges", &TCountResult::PairEdges)
      .field("pairRoots", &TCountResult::PairRoots)
      .field("pairSizes", &TCountResult::PairSizes)
      .field("pairCount", &TCountResult::PairCount);
  emscripten::value_object<TSearchSteps>("SearchSteps")
      .field("order", &TSearchSteps::Order)
      .field("queued", &TSearchSteps::Queued);
  emscripten::value_object<TVertexRead>("VertexRead")
      .field("kind", &TVertexRead::Kind)
      .field("vertex", &TVertexRead::Vertex);
  emscripten::function("searchSteps", &SearchSteps);
  emscripten::function("readVertex", &ReadVertex);
  emscripten::function("countFile", &CountFile);
  // A file the browser cannot read fails before the engine sees it; its
  // message gets the same period rule as the engine's own.
  emscripten::function("errorBoxText", &ErrorBoxText);
  // For what runs before any count, the worker's warm-up.
  emscripten::constant("MaxVertex", MaxVertex);
  emscripten::constant("MaxDrawnEdges", MaxDrawnEdges);
  emscripten::constant("MaxSteppedPairs", MaxSteppedPairs);
}

// The page's worker counts through this one function: it hands over the
// chosen file as a Blob under a path (platform/FileBrowser.cpp reads it in
// blocks, never copying it whole), and the engine reads that path as
// komponens-count reads its files, through the path box of Host.h. With the
// file layer, the only C++ that knows it runs in a browser: it copies the
// engine's records (CountRecord.h, SearchRecord.h, Compare.h) to JavaScript
// as they are. A comparison binds two Blobs, each under its own path.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Compare.h"
#include "CompareText.h"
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

// TChangeKind's numbers by name, and TEdgeRole's, as PairKindCodesObject.
emscripten::val ChangeKindCodesObject() {
  emscripten::val codes = emscripten::val::object();
  codes.set("unchanged", int(TChangeKind::Unchanged));
  codes.set("merged", int(TChangeKind::Merged));
  codes.set("split", int(TChangeKind::Split));
  codes.set("regrouped", int(TChangeKind::Regrouped));
  return codes;
}

emscripten::val DrawnInCodesObject() {
  emscripten::val codes = emscripten::val::object();
  codes.set("old", int(TDrawnIn::Old));
  codes.set("new", int(TDrawnIn::New));
  codes.set("both", int(TDrawnIn::Both));
  return codes;
}

emscripten::val EdgeRoleCodesObject() {
  emscripten::val codes = emscripten::val::object();
  codes.set("joining", int(TEdgeRole::Joining));
  codes.set("parting", int(TEdgeRole::Parting));
  codes.set("added", int(TEdgeRole::Added));
  codes.set("removed", int(TEdgeRole::Removed));
  return codes;
}

// One comparison as the page shows it: OldText and NewText are what
// komponens-compare writes for each file after its name (the count line or
// the error), Text all that it writes for the two under the names given
// (the page's download). For two counted files the rest is the TComparison:
// Changes an Int32Array of ChangeFields numbers a change (TChange's, in its
// order, the kind's numbers named by KindCodes), Components a Uint16Array of leader and size pairs, EdgeEnds a
// Uint16Array of low and high pairs, EdgeLines a Float64Array, EdgeRoles a
// Uint8Array (named by RoleCodes), OldComponents and NewComponents Int32Arrays indexed by vertex
// as CountFile's Components, and the summary's numbers; Drawable and, when
// it is, DrawnEnds (a Uint16Array of low and high pairs) and DrawnIn (a
// Uint8Array of TDrawnIn, named by DrawnInCodes), the edges of a drawing of
// both files.
struct TCompareResult {
  bool Compared = false;
  bool OldCounted = false, NewCounted = false;
  std::string OldText, NewText, Text;
  int32_t ChangeFields = 8;
  emscripten::val KindCodes = ChangeKindCodesObject();
  emscripten::val RoleCodes = EdgeRoleCodesObject();
  emscripten::val Changes = emscripten::val::undefined();
  emscripten::val Components = emscripten::val::undefined();
  emscripten::val EdgeEnds = emscripten::val::undefined();
  emscripten::val EdgeLines = emscripten::val::undefined();
  emscripten::val EdgeRoles = emscripten::val::undefined();
  emscripten::val OldComponents = emscripten::val::undefined();
  emscripten::val NewComponents = emscripten::val::undefined();
  bool Drawable = false;
  int32_t MaxDrawn = MaxDrawnEdges;
  emscripten::val DrawnEnds = emscripten::val::undefined();
  emscripten::val DrawnIn = emscripten::val::undefined();
  emscripten::val DrawnInCodes = DrawnInCodesObject();
  int32_t OldCount = 0, NewCount = 0;
  int32_t Merged = 0, Split = 0, Regrouped = 0, Unchanged = 0;
  double Added = 0, Removed = 0;
};

TCompareSource BlobSource(const std::string& path) {
  return {[path] {
            BindInputFile(std::nullopt);
            BindPathBox([path] { return path; });
          },
          false};
}

// A side's failure, when not empty, is the browser's refusal of its file
// before the engine read it (the worker's check, as for a count): the side's
// error is the error box's text of it.
TCompareResult CompareBlobs(const std::string& oldPath, const std::string& newPath, const std::string& oldName,
                            const std::string& newName, const std::string& oldFailure, const std::string& newFailure) {
  TCompareResult result;
  try {
    const std::unique_ptr<TComparison> c = CompareFiles(BlobSource(oldPath), BlobSource(newPath), false, true);
    for (const auto& [side, failure] : {std::pair{&c->Old, &oldFailure}, std::pair{&c->New, &newFailure}}) {
      if (failure->empty()) continue;
      *side = {false, 0, ErrorBoxText(*failure)};
      c->Compared = false;
    }
    const auto sideText = [](const TSideCount& side) {
      return side.Counted ? CountMessage(side.Components) : side.Error;
    };
    result.OldCounted = c->Old.Counted;
    result.NewCounted = c->New.Counted;
    result.OldText = sideText(c->Old);
    result.NewText = sideText(c->New);
    WriteComparison(*c, oldName, newName, false, [&result](std::string_view piece) { result.Text += piece; });
    if (!c->Compared) return result;
    std::vector<int32_t> changes;
    changes.reserve(c->Changes.size() * size_t(result.ChangeFields));
    for (const TChange& change : c->Changes)
      changes.insert(changes.end(), {int32_t(change.Kind), change.Leader, change.FirstOld, change.OldCount,
                                     change.FirstNew, change.NewCount, change.FirstEdge, change.EdgeCount});
    std::vector<uint16_t> components, ends;
    std::vector<double> lines;
    std::vector<uint8_t> roles;
    components.reserve(c->Components.size() * 2);
    for (const TComparedComponent& component : c->Components)
      components.insert(components.end(), {component.Leader, component.Size});
    ends.reserve(c->Edges.size() * 2);
    lines.reserve(c->Edges.size());
    roles.reserve(c->Edges.size());
    for (const TComparedEdge& edge : c->Edges) {
      ends.insert(ends.end(), {edge.Low, edge.High});
      lines.push_back(edge.Line);
      roles.push_back(uint8_t(edge.Role));
    }
    result.Changes = TypedCopy("Int32Array", changes);
    result.Components = TypedCopy("Uint16Array", components);
    result.EdgeEnds = TypedCopy("Uint16Array", ends);
    result.EdgeLines = TypedCopy("Float64Array", lines);
    result.EdgeRoles = TypedCopy("Uint8Array", roles);
    result.OldComponents = TypedCopy("Int32Array", c->OldLeaders, MaxVertex + 1);
    result.NewComponents = TypedCopy("Int32Array", c->NewLeaders, MaxVertex + 1);
    result.OldCount = c->Old.Components;
    result.NewCount = c->New.Components;
    result.Merged = c->Merged;
    result.Split = c->Split;
    result.Regrouped = c->Regrouped;
    result.Unchanged = c->Unchanged;
    result.Added = double(c->Added);
    result.Removed = double(c->Removed);
    std::vector<uint16_t> drawnEnds;
    std::vector<uint8_t> drawnIn;
    drawnEnds.reserve(c->DrawnEdges.size() * 2);
    drawnIn.reserve(c->DrawnEdges.size());
    for (const TDrawnEdge& edge : c->DrawnEdges) {
      drawnEnds.insert(drawnEnds.end(), {edge.Low, edge.High});
      drawnIn.push_back(uint8_t(edge.In));
    }
    result.Drawable = c->Drawable;
    result.DrawnEnds = TypedCopy("Uint16Array", drawnEnds);
    result.DrawnIn = TypedCopy("Uint8Array", drawnIn);
    result.Compared = true;
  } catch (const std::bad_alloc&) {
    result = TCompareResult{};
    result.OldText = result.NewText = ErrorBoxText("Out of memory");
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
  emscripten::value_object<TCompareResult>("CompareResult")
      .field("compared", &TCompareResult::Compared)
      .field("oldCounted", &TCompareResult::OldCounted)
      .field("newCounted", &TCompareResult::NewCounted)
      .field("oldText", &TCompareResult::OldText)
      .field("newText", &TCompareResult::NewText)
      .field("text", &TCompareResult::Text)
      .field("changeFields", &TCompareResult::ChangeFields)
      .field("kindCodes", &TCompareResult::KindCodes)
      .field("roleCodes", &TCompareResult::RoleCodes)
      .field("changes", &TCompareResult::Changes)
      .field("components", &TCompareResult::Components)
      .field("edgeEnds", &TCompareResult::EdgeEnds)
      .field("edgeLines", &TCompareResult::EdgeLines)
      .field("edgeRoles", &TCompareResult::EdgeRoles)
      .field("oldComponents", &TCompareResult::OldComponents)
      .field("newComponents", &TCompareResult::NewComponents)
      .field("drawable", &TCompareResult::Drawable)
      .field("maxDrawnEdges", &TCompareResult::MaxDrawn)
      .field("drawnEnds", &TCompareResult::DrawnEnds)
      .field("drawnIn", &TCompareResult::DrawnIn)
      .field("drawnInCodes", &TCompareResult::DrawnInCodes)
      .field("oldCount", &TCompareResult::OldCount)
      .field("newCount", &TCompareResult::NewCount)
      .field("merged", &TCompareResult::Merged)
      .field("split", &TCompareResult::Split)
      .field("regrouped", &TCompareResult::Regrouped)
      .field("unchanged", &TCompareResult::Unchanged)
      .field("added", &TCompareResult::Added)
      .field("removed", &TCompareResult::Removed);
  emscripten::value_object<TSearchSteps>("SearchSteps")
      .field("order", &TSearchSteps::Order)
      .field("queued", &TSearchSteps::Queued);
  emscripten::value_object<TVertexRead>("VertexRead")
      .field("kind", &TVertexRead::Kind)
      .field("vertex", &TVertexRead::Vertex);
  emscripten::function("searchSteps", &SearchSteps);
  emscripten::function("readVertex", &ReadVertex);
  emscripten::function("countFile", &CountFile);
  emscripten::function("compareFiles", &CompareBlobs);
  // A file the browser cannot read fails before the engine sees it; its
  // message gets the same period rule as the engine's own.
  emscripten::function("errorBoxText", &ErrorBoxText);
  // For what runs before any count, the worker's warm-up.
  emscripten::constant("MaxVertex", MaxVertex);
  emscripten::constant("MaxDrawnEdges", MaxDrawnEdges);
  emscripten::constant("MaxSteppedPairs", MaxSteppedPairs);
}

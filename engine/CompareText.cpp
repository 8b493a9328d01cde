/*
 * Turns a comparison into TAB-separated lines and hands them to write in pieces. The two file
 * lines go out first, so an error is told even when nothing could be compared; the summary and the
 * changes follow only when both files were counted. One string is filled, written and cleared for
 * each change in turn. When members are asked for, each file's leader table is first threaded into
 * lists of vertices, which every change then walks from its components' leaders.
 */
#include "CompareText.h"

#include <charconv>
#include <cstdint>
#include <memory>
#include <string>

#include "ComponentText.h"

namespace {

void AppendNumber(int64_t value, std::string& out) {
  // The longest int64_t takes 20 characters, a sign and 19 digits; to_chars adds no final zero, so
  // end marks the length.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

void AppendSide(std::string_view side, std::string_view file, const TSideCount& count, std::string& out) {
  out += side;
  out += '\t';
  out += file;
  out += '\t';
  out += count.Counted ? CountMessage(count.Components) : count.Error;
  out += '\n';
}

void AppendField(int64_t value, std::string_view words, std::string& out) {
  out += '\t';
  AppendNumber(value, out);
  out += ' ';
  out += words;
}

// Each vertex's next one in its component, ascending (0 after the last), so
// that a component's vertices follow from its smallest.
using TNextMember = TVertexTable;

// Going down, last holds the smallest vertex met so far of each component, which is the next one
// above v. For a component 2, 5, 9: next[9] = 0, next[5] = 9, next[2] = 5, so a walk from leader 2
// gives 5, 9 and stops at 0.
void ThreadMembers(const TComponentLeaders& leaders, TNextMember& next) {
  TVertexTable last = {};
  for (int32_t v = MaxVertex; v >= 1; --v) {
    next[v] = last[leaders[v]];
    last[leaders[v]] = v;
  }
}

// One side's components of a change: "old 1 (size 2), 3 (size 2)", or
// their vertices when next is given.
void AppendComponents(std::string_view side, const TComparedComponent* components, int32_t count,
                      const TNextMember* next, std::string& out) {
  out += '\t';
  out += side;
  for (int32_t i = 0; i < count; ++i) {
    out += i == 0 ? " " : ", ";
    const TComparedComponent& component = components[i];
    // A component 2, 5, 9 comes out here as "2 5 9" and below as "2 (size 3)".
    if (next) {
      AppendNumber(component.Leader, out);
      for (int32_t v = (*next)[component.Leader]; v != 0; v = (*next)[v]) {
        out += ' ';
        AppendNumber(v, out);
      }
    } else {
      AppendNumber(component.Leader, out);
      out += " (size ";
      AppendNumber(component.Size, out);
      out += ')';
    }
  }
}

std::string_view KindName(TChangeKind kind) {
  switch (kind) {
    case TChangeKind::Merged:
      return "merged";
    case TChangeKind::Split:
      return "split";
    case TChangeKind::Regrouped:
      return "regrouped";
    case TChangeKind::Unchanged:
      break;
  }
  return "unchanged";
}

// The names carry their own TAB, so the edge's vertices can follow at once.
std::string_view RoleName(TEdgeRole role) {
  switch (role) {
    case TEdgeRole::Joining:
      return "joining\t";
    case TEdgeRole::Parting:
      return "parting\t";
    case TEdgeRole::Added:
      return "added\t";
    case TEdgeRole::Removed:
      break;
  }
  return "removed\t";
}

// The summary and the changes, each written out as soon as it is made, so
// that a long list never waits whole in memory.
void WriteChanges(const TComparison& c, bool members, const std::function<void(std::string_view)>& write) {
  std::unique_ptr<TNextMember[]> next;
  if (members) {
    next = std::make_unique<TNextMember[]>(2);
    ThreadMembers(c.OldLeaders, next[0]);
    ThreadMembers(c.NewLeaders, next[1]);
  }
  std::string text = "summary";
  AppendField(c.Old.Components, "old components", text);
  AppendField(c.New.Components, "new components", text);
  AppendField(c.Merged, "merged", text);
  AppendField(c.Split, "split", text);
  AppendField(c.Regrouped, "regrouped", text);
  AppendField(c.Unchanged, "unchanged", text);
  AppendField(c.Added, "added edges", text);
  AppendField(c.Removed, "removed edges", text);
  text += '\n';
  write(text);
  for (const TChange& change : c.Changes) {
    text.clear();
    text += KindName(change.Kind);
    text += '\t';
    AppendNumber(change.Leader, text);
    AppendComponents("old", &c.Components[size_t(change.FirstOld)], change.OldCount, next ? &next[0] : nullptr, text);
    AppendComponents("new", &c.Components[size_t(change.FirstNew)], change.NewCount, next ? &next[1] : nullptr, text);
    text += '\n';
    for (int32_t i = 0; i < change.EdgeCount; ++i) {
      const TComparedEdge& edge = c.Edges[size_t(change.FirstEdge + i)];
      text += '\t';
      text += RoleName(edge.Role);
      AppendNumber(edge.Low, text);
      text += ' ';
      AppendNumber(edge.High, text);
      text += edge.Role == TEdgeRole::Joining || edge.Role == TEdgeRole::Added ? "\tnew line " : "\told line ";
      // Line is a whole number held in a double; the cast makes it print as plain digits.
      AppendNumber(int64_t(edge.Line), text);
      text += '\n';
      // Tested only after a whole edge line, so a piece may run a little past 65536 bytes but
      // never ends inside a line.
      if (text.size() >= 1 << 16) {
        write(text);
        text.clear();
      }
    }
    // The rest of the change, empty when its last edge line has just filled a piece.
    write(text);
  }
}

}  // namespace

void WriteComparison(const TComparison& c, std::string_view oldName, std::string_view newName, bool members,
                     const std::function<void(std::string_view)>& write) {
  std::string files;
  AppendSide("old", oldName, c.Old, files);
  AppendSide("new", newName, c.New, files);
  write(files);
  if (c.Compared) WriteChanges(c, members, write);
}

// A vertex number typed into a box (the page's Find and path), read as a
// file's number is read: "+5", "$A" and "0x1F" name vertices 5, 10 and 31
// there, so they do here; "1e3", "1.5" or two numbers in one box do not.
#pragma once

#include <cstdint>
#include <string_view>

#include "Graph.h"
#include "TextFile.h"

enum class TVertexEntry { Empty, Vertex, OutOfRange, NotNumber };

// The entry's kind, and with Vertex the vertex it names.
inline TVertexEntry ReadVertexEntry(std::string_view text, int32_t& vertex) {
  int32_t value = 0;
  switch (ReadNumberText(text, value)) {
    case TNumberText::Blank:
      return TVertexEntry::Empty;
    case TNumberText::NotNumber:
      return TVertexEntry::NotNumber;
    case TNumberText::Number:
      break;
  }
  if (value < 1 || value > MaxVertex) return TVertexEntry::OutOfRange;
  vertex = value;
  return TVertexEntry::Vertex;
}

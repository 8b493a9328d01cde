// A vertex number typed into a box reads as a file's vertex: a number by the
// file's rules, and a vertex only within 1..MaxVertex.
#include <gtest/gtest.h>

#include <string>

#include "VertexEntry.h"

namespace {

TEST(VertexEntry, ReadsAsAFileReadsAVertex) {
  using enum TVertexEntry;
  const struct {
    std::string text;
    TVertexEntry kind;
    int32_t vertex;
  } cases[] = {
      {"17", Vertex, 17},
      {" 17 ", Vertex, 17},
      {"+5", Vertex, 5},
      {"0x1F", Vertex, 31},
      {"$A", Vertex, 10},
      {"010", Vertex, 10},
      {"1", Vertex, 1},
      {std::to_string(MaxVertex), Vertex, MaxVertex},
      {"0", OutOfRange, 0},
      {"-3", OutOfRange, 0},
      {std::to_string(MaxVertex + 1), OutOfRange, 0},
      {"$FFFFFFFF", OutOfRange, 0},  // -1 as a 32-bit pattern
      {"1e3", NotNumber, 0},
      {"1.5", NotNumber, 0},
      {"17abc", NotNumber, 0},
      {"1 2", NotNumber, 0},
      {"99999999999", NotNumber, 0},
      {"", Empty, 0},
      {"  ", Empty, 0},
  };
  for (const auto& c : cases) {
    int32_t vertex = 0;
    EXPECT_EQ(ReadVertexEntry(c.text, vertex), c.kind) << '"' << c.text << '"';
    EXPECT_EQ(vertex, c.vertex) << '"' << c.text << '"';
  }
}

}  // namespace

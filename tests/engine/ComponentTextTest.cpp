// The exact text of a count, the component sizes and the members, for small
// graphs loaded into the forest.
#include "ComponentText.h"
#include "Forest.h"
#include "LoadForest.h"
#include "TestSupport.h"

namespace {

// The lines "first" .. "last", one vertex each.
std::string Singletons(int32_t first, int32_t last) {
  std::string text;
  for (int32_t v = first; v <= last; ++v) text += std::to_string(v) + "\n";
  return text;
}

// The line "first first+1 ... last".
std::string OneLine(int32_t first, int32_t last) {
  std::string text = std::to_string(first);
  for (int32_t v = first + 1; v <= last; ++v) {
    text += ' ';
    text += std::to_string(v);
  }
  return text + '\n';
}

// A path through 1..last, made of last - 1 edges: Chain(3) is "1 2" and "2 3".
std::string Chain(int32_t last) {
  std::string text;
  for (int32_t v = 1; v < last; ++v) text += std::to_string(v) + " " + std::to_string(v + 1) + "\n";
  return text;
}

// One graph and its exact texts. Each line of sizes is a size, a tab and how many components have
// it, largest size first; members has one line per component, vertices ascending, components
// ordered by their smallest vertex.
struct TextCase {
  const char* name;
  std::string bytes;
  int32_t components;
  std::string sizes;
  std::string members;

  // GoogleTest finds this by argument-dependent lookup and prints the name in place of the case's
  // long texts.
  friend void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }
};

class ComponentTexts : public HostFixture, public ::testing::WithParamInterface<TextCase> {};

TEST_P(ComponentTexts, CountSizesAndMembers) {
  const TextCase& c = GetParam();
  Path = Dir.Write("edges.txt", c.bytes);
  // No count can be -1, so a load that never sets it fails the check below.
  int32_t components = -1;
  LoadForest(components);
  EXPECT_EQ(CountMessage(components), "Komponensek száma: " + std::to_string(c.components));

  // One table serves every case in a run, so ForestLeaders has to overwrite what the case before
  // left in it.
  static TComponentLeaders leaders;
  ForestLeaders(leaders);
  // Appended, not assigned: what the string held before stays.
  std::string sizes = "before\n", members = "before\n";
  AppendSizeLines(leaders, sizes);
  AppendMemberLines(leaders, members);
  EXPECT_EQ(sizes, "before\n" + c.sizes);
  EXPECT_EQ(members, "before\n" + c.members);
}

// The count is 10000 less one for each edge that joins two separate components. "9 5", "3 9" and
// "10 2" all join, giving 9997: one of three, one of two and 9995 single vertices. The triangle's
// third edge closes a cycle, so three edges give 9998. The case names become test names, so they
// must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, ComponentTexts,
    ::testing::Values(
        TextCase{"EmptyFile", "", 10000, "1\t10000\n", Singletons(1, 10000)},
        TextCase{"PathOfThree", "1 2\n2 3\n", 9998, "3\t1\n1\t9997\n", "1 2 3\n" + Singletons(4, 10000)},
        TextCase{"Triangle", "7 8\n8 9\n9 7\n", 9998, "3\t1\n1\t9997\n",
                 Singletons(1, 6) + "7 8 9\n" + Singletons(10, 10000)},
        TextCase{"TwoComponentsOfDifferentSizes", "9 5\n3 9\n10 2\n", 9997, "3\t1\n2\t1\n1\t9995\n",
                 "1\n2 10\n3 5 9\n4\n" + Singletons(6, 8) + Singletons(11, 10000)},
        TextCase{"TwoComponentsOfTheSameSize", "1 2\n2 3\n4 5\n5 6\n", 9996, "3\t2\n1\t9994\n",
                 "1 2 3\n4 5 6\n" + Singletons(7, 10000)},
        TextCase{"LastVertexJoinsTheFirst", "10000 1\n", 9999, "2\t1\n1\t9998\n", "1 10000\n" + Singletons(2, 9999)},
        TextCase{"SelfLoops", "5 5\n5 5\n7 7\n", 10000, "1\t10000\n", Singletons(1, 10000)},
        TextCase{"RepeatedEdges", "4 6\n4 6\n6 4\n4 6\n", 9999, "2\t1\n1\t9998\n",
                 Singletons(1, 3) + "4 6\n5\n" + Singletons(7, 10000)},
        TextCase{"BlankPassAtTheEnd", "2 1\r\n\r\n", 9999, "2\t1\n1\t9998\n", "1 2\n" + Singletons(3, 10000)},
        TextCase{"AllJoined", Chain(MaxVertex), 1, "10000\t1\n", OneLine(1, 10000)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

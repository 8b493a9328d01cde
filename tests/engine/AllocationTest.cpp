// What the search does with the heap: one queue node per vertex it reaches,
// every node freed however the search ends. This binary replaces the global
// operator new and delete, so it counts every allocation the engine makes
// while a test has armed the counter, and can make a chosen one fail.
#include <cstdlib>
#include <new>

#include "TestSupport.h"

namespace {

// While armed: allocations made, frees of those, and the allocation that is
// to fail (0 = none). Blocks from before arming are freed uncounted.
struct TAllocationCounter {
  bool Armed = false;
  long Made = 0;
  long Freed = 0;
  long FailAt = 0;
};
TAllocationCounter Counter;

// A header in front of each block marks it as counted.
constexpr size_t kHeader = alignof(std::max_align_t);

void* Allocate(size_t size) {
  const bool counted = Counter.Armed;
  if (counted && ++Counter.Made == Counter.FailAt) {
    --Counter.Made;
    Counter.FailAt = 0;  // once: the failure report may allocate
    throw std::bad_alloc();
  }
  auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
  if (!block) throw std::bad_alloc();
  *block = counted;
  return block + kHeader;
}

void Release(void* p) noexcept {
  if (!p) return;
  unsigned char* block = static_cast<unsigned char*>(p) - kHeader;
  if (*block) ++Counter.Freed;
  std::free(block);
}

}  // namespace

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, size_t) noexcept { Release(p); }
void operator delete[](void* p, size_t) noexcept { Release(p); }

namespace {

class Allocations : public HostFixture {
 protected:
  void Arm(long failAt = 0) { Counter = {true, 0, 0, failAt}; }
  void TearDown() override {
    Counter.Armed = false;
    HostFixture::TearDown();
  }

  // Clears the marks as CountComponents does, for a search on its own.
  static void ClearMarks() {
    std::memset(Visited, 0, sizeof Visited);
    std::memset(VertexState, 0, sizeof VertexState);
  }
};

// Vertex 1 joined to 2..leaves+1: the first search queues them all at once.
std::string Star(int32_t leaves) {
  std::string text;
  for (int32_t v = 2; v <= leaves + 1; ++v) text += "1 " + std::to_string(v) + "\n";
  return text;
}

// A put that fails mid-search reaches the caller, which the window shows as
// "Out of memory.", and the nodes still queued are freed on the way out.
TEST_F(Allocations, FailedPutLeavesNoNodeBehind) {
  LoadBytes(Star(6000));
  for (long failAt : {1L, 2L, 5000L, 6001L}) {
    Arm(failAt);
    EXPECT_THROW(CountComponents(EdgeCount), std::bad_alloc) << "failing allocation " << failAt;
    Counter.Armed = false;
    EXPECT_EQ(Counter.Made, failAt - 1);
    EXPECT_EQ(Counter.Freed, Counter.Made) << "failing allocation " << failAt;
  }
  EXPECT_TRUE(Messages.empty());

  CountComponents(EdgeCount);  // and the next count works as usual
  EXPECT_EQ(Messages, std::vector<std::string>{"Komponensek száma: 4000"});
}

// 1-2, 1-3, then each pair {2k, 2k+1} joined to both of {2k+2, 2k+3}: the
// number of paths to a layer doubles with each layer, so a search that
// queued a vertex once per path to it would never finish.
std::string Ladder(int32_t layers) {
  std::string text = "1 2\n1 3\n";
  for (int32_t k = 1; k <= layers; ++k)
    for (int32_t a : {2 * k, 2 * k + 1})
      for (int32_t b : {2 * k + 2, 2 * k + 3}) text += std::to_string(a) + " " + std::to_string(b) + "\n";
  return text;
}

// Each vertex enters the queue exactly once: one node per vertex reached.
// The cap turns a search that queues too often into a failure, not a hang.
TEST_F(Allocations, SearchQueuesEachVertexOnce) {
  const int32_t layers = 40;
  const int32_t reached = 2 * layers + 3;  // vertices 1..2*layers+3
  LoadBytes(Ladder(layers));
  ClearMarks();
  Arm(/*failAt=*/10 * reached);
  EXPECT_NO_THROW(SearchComponent(EdgeCount, 1, Visited, VertexState));
  Counter.Armed = false;
  ASSERT_EQ(Counter.Made, reached);  // the count below has no cap
  EXPECT_EQ(Counter.Freed, reached);

  CountComponents(EdgeCount);
  EXPECT_EQ(Messages, std::vector<std::string>{"Komponensek száma: " + std::to_string(MaxVertex - reached + 1)});
}

}  // namespace

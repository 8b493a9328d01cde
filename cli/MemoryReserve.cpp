#include "MemoryReserve.h"

#include <cstdio>
#include <cstdlib>

#include "Entry.h"

namespace {

// Enough for the exception and a few small blocks after it, and below
// malloc's threshold for blocks of their own, so that freeing it leaves the
// memory in the heap for the next allocations instead of handing it back.
constexpr size_t kReserveSize = 16 * 1024;

void* reserve = nullptr;

void ReleaseReserveAndFail() {
  std::free(reserve);
  reserve = nullptr;
  throw std::bad_alloc();
}

}  // namespace

bool HoldMemoryReserve() {
  if (!reserve) reserve = std::malloc(kReserveSize);
  if (!reserve) return false;
  std::set_new_handler(ReleaseReserveAndFail);
  return true;
}

int OutOfMemoryExit() {
  std::fputs(ProgramName, stderr);
  std::fputs(": Out of memory\n", stderr);
  return TroubleStatus;
}

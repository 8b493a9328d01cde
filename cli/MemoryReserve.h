// What the programs of cli/ do when memory runs out: they never abort. A
// failure while a file is read is that file's "Out of memory." line (see
// main.cpp, CompareMain.cpp); one outside any file ends the program with a
// line on standard error and its TroubleStatus (Entry.h).
//
// Throwing std::bad_alloc takes heap itself. The C++ runtime keeps an
// emergency pool for that, set aside at start-up; when memory is so short
// that even the pool could not be set aside, the throw finds neither and
// ends the program through std::terminate. So the program keeps a reserve of
// its own, which a failing allocation frees just before it throws.
#pragma once

#include <new>

// Sets the reserve aside, unless it still is, and makes allocations free it
// when they fail. False when there is no heap for it: then nothing that may
// allocate can be tried safely.
bool HoldMemoryReserve();

// Says "PROGRAM: Out of memory" on standard error and gives the status to
// end with, TroubleStatus. Allocates nothing.
int OutOfMemoryExit();

// Runs main with the reserve held and ends the program with
// OutOfMemoryExit() when an allocation failure leaves it.
template <class TMain>
int RunWithMemoryReserve(TMain&& main) {
  if (!HoldMemoryReserve()) return OutOfMemoryExit();
  try {
    return main();
  } catch (const std::bad_alloc&) {
    return OutOfMemoryExit();
  }
}

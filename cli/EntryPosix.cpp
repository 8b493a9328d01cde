/*
 * Starts the program; what ProgramMain returns becomes the process's exit status.
 */
#include "Entry.h"
#include "MemoryReserve.h"
#include "Output.h"

int main(int argc, char** argv) {
  OpenOutput();
  return RunWithMemoryReserve([&] { return ProgramMain(argc, argv); });
}

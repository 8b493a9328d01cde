// The program proper, called by the system's entry (EntryPosix.cpp,
// EntryWin32.cpp) with the arguments in the engine's form: UTF-8 on Windows,
// the system's bytes elsewhere. The entry has set standard output up
// (OpenOutput) and runs it through RunWithMemoryReserve, which catches the
// allocation failures that it lets out.
#pragma once

int CountMain(int argc, char** argv);

// The program proper, called by the system's entry (EntryPosix.cpp,
// EntryWin32.cpp) with the arguments in the engine's form: UTF-8 on Windows,
// the system's bytes elsewhere. The entry has set standard output up
// (OpenOutput) and runs it through RunWithMemoryReserve, which catches the
// allocation failures that it lets out. Each program of cli/ defines these
// three in its own main file and shares the rest of cli/.
#pragma once

int ProgramMain(int argc, char** argv);

// The program's name, which begins its messages on standard error.
extern const char* const ProgramName;
// The exit status it ends with when it cannot go on: its output cannot be
// written, or memory runs out where no file's line can say so.
extern const int TroubleStatus;

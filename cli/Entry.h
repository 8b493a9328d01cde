// The program proper, called by the system's entry (EntryPosix.cpp,
// EntryWin32.cpp) with the arguments in the engine's form: UTF-8 on Windows,
// the system's bytes elsewhere.
#pragma once

int CountMain(int argc, char** argv);

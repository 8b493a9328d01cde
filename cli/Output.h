// Standard output of the programs of cli/. Everything a program writes there
// goes through these routines: buffered into large blocks, written with the
// system's own call, and a failed write ends the program instead of being
// lost.
#pragma once

#include <string_view>

// Gives SIGPIPE its default action back, so that a reader that closes the
// pipe early ends the program at once and quietly, as it ends other tools.
void OpenOutput();

// Appends text to what is waiting to be written, in a buffer that is not on
// the heap; a full buffer is handed to the system (FlushOutput).
void Write(std::string_view text);

// Write() of text and a line end.
void WriteLine(std::string_view text);

// Hands everything waiting to the system. When that fails, the program ends
// with its TroubleStatus (Entry.h) after a one-line message on standard
// error; on Windows, where there is no SIGPIPE, a pipe whose reader has left
// ends it with that status and no message, whenever in a write the reader
// left.
void FlushOutput();

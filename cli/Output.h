// Standard output of komponens-count. Everything the program writes there
// goes through these routines: buffered into large blocks, and a failed write
// ends the program instead of being lost.
#pragma once

#include <string_view>

// Sets standard output up for block writes, in a buffer that is not on the
// heap. Also gives SIGPIPE its default action back, so that a reader that
// closes the pipe early ends the program at once and quietly, as it ends
// other tools.
void OpenOutput();

// Appends text to what is waiting to be written.
void Write(std::string_view text);

// Write() of text and a line end.
void WriteLine(std::string_view text);

// Hands everything waiting to the system. When that fails, the program ends
// with status 1 after a one-line message on standard error; on Windows,
// where there is no SIGPIPE, a pipe whose reader has left ends it with status
// 1 and no message.
void FlushOutput();

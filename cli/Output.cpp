#include "Output.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace {

// A buffer of its own, so that writing never needs the heap: not even the
// "Out of memory." line when the heap is all gone.
char outputBuffer[1 << 16];

// Whether the write that failed went to a pipe whose reader has closed it.
// POSIX systems have ended the program by SIGPIPE before it gets here.
// Windows has no SIGPIPE, and its C library reports such a write as EINVAL,
// which other failures give too; the system's own error tells them apart.
bool ReaderHasLeft() {
#ifdef _WIN32
  const unsigned long error = _doserrno;
  // ERROR_PIPE_NOT_CONNECTED is what Wine says.
  return error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED;
#else
  return false;
#endif
}

}  // namespace

void OpenOutput() {
#ifdef SIGPIPE
  // Whoever started us may have ignored or blocked it; either would turn a
  // closed pipe into a write error message.
  std::signal(SIGPIPE, SIG_DFL);
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  sigprocmask(SIG_UNBLOCK, &pipe, nullptr);
#endif
  std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
}

void Write(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void WriteLine(std::string_view text) {
  Write(text);
  std::putc('\n', stdout);
}

void FlushOutput() {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return;
  // As SIGPIPE ends the program elsewhere: at once, without a message.
  if (!ReaderHasLeft()) std::fprintf(stderr, "komponens-count: write error: %s\n", std::strerror(errno));
  // Not exit(): it would try to flush the same bytes once more.
  std::_Exit(1);
}

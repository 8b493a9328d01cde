#include "Output.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A buffer of its own, so that writing never needs the heap: not even the
// "Out of memory." line when the heap is all gone.
char outputBuffer[1 << 16];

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
  std::fprintf(stderr, "komponens-count: write error: %s\n", std::strerror(errno));
  // Not exit(): it would try to flush the same bytes once more.
  std::_Exit(1);
}

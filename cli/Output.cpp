#include "Output.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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
  std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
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

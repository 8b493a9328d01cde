#include "Output.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Entry.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

// A buffer of its own, so that writing never needs the heap: not even the
// "Out of memory." line when the heap is all gone.
char outputBuffer[1 << 16];
size_t outputUsed = 0;

// error is an errno value. Not exit(): nothing is left to flush.
[[noreturn]] void EndWithWriteError(int error) {
  std::fprintf(stderr, "%s: write error: %s\n", ProgramName, std::strerror(error));
  std::_Exit(TroubleStatus);
}

#ifdef _WIN32

// Whether the system's error for a failed write means that the reader of the
// pipe has closed it. ERROR_PIPE_NOT_CONNECTED is what Wine says.
bool ReaderHasLeft(DWORD error) {
  return error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED;
}

// The errno value the C library gives a write that fails with the system's
// error, for the message to read as it always has.
int ErrnoOfWrite(DWORD error) {
  switch (error) {
    case ERROR_ACCESS_DENIED:
    case ERROR_INVALID_HANDLE:
      return EBADF;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    default:
      return EINVAL;
  }
}

// Written with WriteFile, not the C library: a reader that leaves in the
// middle of a write makes the write succeed with part of the bytes, and the
// C library reports that as a failure with whatever error an earlier call
// left behind. Here the next write, of the rest, fails with the error that
// says why, and that error decides. A reader that has left ends the program
// as SIGPIPE ends it elsewhere: at once, without a message.
void WriteAll(const char* bytes, size_t size) {
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  while (size > 0) {
    DWORD written = 0;
    if (!WriteFile(output, bytes, DWORD(size), &written, nullptr)) {
      const DWORD error = GetLastError();
      if (ReaderHasLeft(error)) std::_Exit(TroubleStatus);
      EndWithWriteError(ErrnoOfWrite(error));
    }
    // As the C library takes it: no bytes and no error is a full device.
    if (written == 0) EndWithWriteError(ENOSPC);
    bytes += written;
    size -= written;
  }
}

#else

// A reader that has left ends the program by SIGPIPE before write() returns.
void WriteAll(const char* bytes, size_t size) {
  while (size > 0) {
    const ssize_t written = write(STDOUT_FILENO, bytes, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      EndWithWriteError(errno);
    }
    bytes += written;
    size -= size_t(written);
  }
}

#endif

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
}

void Write(std::string_view text) {
  while (!text.empty()) {
    if (outputUsed == sizeof outputBuffer) FlushOutput();
    const size_t part = std::min(text.size(), sizeof outputBuffer - outputUsed);
    std::memcpy(outputBuffer + outputUsed, text.data(), part);
    outputUsed += part;
    text.remove_prefix(part);
  }
}

void WriteLine(std::string_view text) {
  Write(text);
  Write("\n");
}

void FlushOutput() {
  WriteAll(outputBuffer, outputUsed);
  outputUsed = 0;
}

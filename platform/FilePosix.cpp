#include "FilePosix.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "InOutError.h"

namespace posix_file {
namespace {

// ENOENT means two things: the file is missing from a folder that exists, or
// a folder on the way to it is missing. Users are told which.
bool DirectoryPartExists(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  struct stat st;
  return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string OpenErrorText(int code, const std::string& path) {
  switch (code) {
    case ENOENT: return DirectoryPartExists(path) ? "File not found" : "Invalid filename";
    case ENOTDIR:
    case ENAMETOOLONG: return "Invalid filename";
    case EMFILE:
    case ENFILE: return "Too many open files";
    case EACCES:
    case EPERM:
    case EISDIR: return "File access denied";
    default: return SystemErrorText(code);
  }
}

}  // namespace

TFileHandle Open(const std::string& path, int& code, std::string& message) {
  // An empty name would mean standard input, which a window does not have;
  // a NUL would silently cut the name short.
  code = ENOENT;
  if (path.empty()) {
    message = "File not found";
    return kNoFile;
  }
  if (path.find('\0') != std::string::npos) {
    message = "Invalid filename";
    return kNoFile;
  }

  // A FIFO is opened as any reader opens one: the open waits for a writer.
  // Not waiting would read "no writer yet" as an empty file.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    code = errno;
    message = OpenErrorText(code, path);
    return kNoFile;
  }
  if (!Readable(fd, code, message)) {
    close(fd);
    return kNoFile;
  }
  return fd;
}

TFileHandle StandardInput() { return STDIN_FILENO; }

bool Readable(TFileHandle file, int& code, std::string& message) {
  struct stat st;
  code = fstat(static_cast<int>(file), &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
  if (code == 0) return true;
  // Neither error is about a name: EBADF has no text of its own.
  message = code == EISDIR ? "File access denied" : SystemErrorText(code);
  return false;
}

void Unread(TFileHandle file, size_t count) {
  // Fails harmlessly (ESPIPE) on what cannot seek.
  if (count > 0) lseek(static_cast<int>(file), -static_cast<off_t>(count), SEEK_CUR);
}

ptrdiff_t Read(TFileHandle file, unsigned char* buffer, size_t size, int& code) {
  ssize_t n;
  do n = read(static_cast<int>(file), buffer, size);
  while (n < 0 && errno == EINTR);
  if (n < 0) code = errno;
  return n;
}

void Close(TFileHandle file) {
  if (file != kNoFile) close(static_cast<int>(file));
}

}  // namespace posix_file

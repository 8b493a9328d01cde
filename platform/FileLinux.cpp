// The file layer on Linux and other POSIX systems: the POSIX functions as
// they are.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "FilePosix.h"

TFileHandle FileOpen(const std::string& path, int& code, std::string& message) {
  return posix_file::Open(path, code, message);
}

TFileHandle FileStandardInput() { return posix_file::StandardInput(); }

bool FileReadable(TFileHandle file, int& code, std::string& message) {
  return posix_file::Readable(file, code, message);
}

void FileUnread(TFileHandle file, size_t count) { posix_file::Unread(file, count); }

ptrdiff_t FileRead(TFileHandle file, unsigned char* buffer, size_t size, int& code) {
  return posix_file::Read(file, buffer, size, code);
}

void FileClose(TFileHandle file) { posix_file::Close(file); }

int64_t FileRegularSize(TFileHandle file) {
  struct stat info;
  if (fstat(static_cast<int>(file), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  return info.st_size;
}

TFileHandle FileOpenPart(TFileHandle file, int64_t offset) {
  // The descriptor's own link opens the file it reads, even one renamed or
  // removed since, with a position of its own.
  const int part = open(("/proc/self/fd/" + std::to_string(file)).c_str(), O_RDONLY | O_CLOEXEC);
  if (part < 0) return kNoFile;
  if (lseek(part, static_cast<off_t>(offset), SEEK_SET) != static_cast<off_t>(offset)) {
    close(part);
    return kNoFile;
  }
  return part;
}

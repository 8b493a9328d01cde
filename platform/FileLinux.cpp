// The file layer on Linux and other POSIX systems: the POSIX functions as
// they are.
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

// The file layer on POSIX systems: open(2), read(2), close(2) and errno,
// each function as its OsFile.h namesake describes it. Two layers call it:
// the one of Linux and other POSIX systems (FileLinux.cpp), and the page's
// (FileBrowser.cpp), for the paths of Emscripten's own file system.
#pragma once

#include "OsFile.h"

namespace posix_file {

TFileHandle Open(const std::string& path, int& code, std::string& message);
TFileHandle StandardInput();
bool Readable(TFileHandle file, int& code, std::string& message);
void Unread(TFileHandle file, size_t count);
ptrdiff_t Read(TFileHandle file, unsigned char* buffer, size_t size, int& code);
void Close(TFileHandle file);

}  // namespace posix_file

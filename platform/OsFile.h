// The operating system's part of reading a file: open, read, close, and the
// messages of a failed open. Each system has one source file with these
// functions (FileLinux.cpp, FileWin32.cpp, FileBrowser.cpp in the page's
// worker) and CMake builds the one that fits; the reader above them never
// asks which system it runs on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// An open file: a descriptor or a handle, whichever the system uses.
using TFileHandle = intptr_t;
constexpr TFileHandle kNoFile = -1;

// Opens path for reading. The path is used as it stands: UTF-8 on Windows,
// bytes in the local file-name encoding elsewhere. An empty path, a NUL in
// the path and a directory are refused. On Windows, other programs may read
// the file while it is open but not write it, and a path of any length opens.
// On failure returns kNoFile and sets code to the system's error code and
// message to the text users see.
TFileHandle FileOpen(const std::string& path, int& code, std::string& message);

// Standard input as the program was given it, which may be closed; reading
// it then fails with the system's error for a bad handle.
TFileHandle FileStandardInput();

// Whether an open file that was handed over can be read as FileOpen's files
// are. False, with code and message set as FileOpen sets them, for a handle
// that is no open file, and on POSIX systems for a folder; on Windows a
// folder is left to the first read, which fails.
bool FileReadable(TFileHandle file, int& code, std::string& message);

// Sets a file that can seek count bytes back from where it stands, so that
// whoever reads it next starts there; a pipe, a socket or a terminal is left
// as it is.
void FileUnread(TFileHandle file, size_t count);

// Reads up to size bytes into buffer and returns how many; 0 at the end of
// the file. On failure returns -1 and sets code to the system's error code.
ptrdiff_t FileRead(TFileHandle file, unsigned char* buffer, size_t size, int& code);

// Closes file; harmless on kNoFile.
void FileClose(TFileHandle file);

// For a second thread's share of a large file, and a comparison's second
// reading of a file: the size of the regular file that file reads (-1 for a
// pipe, a terminal, a device or where the system does not say; a Blob's in
// the page), and a handle of its own on that same file, not a file the
// path names now, that reads from offset whatever file's reads do (kNoFile
// where the system cannot give one). Close it with FileClose.
int64_t FileRegularSize(TFileHandle file);
TFileHandle FileOpenPart(TFileHandle file, int64_t offset);

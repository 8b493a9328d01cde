// The file layer on Windows: CreateFileW, ReadFile, CloseHandle and
// GetLastError. Paths arrive as UTF-8 and are opened as UTF-16, in their
// "\\?\" form.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <algorithm>

#include "InOutError.h"
#include "LongPathWin32.h"
#include "OsFile.h"

namespace {

std::string OpenErrorText(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND: return "File not found";
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BAD_PATHNAME: return "Invalid filename";
    case ERROR_TOO_MANY_OPEN_FILES: return "Too many open files";
    case ERROR_ACCESS_DENIED:  // a directory too: it opens only for backup software
    case ERROR_SHARING_VIOLATION: return "File access denied";
    default: return SystemErrorText(static_cast<int>(code));
  }
}

// The UTF-16 form of a UTF-8 path; false when the bytes are not UTF-8.
bool WidePath(const std::string& path, std::wstring& wide) {
  const int size = static_cast<int>(path.size());
  const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), size, nullptr, 0);
  if (n == 0) return false;
  wide.resize(n);
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), size, wide.data(), n);
  return true;
}

bool HasPrefix(const std::wstring& text, const wchar_t* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

bool OpenablePath(const std::wstring& path, std::wstring& out, unsigned long& error) {
  if (HasPrefix(path, L"\\\\?\\") || HasPrefix(path, L"\\\\.\\")) {
    out = path;
    return true;
  }
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) {
      error = GetLastError();
      return false;
    }
    const bool fits = length < full.size();
    full.resize(length);  // when it did not fit: the size it needs, its NUL included
    if (fits) break;
  }
  if (HasPrefix(full, L"\\\\?\\") || HasPrefix(full, L"\\\\.\\"))
    out = full;
  else if (HasPrefix(full, L"\\\\"))
    out = L"\\\\?\\UNC\\" + full.substr(2);
  else
    out = L"\\\\?\\" + full;
  return true;
}

TFileHandle FileOpen(const std::string& path, int& code, std::string& message) {
  // Windows calls an empty path a missing folder (ERROR_PATH_NOT_FOUND); it
  // names no file, as on other systems. A NUL would cut the name short, and
  // bytes that are not UTF-8 name no file at all.
  DWORD error;
  std::wstring wide;
  std::wstring openable;
  if (path.empty()) {
    error = ERROR_FILE_NOT_FOUND;
  } else if (path.find('\0') != std::string::npos || !WidePath(path, wide)) {
    error = ERROR_INVALID_NAME;
  } else if (OpenablePath(wide, openable, error)) {
    const HANDLE file = CreateFileW(openable.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file != INVALID_HANDLE_VALUE) return reinterpret_cast<TFileHandle>(file);
    error = GetLastError();
  }
  code = static_cast<int>(error);
  message = OpenErrorText(error);
  return kNoFile;
}

TFileHandle FileStandardInput() { return reinterpret_cast<TFileHandle>(GetStdHandle(STD_INPUT_HANDLE)); }

bool FileReadable(TFileHandle file, int& code, std::string& message) {
  // A program started without standard input has none of these two.
  const HANDLE handle = reinterpret_cast<HANDLE>(file);
  if (handle != nullptr && handle != INVALID_HANDLE_VALUE) return true;
  code = ERROR_INVALID_HANDLE;
  message = SystemErrorText(code);
  return false;
}

void FileUnread(TFileHandle file, size_t count) {
  // Moving a pipe's position is undefined, not an error: only disk files move.
  const HANDLE handle = reinterpret_cast<HANDLE>(file);
  if (count == 0 || GetFileType(handle) != FILE_TYPE_DISK) return;
  LARGE_INTEGER back;
  back.QuadPart = -static_cast<LONGLONG>(count);
  SetFilePointerEx(handle, back, nullptr, FILE_CURRENT);
}

ptrdiff_t FileRead(TFileHandle file, unsigned char* buffer, size_t size, int& code) {
  DWORD n = 0;
  const DWORD wanted = static_cast<DWORD>(std::min<size_t>(size, MAXDWORD));
  if (!ReadFile(reinterpret_cast<HANDLE>(file), buffer, wanted, &n, nullptr)) {
    code = static_cast<int>(GetLastError());
    // A pipe ends so when its writer has closed it.
    return code == ERROR_BROKEN_PIPE ? 0 : -1;
  }
  return n;
}

void FileClose(TFileHandle file) {
  if (file != kNoFile) CloseHandle(reinterpret_cast<HANDLE>(file));
}

int64_t FileRegularSize(TFileHandle file) {
  const HANDLE handle = reinterpret_cast<HANDLE>(file);
  LARGE_INTEGER size;
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileSizeEx(handle, &size)) return -1;
  return size.QuadPart;
}

TFileHandle FileOpenPart(TFileHandle file, int64_t offset) {
  // The open file itself, opened again, not whatever its path names now;
  // shared as the first handle is, so that it opens beside it.
  const HANDLE part =
      ReOpenFile(reinterpret_cast<HANDLE>(file), GENERIC_READ, FILE_SHARE_READ, FILE_FLAG_SEQUENTIAL_SCAN);
  if (part == INVALID_HANDLE_VALUE) return kNoFile;
  LARGE_INTEGER at;
  at.QuadPart = offset;
  if (!SetFilePointerEx(part, at, nullptr, FILE_BEGIN)) {
    CloseHandle(part);
    return kNoFile;
  }
  return reinterpret_cast<TFileHandle>(part);
}

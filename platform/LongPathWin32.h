// How the Windows file layer names a file to CreateFileW: in the form that
// opens at any length on every Windows, not only where long paths are
// switched on. Windows only.
#pragma once

#include <string>

// The path made full, with backslashes, behind "\\?\" ("\\?\UNC\" for a
// share). A path already in "\\?\" or "\\.\" form, or one that the system
// makes a device's (NUL), goes as it is. False, with error set to the
// system's error, when the path cannot be made full.
bool OpenablePath(const std::wstring& path, std::wstring& out, unsigned long& error);

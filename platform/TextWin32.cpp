/*
 * Converts text between UTF-16 and UTF-8 with two system calls each way, one to measure and one to
 * fill.
 */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "TextWin32.h"

std::string Utf8Text(std::wstring_view text) {
  // The system call fails on a length of zero, so empty text returns early.
  if (text.empty()) return {};
  const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
  std::string narrow(length, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), narrow.data(), length, nullptr, nullptr);
  return narrow;
}

std::wstring WideText(std::string_view text) {
  if (text.empty()) return {};
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
  std::wstring wide(length, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(), length);
  return wide;
}

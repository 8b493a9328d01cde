// The entry on Windows: the arguments arrive as UTF-16 and go on as UTF-8,
// and standard output and standard error carry the same bytes as on other
// systems.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Entry.h"
#include "MemoryReserve.h"
#include "Output.h"
#include "TextWin32.h"

int wmain(int argc, wchar_t** wideArgv) {
  // LF line ends, as elsewhere: text mode would write CR LF. Standard
  // output needs no mode: Output.cpp writes it past the C library.
  _setmode(_fileno(stderr), _O_BINARY);
  // A console shows the UTF-8 bytes as the characters they are only under
  // this code page; a file or a pipe takes the bytes as they are.
  DWORD mode;
  if (GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) || GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode))
    SetConsoleOutputCP(CP_UTF8);
  OpenOutput();

  return RunWithMemoryReserve([&] {
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) args.push_back(Utf8Text(wideArgv[i]));
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    return ProgramMain(argc, argv.data());
  });
}

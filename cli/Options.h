// The command line of the programs of cli/: options may stand anywhere
// before "--"; "-" alone is a file, standard input. --help, --version and an
// unknown option end the parse where they stand.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

struct TCommandLine {
  std::vector<std::string_view> Files;  // the arguments themselves
  bool Help = false;
  bool Version = false;
  std::string Mistake;  // what is wrong with the command line; empty if nothing
  // Whether the parse reached the end: a program then checks its files.
  bool Complete() const { return !Help && !Version && Mistake.empty(); }
};

// A program's own option, which sets *Value.
struct TFlag {
  std::string_view Name;
  bool* Value;
};

TCommandLine ParseCommandLine(int argc, char** argv, std::span<const TFlag> flags);

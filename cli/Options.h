// The command line of the programs of cli/: options may stand anywhere
// before "--"; "-" alone is a file, standard input. --help, --version and an
// unknown option end the parse where they stand.
#pragma once

#include <optional>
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

// What every program does first with its command line: --help writes usage
// and help, --version the program's name and version, both ending it with
// status 0; a mistake is told on standard error, under the program's name
// with usage, and ends it with status 2. Otherwise nothing: the program goes on.
std::optional<int> AnswerCommandLine(const TCommandLine& line, std::string_view usage, std::string_view help);

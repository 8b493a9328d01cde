/*
 * Sorts the arguments into a TCommandLine, then answers those that end the program early. Parsing
 * writes nothing, so a program can add a mistake of its own before AnswerCommandLine reports it.
 */
#include "Options.h"

#include <algorithm>
#include <cstdio>

#include "Entry.h"
#include "Output.h"

TCommandLine ParseCommandLine(int argc, char** argv, std::span<const TFlag> flags) {
  TCommandLine line;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const auto flag = std::find_if(flags.begin(), flags.end(), [arg](const TFlag& f) { return f.Name == arg; });
    // After "--" even "--help" is a file. An empty argument is one too, and is caught before
    // arg[0] is read.
    if (optionsEnded || arg == "-" || arg.empty() || arg[0] != '-') {
      line.Files.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (flag != flags.end()) {
      *flag->Value = true;
    } else if (arg == "--help") {
      line.Help = true;
      return line;
    } else if (arg == "--version") {
      line.Version = true;
      return line;
    } else {
      line.Mistake = "unknown option '" + std::string(arg) + "'";
      return line;
    }
  }
  return line;
}

std::optional<int> AnswerCommandLine(const TCommandLine& line, std::string_view usage, std::string_view help) {
  if (line.Help) {
    Write(usage);
    Write(help);
    // The buffer is not flushed at exit, so the text would be lost without this.
    FlushOutput();
    return 0;
  }
  if (line.Version) {
    Write(ProgramName);
    WriteLine(" " KOMPONENS_VERSION);
    FlushOutput();
    return 0;
  }
  if (!line.Mistake.empty()) {
    // The precision bounds usage, since a string_view need not end in a null.
    std::fprintf(stderr, "%s: %s\n%.*sTry '%s --help' for more information.\n", ProgramName, line.Mistake.c_str(),
                 int(usage.size()), usage.data(), ProgramName);
    return 2;
  }
  return std::nullopt;
}

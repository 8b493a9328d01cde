#include "Options.h"

#include <algorithm>

TCommandLine ParseCommandLine(int argc, char** argv, std::span<const TFlag> flags) {
  TCommandLine line;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const auto flag = std::find_if(flags.begin(), flags.end(), [arg](const TFlag& f) { return f.Name == arg; });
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

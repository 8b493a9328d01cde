// komponens-count [--] FILE...: counts each edge-list file as a Count press in
// the window would, one after another in one process, and writes what the
// window would show, one line per file: the result message, or the error
// box's text. Exit status: 0 when every file was counted, 1 when any was not
// or the output could not be written, 2 for a mistake in the command line.

#include <cstdio>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "Graph.h"
#include "Host.h"
#include "InOutError.h"
#include "Output.h"

namespace {

constexpr std::string_view Usage = "Usage: komponens-count [--] FILE...\n";

constexpr std::string_view Help =
    "Counts the connected components of the graph in each edge-list FILE, on\n"
    "the vertices 1..10000, as the komponens window's Count does, and writes\n"
    "one line per FILE, in order: \"Komponensek száma: N\", or the error the\n"
    "window would show, such as \"File not found.\". A FILE of - is standard\n"
    "input; -- ends the options, so that a FILE may begin with -.\n"
    "\n"
    "      --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "\n"
    "Exit status: 0 when every FILE was counted, 1 when any was not or the\n"
    "output could not be written, 2 for a mistake in the command line.\n";

// Standard input by name, so that the reader opens it as any other file.
const std::string StandardInput = "/dev/stdin";

struct TOptions {
  std::vector<std::string> Files;
  bool Help = false;
  bool Version = false;
  std::string Mistake;  // what is wrong with the command line; empty if nothing
};

// Options may stand anywhere before "--"; "-" alone is a file. --help,
// --version and an unknown option end the parse where they stand.
TOptions ParseOptions(int argc, char** argv) {
  TOptions options;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (optionsEnded || arg == "-" || arg.empty() || arg[0] != '-') {
      options.Files.emplace_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--help") {
      options.Help = true;
      return options;
    } else if (arg == "--version") {
      options.Version = true;
      return options;
    } else {
      options.Mistake = "unknown option '" + std::string(arg) + "'";
      return options;
    }
  }
  if (options.Files.empty()) options.Mistake = "no FILE given";
  return options;
}

// One Count press on file, its line written out. True when a count was shown.
bool CountFile(const std::string& file) {
  const std::string path = file == "-" ? StandardInput : file;
  BindPathBox([&path] { return path; });
  bool counted = false;
  try {
    LoadEdges(EdgeCount);
    CountComponents(EdgeCount);  // writes the result through ShowMessage
    counted = true;
  } catch (const EInOutError& error) {
    WriteLine(ErrorBoxText(error.what()));
  } catch (const std::bad_alloc&) {
    WriteLine(ErrorBoxText("Out of memory"));
  }
  // A line a file, as it is ready: a reader of the pipe need not wait for
  // the rest, and one that has left stops the program here.
  FlushOutput();
  return counted;
}

}  // namespace

int main(int argc, char** argv) {
  OpenOutput();
  const TOptions options = ParseOptions(argc, argv);
  if (options.Help) {
    Write(Usage);
    Write(Help);
    FlushOutput();
    return 0;
  }
  if (options.Version) {
    WriteLine("komponens-count " KOMPONENS_VERSION);
    FlushOutput();
    return 0;
  }
  if (!options.Mistake.empty()) {
    std::fprintf(stderr, "komponens-count: %s\n%.*sTry 'komponens-count --help' for more information.\n",
                 options.Mistake.c_str(), int(Usage.size()), Usage.data());
    return 2;
  }

  BindShowMessage([](const std::string& text) { WriteLine(text); });
  bool allCounted = true;
  for (const std::string& file : options.Files) allCounted = CountFile(file) && allCounted;
  return allCounted ? 0 : 1;
}

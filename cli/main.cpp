// komponens-count [--sizes] [--members] [--] FILE...: counts the components
// of each edge-list file, one after another in one process, and writes what
// the window's Count would show, one line per file: the result message, or
// the error box's text; on request each count is followed by the component
// sizes and members. It counts through the disjoint-set forest, straight from
// the file, not through the window's edge table and sort: the same results,
// with no slow class of file. Exit status: 0 when every file was counted, 1
// when any was not or the output could not be written, 2 for a mistake in
// the command line.

#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "ComponentText.h"
#include "Entry.h"
#include "Forest.h"
#include "Host.h"
#include "InOutError.h"
#include "LoadForest.h"
#include "MemoryReserve.h"
#include "Options.h"
#include "OsFile.h"
#include "Output.h"

namespace {

constexpr std::string_view Usage = "Usage: komponens-count [--sizes] [--members] [--] FILE...\n";

constexpr std::string_view Help =
    "Counts the connected components of the graph in each edge-list FILE, on\n"
    "the vertices 1..10000, and writes one line per FILE, in order: what the\n"
    "komponens window's Count would show, \"Komponensek száma: N\", or its\n"
    "error, such as \"File not found.\". A FILE of - is standard input; --\n"
    "ends the options, so that a FILE may begin with -.\n"
    "\n"
    "      --sizes    after the count, one line per component size, largest\n"
    "                 first: the size, a TAB, and how many components have it\n"
    "      --members  after the count (and the sizes), one line per component,\n"
    "                 in order of its smallest vertex: its vertices, ascending;\n"
    "                 a vertex that no edge names is a line of its own\n"
    "      --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "\n"
    "With several FILEs and --sizes or --members, each FILE's block starts with\n"
    "a line \"==> FILE <==\" and a blank line separates the blocks; a FILE that\n"
    "fails gives its header and its error line.\n"
    "\n"
    "Examples:\n"
    "  komponens-count --sizes edges.txt\n"
    "      for the edges \"1 2\" and \"2 3\": the count line, then \"3<TAB>1\"\n"
    "      (one component of 3) and \"1<TAB>9997\" (9997 of 1)\n"
    "  komponens-count --members edges.txt | awk 'NF > 1'\n"
    "      the count line and the components of two or more vertices, such\n"
    "      as \"1 2 3\"\n"
    "\n"
    "Exit status: 0 when every FILE was counted, 1 when any was not or the\n"
    "output could not be written, 2 for a mistake in the command line.\n";

// ErrorBoxText("Out of memory"), which cannot be built when it is needed.
constexpr std::string_view OutOfMemoryLine = "Out of memory.";

struct TOptions : TCommandLine {
  bool Sizes = false;
  bool Members = false;
};

TOptions ParseOptions(int argc, char** argv) {
  TOptions options;
  const TFlag flags[] = {{"--sizes", &options.Sizes}, {"--members", &options.Members}};
  static_cast<TCommandLine&>(options) = ParseCommandLine(argc, argv, flags);
  if (options.Complete() && options.Files.empty()) options.Mistake = "no FILE given";
  return options;
}

// Where the file's bytes come from: "-" is the standard input the program
// was given, read from where it stands and left open for the next "-".
void BindFile(std::string_view file) {
  if (file == "-") {
    BindInputFile(FileStandardInput());
  } else {
    BindInputFile(std::nullopt);
    BindPathBox([file] { return std::string(file); });
  }
}

// The count line and the details asked for, or the error line.
bool AppendCount(const TOptions& options, std::string& block) {
  try {
    int32_t components = 0;
    LoadForest(components);
    block += CountMessage(components);
    block += '\n';
    if (options.Sizes || options.Members) {
      static TComponentLeaders leaders;
      ForestLeaders(leaders);
      if (options.Sizes) AppendSizeLines(leaders, block);
      if (options.Members) AppendMemberLines(leaders, block);
    }
    return true;
  } catch (const EInOutError& error) {
    block += ErrorBoxText(error.what());
    block += '\n';
    return false;
  }
}

// One file's block: its header, if any, then the count line and the details
// asked for, or the error line alone, made whole before it is written.
// Running out of memory on the way makes the error line "Out of memory.",
// written without the heap. True when the file was counted.
bool CountFile(std::string_view file, const TOptions& options, std::string_view headerStart) {
  if (!headerStart.empty()) {
    Write(headerStart);
    Write(file);
    Write(" <==\n");
  }
  bool counted = false;
  bool built = false;
  std::string block;
  if (HoldMemoryReserve()) {
    try {
      BindFile(file);
      counted = AppendCount(options, block);
      built = true;
    } catch (const std::bad_alloc&) {
      // Not built: the line below says so.
    }
  }
  if (built)
    Write(block);
  else
    WriteLine(OutOfMemoryLine);
  // A block a file, as it is ready: a reader of the pipe need not wait for
  // the rest, and one that has left stops the program here.
  FlushOutput();
  return counted;
}

}  // namespace

const char* const ProgramName = "komponens-count";
const int TroubleStatus = 1;

int ProgramMain(int argc, char** argv) {
  const TOptions options = ParseOptions(argc, argv);
  if (const auto status = AnswerCommandLine(options, Usage, Help)) return *status;

  // Headers as head writes them: only where blocks of several lines from
  // several files need telling apart.
  const bool headers = options.Files.size() > 1 && (options.Sizes || options.Members);
  bool allCounted = true;
  for (size_t i = 0; i < options.Files.size(); ++i) {
    const std::string_view headerStart = !headers ? "" : i > 0 ? "\n==> " : "==> ";
    allCounted = CountFile(options.Files[i], options, headerStart) && allCounted;
  }
  return allCounted ? 0 : 1;
}

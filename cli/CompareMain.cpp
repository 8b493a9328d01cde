// komponens-compare [-s] [--members] [--edges] [--] OLD NEW: compares the
// components of two edge-list files, each counted as komponens-count counts
// it, and writes what changed between them (the engine's TComparison, as
// text) with the lines of the files that did it. Exit status as cmp's: 0
// when the components are the same, 1 when they differ, 2 for trouble.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Compare.h"
#include "CompareText.h"
#include "Entry.h"
#include "Host.h"
#include "Options.h"
#include "OsFile.h"
#include "Output.h"

namespace {

constexpr std::string_view Usage = "Usage: komponens-compare [-s] [--members] [--edges] [--] OLD NEW\n";

// The example's counts take in vertices without edges: of 10000 vertices, OLD's two edges each
// join two components, leaving 9998, and NEW's third edge, 2 3, leaves 9997.
constexpr std::string_view Help =
    "Compares the connected components of the graphs in two edge-list files,\n"
    "OLD and NEW, each read as komponens-count reads it, and writes which\n"
    "components merged, split or regrouped, and which edges of which file, on\n"
    "which line, did it. Either file (not both) may be -, standard input; --\n"
    "ends the options, so that a file may begin with -.\n"
    "\n"
    "  -s, --quiet    write nothing; the exit status alone tells\n"
    "      --members  each component as its vertices, not its smallest vertex\n"
    "                 and size\n"
    "      --edges    also every edge that one file has and the other not,\n"
    "                 those inside unchanged components included\n"
    "      --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "\n"
    "Output: lines of fields separated by TABs, the first field saying what\n"
    "the line is.\n"
    "  old<TAB>OLD<TAB>what komponens-count writes for OLD\n"
    "  new<TAB>NEW<TAB>the same for NEW; if either is an error, nothing follows\n"
    "  summary<TAB>N old components<TAB>N new components<TAB>N merged<TAB>N split\n"
    "         <TAB>N regrouped<TAB>N unchanged<TAB>N added edges<TAB>N removed edges\n"
    "      unchanged counts the components of 2 vertices or more that are the\n"
    "      same in both; added and removed count distinct edges, self-loops\n"
    "      aside, in either order and however often a file repeats them\n"
    "  KIND<TAB>V<TAB>old COMPONENTS<TAB>new COMPONENTS\n"
    "      one line per change, in order of its smallest vertex V: KIND is\n"
    "      merged (several old components make one new one), split (one old\n"
    "      makes several new ones) or regrouped (several make several), and\n"
    "      with --edges unchanged, for a component whose edges differ; the\n"
    "      components, separated by \", \", are each \"L (size S)\", its\n"
    "      smallest vertex and its size, or with --members its vertices\n"
    "  <TAB>ROLE<TAB>A B<TAB>FILE line N\n"
    "      under its change, one line per edge A B (A < B): joining, an edge\n"
    "      of NEW between vertices in different old components; parting, one\n"
    "      of OLD between vertices in different new components; with --edges\n"
    "      also added (NEW's alone) and removed (OLD's alone). FILE is new or\n"
    "      old, N the line of that file whose pair first gave the edge (the\n"
    "      line of its second number). NEW's edges come first, then OLD's,\n"
    "      each in file order.\n"
    "\n"
    "Example: OLD holds \"1 2\" and \"3 4\", NEW \"1 2\", \"3 4\" and \"2 3\":\n"
    "  old<TAB>OLD<TAB>Komponensek száma: 9998\n"
    "  new<TAB>NEW<TAB>Komponensek száma: 9997\n"
    "  summary<TAB>9998 old components<TAB>9997 new components<TAB>1 merged<TAB>...\n"
    "  merged<TAB>1<TAB>old 1 (size 2), 3 (size 2)<TAB>new 1 (size 4)\n"
    "  <TAB>joining<TAB>2 3<TAB>new line 3\n"
    "\n"
    "Exit status: 0 when the components are the same (the edges may differ),\n"
    "1 when they differ, 2 when a file cannot be counted, the command line\n"
    "has a mistake or the output cannot be written.\n";

// The parse result shared through TCommandLine, plus this program's switches. A switch stays false
// unless its flag is given.
struct TOptions : TCommandLine {
  bool Quiet = false;
  bool Members = false;
  bool Edges = false;
};

TOptions ParseOptions(int argc, char** argv) {
  TOptions options;
  // The table holds addresses inside options, so options has to exist before the parse and stay in
  // place during it. Both spellings of quiet point at the same bool.
  const TFlag flags[] = {{"-s", &options.Quiet}, {"--quiet", &options.Quiet}, {"--members", &options.Members},
                         {"--edges", &options.Edges}};
  // Assigns just the base part. The switches set through the table's pointers lie outside it and
  // survive; assigning a whole TOptions here would put them back to false.
  static_cast<TCommandLine&>(options) = ParseCommandLine(argc, argv, flags);
  // An incomplete parse goes back as it is, so the file checks below cannot replace what it
  // already reports.
  if (!options.Complete()) return options;
  // Exactly two names pass: one gives "OLD and NEW are needed", three give "more than OLD and NEW
  // given". The test for two "-" comes last because it indexes both names.
  if (options.Files.size() != 2)
    options.Mistake = options.Files.size() < 2 ? "OLD and NEW are needed" : "more than OLD and NEW given";
  else if (options.Files[0] == "-" && options.Files[1] == "-")
    options.Mistake = "standard input can be only one of OLD and NEW";
  return options;
}

// Where a file's bytes come from: "-" is the standard input the program was
// given, read from where it stands.
TCompareSource Source(std::string_view file) {
  // Nothing is bound here: the binding happens when the returned function is called, so building
  // both sources ahead of the comparison does not make one overwrite the other.
  if (file == "-") return {[] { BindInputFile(FileStandardInput()); }, true};
  return {[file] {
            // Input bindings outlast the source that made them. With OLD as "-" and NEW as a path,
            // standard input would still be bound when NEW's turn comes, so it is cleared before
            // the path is set.
            BindInputFile(std::nullopt);
            // The capture is a view, copied to a string at each call, so the name's characters
            // must live as long as the path box may be read.
            BindPathBox([file] { return std::string(file); });
          },
          false};
}

}  // namespace

const char* const ProgramName = "komponens-compare";
// Kept apart from 1, which reports a difference between the components.
const int TroubleStatus = 2;

int ProgramMain(int argc, char** argv) {
  const TOptions options = ParseOptions(argc, argv);
  // Must come before the names are indexed: ParseOptions vouches for two files only when it
  // records no mistake.
  if (const auto status = AnswerCommandLine(options, Usage, Help)) return *status;

  const std::string_view oldName = options.Files[0], newName = options.Files[1];
  // Quiet overrides --edges, since the edge lists would not be written and the exit status does
  // not depend on them.
  const auto comparison = CompareFiles(Source(oldName), Source(newName), options.Edges && !options.Quiet);
  const TComparison& c = *comparison;
  if (!options.Quiet) {
    WriteComparison(c, oldName, newName, options.Members, Write);
    FlushOutput();
  }
  // Compared is tested first, so a file that could not be counted gives 2, whatever Differ would
  // say. Quiet runs reach the same test.
  return !c.Compared ? TroubleStatus : c.Differ() ? 1 : 0;
}

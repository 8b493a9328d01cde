// Both ways to a count, timed on generated edge lists. The window's, phase by
// phase:
//   ReadParse/<file>  the loader's reading loop alone, into Edges (no sort);
//   SortEdges/<file>  SortEdges on the loaded, still unsorted entries;
//   StdSort/<file>    std::sort by Source on the same entries, for scale;
//   Count/<file>      CountComponents on the sorted table.
// The command-line counter's:
//   Forest/<file>     LoadForest, the reading loop into the forest: the count;
//   Members/<file>    the sizes and members text of the loaded forest.
// hex-5M is random pairs in hexadecimal, which the reader's fast path for
// plain lines never takes.
// After the runs a summary table gives the medians, read speed, the ratio
// SortEdges / std::sort and each way's whole time.
//
// The files are generated once per run with fixed seeds into a temporary
// folder that is removed at exit, or into $KOMPONENS_BENCH_DATA, which is
// kept. They are read from the page cache, so ReadParse measures parsing, not
// the disk.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "ComponentText.h"
#include "Forest.h"
#include "Graph.h"
#include "Host.h"
#include "LoadForest.h"

namespace {

namespace fs = std::filesystem;

// ---- The generated files ----

constexpr int32_t kBigLines = 5'000'000;

// Writes "a b\n" lines through a large buffer.
class TLineWriter {
 public:
  explicit TLineWriter(const fs::path& path) : file_(std::fopen(path.c_str(), "wb")) {
    if (!file_) throw std::runtime_error("cannot write " + path.string());
  }
  ~TLineWriter() {
    Flush();
    std::fclose(file_);
  }
  void Line(int32_t a, int32_t b) {
    if (buffer_.size() > (1 << 20)) Flush();
    buffer_ += std::to_string(a);
    buffer_ += ' ';
    buffer_ += std::to_string(b);
    buffer_ += '\n';
  }

 private:
  void Flush() {
    std::fwrite(buffer_.data(), 1, buffer_.size(), file_);
    buffer_.clear();
  }
  std::FILE* file_;
  std::string buffer_;
};

int32_t RandomVertex(std::mt19937& rng) { return static_cast<int32_t>(1 + rng() % MaxVertex); }

void WriteRandom(const fs::path& path, int32_t lines, uint32_t seed) {
  std::mt19937 rng(seed);
  TLineWriter out(path);
  for (int32_t i = 0; i < lines; ++i) {
    const int32_t a = RandomVertex(rng);
    out.Line(a, RandomVertex(rng));
  }
}

// 1-2, 2-3, ..., 9999-10000, started again from the top until lines are written.
void WritePath(const fs::path& path, int32_t lines) {
  TLineWriter out(path);
  for (int32_t i = 0; i < lines; ++i) {
    const int32_t v = 1 + i % (MaxVertex - 1);
    out.Line(v, v + 1);
  }
}

// Every a with its next 499 vertices, as a file sorted by both columns.
void WriteDenseSorted(const fs::path& path) {
  TLineWriter out(path);
  for (int32_t a = 1; a <= MaxVertex; ++a)
    for (int32_t b = a + 1; b <= std::min(a + 499, MaxVertex); ++b) out.Line(a, b);
}

// Each vertex's edges together, vertices ascending: 500 lines "v w", w random.
// The shape of a file sorted by its first column.
void WriteBlocks(const fs::path& path, uint32_t seed) {
  std::mt19937 rng(seed);
  TLineWriter out(path);
  for (int32_t v = 1; v <= MaxVertex; ++v)
    for (int i = 0; i < kBigLines / MaxVertex; ++i) out.Line(v, RandomVertex(rng));
}

// A loop "v v" repeated for each vertex in turn: the mirrored entries then
// leave the table already ordered by Source, the first-entry pivot's worst
// case within the vertex range. At 5,000,000 lines one sort takes minutes.
void WriteSelfLoops(const fs::path& path, int32_t linesPerVertex) {
  TLineWriter out(path);
  for (int32_t v = 1; v <= MaxVertex; ++v)
    for (int32_t i = 0; i < linesPerVertex; ++i) out.Line(v, v);
}

// The same edge "v v+1" repeated copies times in a row, for each v in turn.
// Each run of equal entries leaves the table nearly ordered by Source, the
// other shape that the first-entry pivot handles slowly.
void WriteRepeatedEdges(const fs::path& path, int32_t copies) {
  TLineWriter out(path);
  for (int32_t v = 1; v < MaxVertex; ++v)
    for (int32_t i = 0; i < copies; ++i) out.Line(v, v + 1);
}

// Random pairs in hexadecimal, "$1f4 0x2A": no line is plain, so every one
// takes the reader's exact pass.
void WriteHex(const fs::path& path, int32_t lines, uint32_t seed) {
  std::mt19937 rng(seed);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) throw std::runtime_error("cannot write " + path.string());
  for (int32_t i = 0; i < lines; ++i) {
    const int32_t a = RandomVertex(rng);
    std::fprintf(file, "$%x 0x%X\n", static_cast<unsigned>(a), static_cast<unsigned>(RandomVertex(rng)));
  }
  std::fclose(file);
}

struct TBenchFile {
  const char* Name;
  void (*Write)(const fs::path&);
  bool Slow;  // the first-entry pivot takes long: one iteration per repetition
  bool Unsortable = false;  // SortEdges would take minutes: left out
};

const TBenchFile kFiles[] = {
    {"random-5k", [](const fs::path& p) { WriteRandom(p, 5'000, 1); }, false},
    {"random-500k", [](const fs::path& p) { WriteRandom(p, 500'000, 2); }, false},
    {"random-5M", [](const fs::path& p) { WriteRandom(p, kBigLines, 3); }, false},
    {"path", [](const fs::path& p) { WritePath(p, MaxVertex - 1); }, false},
    {"path-repeated", [](const fs::path& p) { WritePath(p, kBigLines); }, true},
    {"dense-sorted", WriteDenseSorted, true},
    {"blocks", [](const fs::path& p) { WriteBlocks(p, 4); }, true},
    {"self-loops-500k", [](const fs::path& p) { WriteSelfLoops(p, 50); }, true},
    {"repeated-edges-500k", [](const fs::path& p) { WriteRepeatedEdges(p, 50); }, true},
    {"hex-5M", [](const fs::path& p) { WriteHex(p, kBigLines, 5); }, false},
    {"self-loops-5M", [](const fs::path& p) { WriteSelfLoops(p, kBigLines / MaxVertex); }, true, true},
    {"repeated-edges-5M", [](const fs::path& p) { WriteRepeatedEdges(p, kBigLines / MaxVertex); }, true, true},
};

fs::path dataDir;
bool removeDataDir = false;

void PrepareDataDir() {
  if (const char* kept = std::getenv("KOMPONENS_BENCH_DATA"); kept && *kept) {
    dataDir = kept;
    fs::create_directories(dataDir);
    return;
  }
  std::string pattern = (fs::temp_directory_path() / "komponens-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
  dataDir = pattern;
  removeDataDir = true;
}

// The file's path, written on first use in this run.
fs::path FileOf(const TBenchFile& file) {
  static std::map<std::string, fs::path> written;
  auto it = written.find(file.Name);
  if (it != written.end()) return it->second;
  const fs::path path = dataDir / (std::string(file.Name) + ".txt");
  file.Write(path);
  return written[file.Name] = path;
}

// ---- The phases ----

// LoadEdges without its sort: the entry count it stores in Edges.
int32_t ReadParse(const fs::path& path) {
  BindPathBox([&path] { return path.string(); });
  int32_t count = 0;
  ReadEdges(count);
  return count;
}

// The loaded, unsorted entries of the last file asked for (index 0 unused),
// kept so that every sort starts from the same order.
const std::vector<TEdge>& UnsortedEntries(const TBenchFile& file) {
  static std::string name;
  static std::vector<TEdge> entries;
  if (name != file.Name) {
    const int32_t count = ReadParse(FileOf(file));
    entries.assign(Edges, Edges + count + 1);
    name = file.Name;
  }
  return entries;
}

bool BySource(const TEdge& x, const TEdge& y) { return x.Source < y.Source; }

void BM_ReadParse(benchmark::State& state, const TBenchFile* file) {
  const fs::path path = FileOf(*file);
  for (auto _ : state) benchmark::DoNotOptimize(ReadParse(path));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(path)));
}

// Timed by hand so that restoring the unsorted entries stays outside.
template <void (*Sort)(int32_t count)>
void BM_Sort(benchmark::State& state, const TBenchFile* file) {
  const std::vector<TEdge>& entries = UnsortedEntries(*file);
  const int32_t count = static_cast<int32_t>(entries.size()) - 1;
  for (auto _ : state) {
    std::copy(entries.begin(), entries.end(), Edges);
    const auto start = std::chrono::steady_clock::now();
    Sort(count);
    const auto stop = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
  }
  if (!std::is_sorted(Edges + 1, Edges + count + 1, BySource)) state.SkipWithError("not sorted");
}

void RunSortEdges(int32_t count) { SortEdges(Edges, 1, count); }
void RunStdSort(int32_t count) { std::sort(Edges + 1, Edges + count + 1, BySource); }

// The table is ordered with std::sort first: the count does not depend on the
// order of entries with equal Source, and the slow shapes would take minutes.
void BM_Count(benchmark::State& state, const TBenchFile* file) {
  const std::vector<TEdge>& entries = UnsortedEntries(*file);
  const int32_t count = static_cast<int32_t>(entries.size()) - 1;
  std::copy(entries.begin(), entries.end(), Edges);
  RunStdSort(count);
  std::string shown;
  BindShowMessage([&shown](const std::string& text) { shown = text; });
  for (auto _ : state) CountComponents(count);
  BindShowMessage(nullptr);
  state.SetLabel(shown);
}

// The command-line counter's whole count: the forest loaded from the file.
void BM_Forest(benchmark::State& state, const TBenchFile* file) {
  const fs::path path = FileOf(*file);
  BindPathBox([&path] { return path.string(); });
  int32_t components = 0;
  for (auto _ : state) {
    LoadForest(components);
    benchmark::DoNotOptimize(components);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(path)));
  state.SetLabel(CountMessage(components));
}

// What --sizes and --members add to it: both texts of the loaded forest.
void BM_Members(benchmark::State& state, const TBenchFile* file) {
  const fs::path path = FileOf(*file);
  BindPathBox([&path] { return path.string(); });
  int32_t components = 0;
  LoadForest(components);
  static TComponentLeaders leaders;
  std::string text;
  for (auto _ : state) {
    text.clear();
    ForestLeaders(leaders);
    AppendSizeLines(leaders, text);
    AppendMemberLines(leaders, text);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetLabel(std::to_string(text.size()) + " bytes");
}

// ---- The summary ----

// Prints as the console reporter does and keeps each benchmark's median (or
// its single run) for the table at the end.
class TSummaryReporter : public benchmark::ConsoleReporter {
 public:
  // Colour only on a terminal: the library's own colour flag does not reach a
  // reporter built here.
  TSummaryReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Color : OO_None) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (!run.error_occurred && (single || median))
        medianMs_[run.run_name.function_name] = run.GetAdjustedRealTime();  // all in ms
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::ostream& out = GetOutputStream();
    out << "\nMedians (ms; MB = 10^6 bytes)\n";
    char line[160];
    // window = read+parse + SortEdges + count; forest = the forest's load.
    const char* const format = "%-20s %10s %8s %10s %10s %7s %8s | %8s | %8s %8s\n";
    std::snprintf(line, sizeof line, format, "file", "read+parse", "MB/s", "SortEdges", "std::sort",
                  "ratio", "count", "window", "forest", "members");
    out << line;
    for (const TBenchFile& file : kFiles) {
      const double read = Median("ReadParse", file), sort = Median("SortEdges", file),
                   stdSort = Median("StdSort", file), count = Median("Count", file),
                   forest = Median("Forest", file), members = Median("Members", file);
      if (read < 0 && sort < 0 && stdSort < 0 && count < 0 && forest < 0 && members < 0) continue;
      const fs::path path = dataDir / (std::string(file.Name) + ".txt");
      const double mbps =
          read > 0 && fs::exists(path) ? fs::file_size(path) / 1e6 / (read / 1e3) : -1;
      const double window = read > 0 && sort > 0 && count > 0 ? read + sort + count : -1;
      std::snprintf(line, sizeof line, format, file.Name, Field(read).c_str(), Field(mbps).c_str(),
                    Field(sort).c_str(), Field(stdSort).c_str(),
                    sort > 0 && stdSort > 0 ? (Field(sort / stdSort) + "x").c_str() : "-",
                    Field(count).c_str(), Field(window).c_str(), Field(forest).c_str(),
                    Field(members).c_str());
      out << line;
    }
  }

 private:
  double Median(const std::string& phase, const TBenchFile& file) const {
    auto it = medianMs_.find(phase + "/" + file.Name);
    return it == medianMs_.end() ? -1 : it->second;
  }
  static std::string Field(double value) {
    if (value < 0) return "-";
    char text[32];
    // Three significant digits, never an exponent.
    const int decimals = value >= 100 ? 0 : value >= 10 ? 1 : value >= 1 ? 2 : 3;
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
  }

  std::map<std::string, double> medianMs_;
};

void RegisterAll() {
  for (const TBenchFile& file : kFiles) {
    const std::string name = file.Name;
    // The slow sorts run once per repetition; everything else as often as
    // the library needs for a stable figure.
    auto shape = [&file](benchmark::internal::Benchmark* b) {
      b->Unit(benchmark::kMillisecond)->Repetitions(file.Slow ? 3 : 5)->ReportAggregatesOnly();
      return b;
    };
    shape(benchmark::RegisterBenchmark(("ReadParse/" + name).c_str(), BM_ReadParse, &file))
        ->UseRealTime();
    if (!file.Unsortable) {
      auto* sortEdges = shape(
          benchmark::RegisterBenchmark(("SortEdges/" + name).c_str(), BM_Sort<RunSortEdges>, &file));
      sortEdges->UseManualTime();
      if (file.Slow) sortEdges->Iterations(1);
    }
    shape(benchmark::RegisterBenchmark(("StdSort/" + name).c_str(), BM_Sort<RunStdSort>, &file))
        ->UseManualTime();
    shape(benchmark::RegisterBenchmark(("Count/" + name).c_str(), BM_Count, &file))->UseRealTime();
    // The forest has no slow shape: as many iterations as any file needs.
    benchmark::RegisterBenchmark(("Forest/" + name).c_str(), BM_Forest, &file)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly()
        ->UseRealTime();
    benchmark::RegisterBenchmark(("Members/" + name).c_str(), BM_Members, &file)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly()
        ->UseRealTime();
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  PrepareDataDir();
  RegisterAll();
  TSummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (removeDataDir) fs::remove_all(dataDir);
  return 0;
}

// Hands arbitrary bytes to the loader as an edge-list file, counts whatever
// loads, and aborts on a result that no file may produce. It checks what
// every load and count must leave, that the forest's count agrees (its joins
// on the reading thread or handed to a second one), that blanks in front of
// the bytes change nothing, and that the reading loop with its fast path for
// plain lines reads exactly what it reads without it, not a second copy of
// the reading rules.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ComponentText.h"
#include "Graph.h"
#include "Host.h"
#include "InOutError.h"
#include "LoadForest.h"
#include "ReadPairs.h"
#include "TextFile.h"

namespace {

// Odd, so no load can leave it: a failed load that touched the count shows.
constexpr int32_t kUntouched = -1;

constexpr uint8_t kCtrlZ = 26;

int scratch = -1;         // this process's file, rewritten for each input
std::string scratchPath;  // what the path box holds
std::vector<std::string> messages;

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "LoaderFuzz: %s\n", why.c_str());
  std::abort();
}

void Require(bool holds, const char* why) {
  if (!holds) Fail(why);
}

bool IsVertex(int32_t v) { return v >= 1 && v <= MaxVertex; }

bool IsDecimal(const std::string& s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

bool IsLoadError(const std::string& message) {
  static const char* const kFixed[] = {
      "File not found",        "Invalid filename",           "File access denied", "Too many open files",
      "Invalid numeric input", "Vertex number out of range", "Too many edges"};
  for (const char* fixed : kFixed)
    if (message == fixed) return true;
  const std::string io = "I/O error ";
  return message.rfind(io, 0) == 0 && IsDecimal(message.substr(io.size()));
}

// Replaces the scratch file's content with the given bytes.
void WriteScratch(const uint8_t* data, size_t size) {
  Require(ftruncate(scratch, 0) == 0, "cannot empty the scratch file");
  for (size_t done = 0; done < size;) {
    const ssize_t n = pwrite(scratch, data + done, size - done, static_cast<off_t>(done));
    Require(n > 0, "cannot write the scratch file");
    done += static_cast<size_t>(n);
  }
}

// Every entry in range or the blank pair (0, 0), ordered by Source, and each
// one matched by its reverse.
void CheckLoaded() {
  Require(EdgeCount >= 0 && EdgeCount <= MaxEdges && EdgeCount % 2 == 0, "EdgeCount odd or outside the table");
  std::vector<std::pair<int32_t, int32_t>> entries, reversed;
  for (int32_t i = 1; i <= EdgeCount; ++i) {
    const TEdge e = Edges[i];
    Require((e.Source == 0 && e.Target == 0) || (IsVertex(e.Source) && IsVertex(e.Target)),
            "entry outside the vertices");
    Require(i == 1 || Edges[i - 1].Source <= e.Source, "entries not ordered by Source");
    entries.emplace_back(e.Source, e.Target);
    reversed.emplace_back(e.Target, e.Source);
  }
  std::sort(entries.begin(), entries.end());
  std::sort(reversed.begin(), reversed.end());
  Require(entries == reversed, "an entry without its reverse");
}

// Components of 1..MaxVertex over the loaded entries, by union-find.
int32_t UnionFindCount() {
  static int32_t parent[MaxVertex + 1];
  std::iota(std::begin(parent), std::end(parent), 0);
  auto root = [](int32_t v) {
    while (parent[v] != v) v = parent[v] = parent[parent[v]];
    return v;
  };
  int32_t components = MaxVertex;
  for (int32_t i = 1; i <= EdgeCount; ++i) {
    if (Edges[i].Source == 0) continue;  // the blank pair joins nothing
    const int32_t a = root(Edges[i].Source), b = root(Edges[i].Target);
    if (a != b) {
      parent[a] = b;
      --components;
    }
  }
  return components;
}

// One message "Komponensek száma: N" with N in 1..MaxVertex, every vertex
// expanded, and N what union-find finds.
void CheckCounted() {
  Require(messages.size() == 1, "not exactly one message");
  const std::string prefix = "Komponensek száma: ";
  const std::string& text = messages.front();
  Require(text.rfind(prefix, 0) == 0, "message without the prefix");
  const std::string digits = text.substr(prefix.size());
  Require(IsDecimal(digits) && digits.size() <= 5 && digits.front() != '0', "count not plain decimal");
  const int32_t count = std::stoi(digits);
  Require(count >= 1 && count <= MaxVertex, "count outside 1..MaxVertex");
  for (int32_t v = 1; v <= MaxVertex; ++v)
    Require(Visited[v] == 1 && VertexState[v] == 2, "a vertex left unvisited");
  Require(count == UnionFindCount(), "count differs from union-find");
}

// Loads the scratch file and checks what the load left: "" when it loaded,
// otherwise the error's message.
std::string Load() {
  EdgeCount = kUntouched;
  try {
    LoadEdges(EdgeCount);
  } catch (const EInOutError& e) {
    const std::string message = e.what();
    if (!IsLoadError(message)) Fail("unknown load error: " + message);
    Require(message != "Invalid numeric input" || e.ErrorCode == ErrInvalidInput, "bad number without code 106");
    Require(EdgeCount == kUntouched, "a failed load changed EdgeCount");
    return message;
  }
  CheckLoaded();
  return "";
}

// The command-line counter's way over the same file: the same error as the
// window's load, or the message its count showed.
// Each way: its joins on the reading thread, on a second one handed a few
// pairs at a time, and the file read in two parts at once.
void CheckForest(const std::string& outcome) {
  const char* const ways[] = {"", " (joins on a second thread)", " (read in two parts)"};
  for (int way = 0; way < 3; ++way) {
    std::optional<TJoinThreadAlways> joinThread;
    std::optional<TSplitAlways> split;
    if (way == 1) joinThread.emplace();
    if (way == 2) split.emplace();
    int32_t components = kUntouched;
    std::string forestOutcome;
    try {
      LoadForest(components);
    } catch (const EInOutError& e) {
      forestOutcome = e.what();
      Require(components == kUntouched, "a failed forest load changed its count");
    }
    if (forestOutcome != outcome)
      Fail("the forest's load \"" + forestOutcome + "\" differs from the window's \"" + outcome + "\"" + ways[way]);
    if (outcome.empty()) Require(CountMessage(components) == messages.front(), "the forest's count differs");
  }
}

// What the reading loop makes of the scratch file handed over open from its
// first byte, as komponens-count hands over standard input.
struct TReading {
  std::vector<std::pair<int32_t, int32_t>> Pairs;  // handed, error or not
  std::string Error;
  int ErrorCode = 0;
  off_t Consumed = 0;  // where the file was left
  bool operator==(const TReading&) const = default;
};

TReading ReadOpen(bool fastPath) {
  TReading r;
  Require(lseek(scratch, 0, SEEK_SET) == 0, "cannot rewind the scratch file");
  std::optional<TTextFile::TExactPassOnly> exactPassOnly;
  if (!fastPath) exactPassOnly.emplace();
  BindInputFile(scratch);
  try {
    ReadPairs([&r](int32_t a, int32_t b) { r.Pairs.emplace_back(a, b); });
  } catch (const EInOutError& e) {
    r.Error = e.what();
    r.ErrorCode = e.ErrorCode;
  }
  BindInputFile(std::nullopt);
  r.Consumed = lseek(scratch, 0, SEEK_CUR);
  return r;
}

// The forest's load of the scratch file handed over open, its joins on a
// second thread: the error, and where the file was left.
std::pair<std::string, off_t> ForestOpen() {
  Require(lseek(scratch, 0, SEEK_SET) == 0, "cannot rewind the scratch file");
  const TJoinThreadAlways always;
  BindInputFile(scratch);
  std::string error;
  try {
    int32_t components;
    LoadForest(components);
  } catch (const EInOutError& e) {
    error = e.what();
  }
  BindInputFile(std::nullopt);
  return {error, lseek(scratch, 0, SEEK_CUR)};
}

// The fast path on and off: the same pairs, the same error, the file left at
// the same byte; and the forest with its second thread stops where they do.
void CheckBothWays() {
  const TReading fast = ReadOpen(true), exact = ReadOpen(false);
  if (ForestOpen() != std::pair(fast.Error, fast.Consumed))
    Fail("the forest's load with a second thread stopped elsewhere than the reading loop");
  if (fast == exact) return;
  Fail("the fast path read " + std::to_string(fast.Pairs.size()) + " pairs, \"" + fast.Error + "\", up to byte " +
       std::to_string(fast.Consumed) + "; the exact pass " + std::to_string(exact.Pairs.size()) + " pairs, \"" +
       exact.Error + "\", up to byte " + std::to_string(exact.Consumed));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Unlinked at once and reached through /proc, so a run that dies leaves no
  // file behind.
  std::string pattern = (std::filesystem::temp_directory_path() / "komponens-fuzz-XXXXXX").string();
  scratch = mkstemp(pattern.data());
  Require(scratch >= 0, "cannot create the scratch file");
  unlink(pattern.c_str());
  scratchPath = "/proc/self/fd/" + std::to_string(scratch);

  BindPathBox([] { return scratchPath; });
  BindShowMessage([](const std::string& text) { messages.push_back(text); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WriteScratch(data, size);
  const std::string outcome = Load();
  std::vector<TEdge> loaded;
  if (outcome.empty()) {
    loaded.assign(Edges + 1, Edges + 1 + EdgeCount);
    messages.clear();
    CountComponents(EdgeCount);
    CheckCounted();
  }
  CheckForest(outcome);
  CheckBothWays();

  // Blanks in front of a file change nothing it holds, unless it is empty or
  // starts with Ctrl-Z (no pass at all, where behind blanks there is one).
  // Enough of them move the middle of the input onto the reader's block
  // boundary, which a short input never reaches otherwise.
  if (size == 0 || data[0] == kCtrlZ) return 0;
  static std::vector<uint8_t> padded;
  padded.assign(TTextFile::kBufferSize - size / 2, ' ');
  padded.insert(padded.end(), data, data + size);
  WriteScratch(padded.data(), padded.size());
  const std::string paddedOutcome = Load();
  CheckBothWays();
  if (paddedOutcome != outcome) Fail("blanks in front changed the load: \"" + outcome + "\" became \"" + paddedOutcome + "\"");
  if (outcome.empty())
    Require(EdgeCount == static_cast<int32_t>(loaded.size()) &&
                std::equal(loaded.begin(), loaded.end(), Edges + 1,
                           [](TEdge x, TEdge y) { return x.Source == y.Source && x.Target == y.Target; }),
            "blanks in front changed the entries");
  return 0;
}

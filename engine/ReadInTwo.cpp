// A file read in two parts at once, the second on a thread of its own.
#include <atomic>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <thread>

#include "LoadForest.h"
#include "LoadForestThreads.h"

namespace {

// The pairs read joined here, in the forest, as they come.
struct TJoinHere {
  TPair Pairs[4096];
  int32_t Joined = 0;
  std::span<TPair> Room() { return Pairs; }
  void Filled(int n) { Joined += JoinPairs(Pairs, n); }
};

// The second part of a file read in two: its pairs from the part's handle to
// the end of the data, joined in a forest of its own on a thread of its own.
// Once Wait() returns, what it read: the pairs, the last that is not the
// blank pair (numbered from 1), and the error that ended them, if any.
class TSecondPart {
 public:
  explicit TSecondPart(TFileHandle part) : part_(part) {}
  TSecondPart(const TSecondPart&) = delete;
  TSecondPart& operator=(const TSecondPart&) = delete;
  ~TSecondPart() {
    stop_.store(true, std::memory_order_relaxed);
    Wait();
    FileClose(part_);
  }

  bool Start() {
    try {
      thread_ = std::thread([this] { Read(); });
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }
  void Wait() {
    if (thread_.joinable()) thread_.join();
  }

  // ReadOpenPairsInto's sink; a stop asked for ends the reading here.
  std::span<TPair> Room() {
    if (stop_.load(std::memory_order_relaxed)) throw TStopped{};
    return pairs_;
  }
  void Filled(int n) {
    for (int i = 0; i < n; ++i)
      if (pairs_[i].A != 0) LastEdge = Pairs + i + 1;
    Joined += JoinPairs(Parent, Size, pairs_, n);
    Pairs += n;
  }

  int32_t Pairs = 0;
  int32_t LastEdge = 0;
  int32_t Joined = 0;
  std::optional<EInOutError> Error;
  bool Failed = false;  // it read nothing to go by: the first part reads on alone
  TVertexTable Parent, Size;

 private:
  struct TStopped {};

  void Read() {
    try {
      ClearForestIn(Parent, Size);
      TTextFile file;
      file.AssignOpen(part_);
      file.Reset();
      file.CheckIO();
      ReadOpenPairsInto(file, *this);
    } catch (const EInOutError& error) {
      Error = error;
    } catch (...) {
      Failed = true;  // stopped, or out of memory
    }
  }

  TFileHandle part_;
  TPair pairs_[4096];
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Where the second part of a file of size bytes starts: just after the first
// LF from its middle on, read through part, which is left there. -1 where
// there is none near.
int64_t SecondPartStart(TFileHandle part, int64_t size) {
  unsigned char bytes[4096];
  for (int64_t at = size / 2; at < size / 2 + (64 << 10);) {
    int code;
    const ptrdiff_t n = FileRead(part, bytes, sizeof bytes, code);
    if (n <= 0) return -1;
    for (ptrdiff_t i = 0; i < n; ++i) {
      if (bytes[i] == '\n') {
        FileUnread(part, static_cast<size_t>(n - i - 1));
        return at + i + 1 < size ? at + i + 1 : -1;
      }
    }
    at += n;
  }
  return -1;
}

}  // namespace

bool ReadInTwo(TTextFile& file, int32_t& joined) {
  if (InputFile()) return false;  // standard input is left where one reading leaves it
  const int64_t size = FileRegularSize(file.Handle());
  if (size < (TSplitAlways::On() ? 2 : kSplitAfter)) return false;
  const TFileHandle part = FileOpenPart(file.Handle(), size / 2);
  if (part == kNoFile) return false;
  std::unique_ptr<TSecondPart> second;
  try {
    second = std::make_unique<TSecondPart>(part);
  } catch (const std::bad_alloc&) {
    FileClose(part);
    return false;  // too little memory for a second part: one reading may still fit
  }
  const int64_t start = SecondPartStart(part, size);
  if (start < 0 || !second->Start()) return false;

  file.StopAt(start);
  const auto here = std::make_unique<TJoinHere>();
  const int32_t pairs = ReadOpenPairsInto(file, *here);
  joined = here->Joined;
  if (!file.StoppedAtWall()) return true;  // read to the end alone

  second->Wait();
  // The pairs the second part may add before the limit. Its own limit met,
  // the two cannot be told apart: the first part reads on.
  const int32_t room = MaxPairs - pairs;
  if (!second->Failed && second->Pairs < MaxPairs) {
    // Past the limit only blank pairs are dropped: another is refused before
    // the second part's error, which follows all its pairs.
    if (second->LastEdge > room) throw TooManyEdges();
    if (second->Error) throw *second->Error;
    // Each vertex joined to its parent there gives this forest the second's trees.
    for (int32_t v = 1; v <= MaxVertex; ++v)
      if (second->Parent[v] != v && JoinVertices(v, second->Parent[v])) ++joined;
    return true;
  }
  file.ReadOn();
  ReadOpenPairsInto(file, *here, pairs);
  joined = here->Joined;
  return true;
}

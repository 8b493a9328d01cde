#include "LoadForest.h"

#ifndef __EMSCRIPTEN__
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <span>
#include <thread>
#endif

#ifdef __EMSCRIPTEN__

void LoadForest(int32_t& components) {
  LoadForestSeeing(components, [](int32_t, int32_t) {});
}

#else

namespace {

// Joins the n pairs in the forest of parent and size, the blank pair (0, 0)
// joining nothing; how many joins put two trees together.
int32_t JoinPairs(TVertexTable& parent, TVertexTable& size, const TPair* pairs, int n) {
  int32_t joined = 0;
  for (int i = 0; i < n; ++i)
    if (pairs[i].A != 0 && JoinIn(parent, size, pairs[i].A, pairs[i].B)) ++joined;
  return joined;
}

int32_t JoinPairs(const TPair* pairs, int n) { return JoinPairs(ForestParent, ForestSize, pairs, n); }

// The joins of the pairs read, the reading loop's sink: on the reading thread
// until kJoinThreadAfter pairs, then on a second one. The pairs go over in a
// ring of batches: the reader fills one while the joiner works through the
// ones before it, in order; a batch marked kEnd ends the joiner.
class TJoiner {
 public:
  // Always, the batches are a few pairs, so that small files go round the
  // ring.
  TJoiner()
      : threshold_(TJoinThreadAlways::On() ? 0 : kJoinThreadAfter),
        batchPairs_(TJoinThreadAlways::On() ? 3 : kBatchPairs) {}
  TJoiner(const TJoiner&) = delete;
  TJoiner& operator=(const TJoiner&) = delete;
  // A failed read leaves through here: what was read is still joined.
  ~TJoiner() { Finish(); }

  std::span<TPair> Room() { return std::span<TPair>(batches_[slot_], batchPairs_).subspan(used_); }

  void Filled(int n) {
    if (!joiner_.joinable()) {
      joined_ += JoinPairs(batches_[slot_], n);
      read_ += n;
      if (read_ >= threshold_) Start();
      return;
    }
    used_ += n;
    if (used_ == batchPairs_) Hand(used_);
  }

  // Waits for every pair read to be joined; how many joins put two trees
  // together.
  int32_t Finish() {
    if (joiner_.joinable()) {
      if (used_ > 0) Hand(used_);
      Hand(kEnd);
      joiner_.join();
    }
    return joined_;
  }

 private:
  static constexpr int kBatchPairs = 4096, kBatches = 4, kEnd = -1;

  void Start() {
    try {
      joiner_ = std::thread([this] { JoinHanded(); });
    } catch (const std::exception&) {
      threshold_ = INT32_MAX;  // no thread: join here to the end
    }
  }

  // The reader's side: hands the batch filled (or kEnd) over and moves to the
  // next, once the joiner is done with it.
  void Hand(int size) {
    sizes_[slot_] = size;
    uint32_t handed;
    {
      const std::lock_guard lock(mutex_);
      handed = ++handed_;
    }
    handedChanged_.notify_one();
    if (size == kEnd) return;
    slot_ = (slot_ + 1) % kBatches;
    used_ = 0;
    std::unique_lock lock(mutex_);
    doneChanged_.wait(lock, [&] { return handed - done_ < kBatches; });
  }

  // The joiner's side.
  void JoinHanded() {
    int32_t joined = 0;
    for (uint32_t next = 0;; ++next) {
      {
        std::unique_lock lock(mutex_);
        handedChanged_.wait(lock, [&] { return handed_ != next; });
      }
      const int size = sizes_[next % kBatches];
      if (size == kEnd) break;
      joined += JoinPairs(batches_[next % kBatches], size);
      {
        const std::lock_guard lock(mutex_);
        done_ = next + 1;
      }
      doneChanged_.notify_one();
    }
    joined_ += joined;  // read by the reader after the thread ends
  }

  int32_t threshold_;
  int batchPairs_;      // pairs a batch holds
  int32_t read_ = 0;    // pairs joined on the reading thread
  int32_t joined_ = 0;  // joins that put two trees together
  int slot_ = 0;        // the batch being filled
  int used_ = 0;        // pairs in it
  TPair batches_[kBatches][kBatchPairs];
  int sizes_[kBatches] = {};
  // A mutex and condition variables, not atomic waits: in the Windows build
  // (MinGW's GCC 12 library, run under Wine) atomic waits hung the hand-over
  // now and then.
  std::mutex mutex_;
  std::condition_variable handedChanged_, doneChanged_;
  uint32_t handed_ = 0;  // batches handed over, under mutex_
  uint32_t done_ = 0;    // batches joined, under mutex_
  std::thread joiner_;
};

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

// Reads the open file in two parts at once, as LoadForest describes, into
// the forest; false, with nothing read, where the file is not one to split.
// joined: how many joins put two trees together.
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

}  // namespace

void LoadForest(int32_t& components) {
  ClearForest();
  TTextFile file;
  OpenInput(file);
  int32_t joined;
  if (!ReadInTwo(file, joined)) {
    // 128 KB of batches: not on the stack of a thread that may have little.
    const auto joiner = std::make_unique<TJoiner>();
    ReadOpenPairsInto(file, *joiner);
    joined = joiner->Finish();
  }
  file.Close();
  components = MaxVertex - joined;
}

#endif

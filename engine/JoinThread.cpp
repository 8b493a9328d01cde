// The joins of a file's pairs on a second thread, behind the reading.
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <span>
#include <thread>

#include "LoadForest.h"
#include "LoadForestThreads.h"

namespace {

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
  // A mutex and condition variables, not atomic waits: the Windows build's
  // atomic waits (MinGW's GCC 12 library, under Wine) can hang the hand-over.
  std::mutex mutex_;
  std::condition_variable handedChanged_, doneChanged_;
  uint32_t handed_ = 0;  // batches handed over, under mutex_
  uint32_t done_ = 0;    // batches joined, under mutex_
  std::thread joiner_;
};

}  // namespace

int32_t ReadJoiningBehind(TTextFile& file) {
  // 128 KB of batches: not on the stack of a thread that may have little.
  const auto joiner = std::make_unique<TJoiner>();
  ReadOpenPairsInto(file, *joiner);
  return joiner->Finish();
}

#include "LoadForest.h"

#ifndef __EMSCRIPTEN__
#include <atomic>
#include <exception>
#include <memory>
#include <span>
#include <thread>
#endif

#ifdef __EMSCRIPTEN__

void LoadForest(int32_t& components) {
  LoadForestSeeing(components, [](int32_t, int32_t) {});
}

#else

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
      : threshold_(TJoinThreadAlways::Always() ? 0 : kJoinThreadAfter),
        batchPairs_(TJoinThreadAlways::Always() ? 3 : kBatchPairs) {}
  TJoiner(const TJoiner&) = delete;
  TJoiner& operator=(const TJoiner&) = delete;
  // A failed read leaves through here: what was read is still joined.
  ~TJoiner() { Finish(); }

  std::span<TPair> Room() { return std::span<TPair>(batches_[slot_], batchPairs_).subspan(used_); }

  void Filled(int n) {
    if (!joiner_.joinable()) {
      joined_ += Join(batches_[slot_], n);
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

  static int32_t Join(const TPair* pairs, int n) {
    int32_t joined = 0;
    for (int i = 0; i < n; ++i)
      if (pairs[i].A != 0 && JoinVertices(pairs[i].A, pairs[i].B)) ++joined;
    return joined;
  }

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
    const uint32_t handed = handed_.fetch_add(1, std::memory_order_release) + 1;
    handed_.notify_one();
    if (size == kEnd) return;
    slot_ = (slot_ + 1) % kBatches;
    used_ = 0;
    for (uint32_t done; handed - (done = done_.load(std::memory_order_acquire)) == kBatches;)
      done_.wait(done, std::memory_order_acquire);
  }

  // The joiner's side.
  void JoinHanded() {
    int32_t joined = 0;
    for (uint32_t next = 0;; ++next) {
      uint32_t handed;
      while ((handed = handed_.load(std::memory_order_acquire)) == next)
        handed_.wait(handed, std::memory_order_acquire);
      const int size = sizes_[next % kBatches];
      if (size == kEnd) break;
      joined += Join(batches_[next % kBatches], size);
      done_.store(next + 1, std::memory_order_release);
      done_.notify_one();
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
  std::atomic<uint32_t> handed_{0};  // batches handed over
  std::atomic<uint32_t> done_{0};    // batches joined
  std::thread joiner_;
};

}  // namespace

void LoadForest(int32_t& components) {
  ClearForest();
  // 128 KB of batches: not on the stack of a thread that may have little.
  const auto joiner = std::make_unique<TJoiner>();
  ReadPairsInto(*joiner);
  components = MaxVertex - joiner->Finish();
}

#endif

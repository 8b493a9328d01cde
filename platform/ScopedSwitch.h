// A switch that the checks turn on for a while: On() is true while a
// TScopedSwitch of the same TWay lives (they nest). Each TWay is a switch of
// its own, e.g. the reader's exact pass alone, or the counter's second thread
// from the first pair.
#pragma once

template <class TWay>
class TScopedSwitch {
 public:
  TScopedSwitch() : was_(on_) { on_ = true; }
  ~TScopedSwitch() { on_ = was_; }
  TScopedSwitch(const TScopedSwitch&) = delete;
  TScopedSwitch& operator=(const TScopedSwitch&) = delete;
  static bool On() { return on_; }

 private:
  static inline bool on_ = false;
  bool was_;
};

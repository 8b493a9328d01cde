// Sequential reader of a text file of numbers, read once from start to end.
//
// End of data is the physical end of the file or the first Ctrl-Z (26); bytes
// after that Ctrl-Z are never interpreted. Blanks are the bytes 0..32 except 26.
//
// Errors are not raised by the operations themselves: each one records its
// failure as the pending error (a later one replaces an earlier one) and goes
// on, and CheckIO() raises it. That lets a caller finish a whole line before
// it reports what went wrong on it. ReadPairs, which reads whole lines, is
// the one operation that raises.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "InOutError.h"
#include "OsFile.h"
#include "PlainLine.h"
#include "ScopedSwitch.h"

class TTextFile {
 public:
  static constexpr size_t kBufferSize = 1 << 18;  // bytes per read
  // Bytes after the sentinel that the fast path may load (and ignore).
  static constexpr size_t kPadding = plain_line::kLoadsPast;

  // While one lives, readers made meanwhile read every line by the exact
  // pass alone, never trying the fast path: the checks that hold the fast
  // path to the exact pass read each file both ways.
  using TExactPassOnly = TScopedSwitch<struct TExactPassWay>;

  TTextFile();
  TTextFile(const TTextFile&) = delete;
  TTextFile& operator=(const TTextFile&) = delete;
  ~TTextFile();  // closes the file if it is still open

  // Names the file that Reset() will open. The path is used as it stands.
  void Assign(const std::string& path);

  // Makes Reset() read a file that is already open (standard input), from
  // where it stands, instead of a named one. The reader never closes it:
  // Close() leaves it open, and one that can seek just past the last byte
  // used, so that whoever reads it next goes on from there.
  void AssignOpen(TFileHandle file);

  // Opens the file for reading. The file must exist; a directory or an empty
  // path is refused, and so is an open file that is a directory or closed.
  // On failure the pending error says why and nothing is open.
  void Reset();

  // True when the next byte is the end of data. Skips nothing.
  bool Eof();

  // Skips blanks (line ends included), then reads one number of up to 32
  // non-blank bytes, leaving the cursor on the blank after it; a longer run is
  // cut and its rest is the next number. Reaching the end of data before any
  // number gives 0 without error. A run that is no valid number gives 0 and
  // the pending error ErrInvalidInput.
  int32_t ReadInt();

  // Discards bytes through the next LF (so CR LF too), or up to the end of
  // data. A CR alone ends nothing.
  void ReadLn();

  // Reads the next pairs: for each, ReadInt, ReadInt, ReadLn, then raises
  // what they recorded, so a bad number is reported with the rest of its
  // line consumed. As many plain lines as are wholly read in take the fast
  // path (PlainLine.h) in a row, up to room of them, into out; it gives the
  // same numbers and leaves the cursor at the same byte, and stops after a
  // pair with a number outside 1..largest (so that a caller who refuses it
  // finds the cursor just past its line). Where the fast path takes none, one
  // pair is read exactly. After a line the fast path left, it is not tried
  // for a while, so that a file of lines it never takes (hexadecimal, say)
  // costs no more than the exact pass: the wait doubles with each miss in a
  // row, up to 63 lines, and a line taken ends it. Returns how many pairs it
  // stored; 0 at the end of data, once a read failure met there is raised.
  // Inline, so that a reading loop runs the fast path without a call. With
  // CountLines (after CountLines()), PairLine() then gives the last pair's
  // line; the pairs the fast path took stand on one line each, in a row.
  template <bool CountLines = false>
  int ReadPairs(plain_line::TPair* out, int room, int32_t largest);
  // From here on the reader knows the line of the file the cursor is on
  // (counted by LF, from 1, from where it now stands). The bytes are counted
  // only when a pair's line is asked for, and those a refill drops before
  // it, so a reader not asked counts nothing.
  void CountLines() {
    countLines_ = true;
    lineMark_ = pos_;
    line_ = 1;
    lineStart_ = OffsetOf(pos_);
  }
  // While lines are counted, the line of the last pair's second number (a
  // pair split over two lines belongs to its second).
  int64_t PairLine() const { return pairLine_; }
  // While lines are counted, where the line of the i-th pair the last
  // ReadPairs stored begins: its first byte's offset from where the reader
  // began. Asked before the next ReadPairs; the pairs the fast path took are
  // found then, in its buffer, so a reader not asked looks for nothing.
  int64_t PairLineStart(int i) {
    if (batchFrom_ == nullptr) return pairLineStart_;
    if (i < batchIndex_) {
      batchAt_ = batchFrom_;
      batchIndex_ = 0;
    }
    for (; batchIndex_ < i; ++batchIndex_) batchAt_ = std::find(batchAt_, end_, static_cast<unsigned char>('\n')) + 1;
    return OffsetOf(batchAt_);
  }

  // Closes the file (or lets a file it was given go); harmless when it is
  // not open.
  void Close();

  // For a second thread that reads the file from offset on (bytes from where
  // this reader began): a pair that ends just there ends the data, as the
  // file's end would, and StoppedAtWall() says so; a pair that goes on past
  // it is read whole, and so is the rest of the file. ReadOn() then goes on
  // past it after all. The open file, for the second thread's own handle.
  void StopAt(int64_t offset) { wall_ = offset; }
  bool StoppedAtWall() const { return stoppedAtWall_; }
  void ReadOn() {
    wall_ = -1;
    stoppedAtWall_ = false;
  }
  TFileHandle Handle() const { return file_; }

  // Raises the pending error, if any, and clears it.
  void CheckIO() {
    if (pendingCode_ != 0) RaisePending();
  }

 private:
  static constexpr int kEnd = -1;  // Peek()'s value at the end of data

  bool ReadPairExactly(int32_t& a, int32_t& b);
  // The line that p is on, the LFs before it counted, and where it begins.
  int64_t CountLinesTo(const unsigned char* p) {
    const auto lfs = std::count(lineMark_, p, static_cast<unsigned char>('\n'));
    if (lfs > 0) {
      line_ += lfs;
      FindLineStart(p);
    }
    lineMark_ = p;
    return line_;
  }
  // Sets lineStart_ after the last LF before p, one after lineMark_.
  void FindLineStart(const unsigned char* p);
  // The exact pass's pair's line and where it begins. Out of line, so that
  // a reader that counts no lines (komponens-count's) runs the exact pass's
  // code with one test of countLines_ and nothing else of counting.
  [[gnu::noinline]] void CountPairLine();
  // The offset of p, a byte of the buffer, from where the reader began.
  int64_t OffsetOf(const unsigned char* p) const { return read_ - (end_ - p); }
  int Peek();
  bool Fill();
  bool Refilled();
  void Fail(int code, const std::string& message);
  [[noreturn]] void RaisePending();

  std::string path_;
  bool given_ = false;          // reads givenFile_, not the file path_ names
  TFileHandle givenFile_ = kNoFile;
  TFileHandle file_ = kNoFile;  // open while not kNoFile
  // The bytes read are always followed by a Ctrl-Z (and kPadding more), so the scanning loops
  // test for one byte value instead of the buffer's end: at a Ctrl-Z, pos_ ==
  // end_ means "refill", anything else is the real end of data.
  std::unique_ptr<unsigned char[]> buffer_;
  const unsigned char* pos_;  // next unread byte
  const unsigned char* end_;  // the sentinel after the bytes read
  bool exhausted_ = false;              // physical end met, or a read failed
  int64_t read_ = 0;                    // bytes read from the file
  int64_t wall_ = -1;                   // StopAt's offset, while it holds
  bool atPairStart_ = false;            // between two pairs, where a wall stops
  bool stoppedAtWall_ = false;
  bool countLines_ = false;
  int64_t pairLine_ = 0;
  const unsigned char* lineMark_ = nullptr;  // the first byte not yet counted for lines
  int64_t line_ = 1;                         // the line lineMark_ is on

  int pendingCode_ = 0;
  std::string pendingMessage_;

  const bool plainLines_ = !TExactPassOnly::On();  // ReadPairs may try the fast path
  int32_t wait_ = 0;      // lines ReadPairs reads exactly before it tries again
  int32_t nextWait_ = 0;  // the wait after the next miss

  // While lines are counted: where line_ begins, and where the line of a
  // pair read exactly begins; the first of the lines the fast path took
  // last (null after a pair read exactly), and where its batchIndex_-th
  // begins, found when asked.
  int64_t lineStart_ = 0;
  int64_t pairLineStart_ = 0;
  const unsigned char* batchFrom_ = nullptr;
  const unsigned char* batchAt_ = nullptr;
  int batchIndex_ = 0;
};

template <bool CountLines>
inline int TTextFile::ReadPairs(plain_line::TPair* out, int room, int32_t largest) {
  if (wait_ == 0 && plainLines_) {
    const unsigned char* const from = pos_;
    if (const int taken = plain_line::TakeLines(pos_, out, room, largest); taken > 0) {
      nextWait_ = 0;
      if constexpr (CountLines) {
        // Each line taken holds one LF, the last one's read already: they
        // are counted without a look at the bytes.
        CountLinesTo(from);
        line_ += taken;
        lineMark_ = pos_;
        lineStart_ = OffsetOf(pos_);
        pairLine_ = line_ - 1;
        batchFrom_ = batchAt_ = from;
        batchIndex_ = 0;
      }
      return taken;
    }
  }
  if constexpr (CountLines) batchFrom_ = nullptr;
  return ReadPairExactly(out->A, out->B) ? 1 : 0;
}

// Converts one run of non-blank bytes: decimal with an optional sign, or
// hexadecimal after "$", "x", "X", "0x" or "0X" (at most eight significant
// digits, read as a signed 32-bit pattern). False when the run is neither.
bool ParseNumber(const unsigned char* text, size_t length, int32_t& value);

// Text typed as one number, read by the rules a file's numbers follow:
// Blank when it holds only blanks, Number (in value) when it is one run
// that ReadInt would read as one number, NotNumber otherwise: a run that
// is no number, two runs, or a run longer than ReadInt reads as one.
enum class TNumberText { Blank, Number, NotNumber };
TNumberText ReadNumberText(std::string_view text, int32_t& value);

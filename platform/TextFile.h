// Sequential reader of a text file of numbers, read once from start to end.
//
// End of data is the physical end of the file or the first Ctrl-Z (26); bytes
// after that Ctrl-Z are never interpreted. Blanks are the bytes 0..32 except 26.
//
// Errors are not raised by the operations themselves: each one records its
// failure as the pending error (a later one replaces an earlier one) and goes
// on, and CheckIO() raises it. That lets a caller finish a whole line before
// it reports what went wrong on it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "InOutError.h"
#include "OsFile.h"
#include "PlainLine.h"

class TTextFile {
 public:
  static constexpr size_t kBufferSize = 1 << 18;  // bytes per read
  // Bytes after the sentinel that ReadPlainLine may load (and ignore).
  static constexpr size_t kPadding = plain_line::kLoadsPast;

  // Off, ReadPairs reads every line by the exact pass alone: the tests that
  // hold the fast path to it turn it off.
  static inline bool PlainLineFastPath = true;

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

  // The fast path for plain lines (see PlainLine.h): takes the plain lines
  // at the cursor that are wholly read in, up to room of them, into out, and
  // leaves the cursor after the last one's LF, as ReadInt, ReadInt, ReadLn
  // would have for each. Stops after a line with a number outside
  // 1..largest, and before the first line that is not plain; returns how
  // many lines it took (0: none, nothing consumed). Call it only at the start
  // of a line. Inline, so that a reading loop runs it without a call.
  int ReadPlainLines(plain_line::TPair* out, int room, int32_t largest) {
    return plain_line::TakeLines(pos_, out, room, largest);
  }

  // ReadPlainLines for one line, whatever its numbers.
  bool ReadPlainLine(int32_t& a, int32_t& b) {
    plain_line::TPair pair;
    if (plain_line::TakeLines(pos_, &pair, 1, INT32_MAX) == 0) return false;
    a = pair.A;
    b = pair.B;
    return true;
  }

  // Closes the file (or lets a file it was given go); harmless when it is
  // not open.
  void Close();

  // Raises the pending error, if any, and clears it.
  void CheckIO() {
    if (pendingCode_ != 0) RaisePending();
  }

 private:
  static constexpr int kEnd = -1;  // Peek()'s value at the end of data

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

  int pendingCode_ = 0;
  std::string pendingMessage_;
};

// Converts one run of non-blank bytes: decimal with an optional sign, or
// hexadecimal after "$", "x", "X", "0x" or "0X" (at most eight significant
// digits, read as a signed 32-bit pattern). False when the run is neither.
bool ParseNumber(const unsigned char* text, size_t length, int32_t& value);

#include "TextFile.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr unsigned char kCtrlZ = 26;
constexpr int kLineFeed = 10;
constexpr size_t kMaxRun = 32;

// The bytes that separate numbers; Ctrl-Z is not among them, it ends the data.
inline bool IsBlank(int c) { return c <= 32 && c != kCtrlZ; }

// Where the cursor rests while nothing is read: a sentinel with no buffer,
// padded as the buffer is.
const unsigned char kNoData[1 + TTextFile::kPadding] = {kCtrlZ};

inline int HexDigit(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool ParseNumber(const unsigned char* text, size_t length, int32_t& value) {
  size_t i = 0;
  const bool hex = text[0] == '$' || text[0] == 'x' || text[0] == 'X' ||
                   (length >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'));
  if (hex) {
    i = text[0] == '0' ? 2 : 1;
    if (i == length) return false;
    uint32_t bits = 0;
    int significant = 0;
    for (; i < length; ++i) {
      const int d = HexDigit(text[i]);
      if (d < 0) return false;
      if (significant > 0 || d != 0) ++significant;
      bits = bits << 4 | static_cast<uint32_t>(d);
    }
    if (significant > 8) return false;
    value = static_cast<int32_t>(bits);
    return true;
  }

  const bool negative = text[0] == '-';
  if (text[0] == '+' || text[0] == '-') ++i;
  if (i == length) return false;
  // Up to 32 digits: stop growing past the largest magnitude, keep checking.
  int64_t magnitude = 0;
  for (; i < length; ++i) {
    const unsigned d = text[i] - '0';
    if (d > 9) return false;
    if (magnitude <= INT64_C(2147483648)) magnitude = magnitude * 10 + d;
  }
  if (magnitude > (negative ? INT64_C(2147483648) : INT64_C(2147483647))) return false;
  value = static_cast<int32_t>(negative ? -magnitude : magnitude);
  return true;
}

TNumberText ReadNumberText(std::string_view text, int32_t& value) {
  const auto blank = [](char c) { return IsBlank(static_cast<unsigned char>(c)); };
  const auto first = std::find_if_not(text.begin(), text.end(), blank);
  if (first == text.end()) return TNumberText::Blank;
  const auto last = std::find_if_not(text.rbegin(), text.rend(), blank).base();
  // A blank inside the run is no digit: ParseNumber refuses two numbers.
  const size_t length = last - first;
  if (length > kMaxRun) return TNumberText::NotNumber;
  return ParseNumber(reinterpret_cast<const unsigned char*>(&*first), length, value) ? TNumberText::Number
                                                                                    : TNumberText::NotNumber;
}

TTextFile::TTextFile() : pos_(kNoData), end_(kNoData), lineMark_(kNoData) {}

TTextFile::~TTextFile() { Close(); }

void TTextFile::Assign(const std::string& path) {
  path_ = path;
  given_ = false;
}

void TTextFile::AssignOpen(TFileHandle file) {
  givenFile_ = file;
  given_ = true;
}

void TTextFile::Reset() {
  Close();
  int code;
  std::string message;
  if (given_) {
    if (!FileReadable(givenFile_, code, message)) return Fail(code, message);
    file_ = givenFile_;
  } else {
    file_ = FileOpen(path_, code, message);
    if (file_ == kNoFile) return Fail(code, message);
  }
  exhausted_ = false;
  read_ = 0;
  wall_ = -1;
  stoppedAtWall_ = false;
  wait_ = nextWait_ = 0;
  if (!buffer_) buffer_ = std::make_unique<unsigned char[]>(kBufferSize + 1 + kPadding);
}

void TTextFile::Close() {
  if (file_ != kNoFile && given_) {
    // The bytes read ahead and not used go back, a Ctrl-Z that ended the
    // data being used.
    const bool atCtrlZ = pos_ < end_ && *pos_ == kCtrlZ;
    FileUnread(file_, static_cast<size_t>(end_ - pos_) - atCtrlZ);
  } else {
    FileClose(file_);
  }
  file_ = kNoFile;
  exhausted_ = true;
  pos_ = end_ = lineMark_ = kNoData;
}

void TTextFile::Fail(int code, const std::string& message) {
  pendingCode_ = code;
  pendingMessage_ = message;
}

void TTextFile::RaisePending() {
  const int code = pendingCode_;
  pendingCode_ = 0;
  throw EInOutError(pendingMessage_, code);
}

void TTextFile::CountPairLine() {
  pairLine_ = CountLinesTo(pos_);
  pairLineStart_ = lineStart_;
}

void TTextFile::FindLineStart(const unsigned char* p) {
  const auto lastLf = std::find(std::make_reverse_iterator(p), std::make_reverse_iterator(lineMark_),
                                static_cast<unsigned char>(kLineFeed));
  lineStart_ = OffsetOf(lastLf.base());
}

// Refills the buffer once it is used up. False at the physical end, after a
// read failure (which becomes the pending error), or when nothing is open.
bool TTextFile::Fill() {
  if (exhausted_) return false;
  size_t size = kBufferSize;
  if (wall_ >= 0) {
    if (read_ < wall_) {
      size = static_cast<size_t>(std::min<int64_t>(kBufferSize, wall_ - read_));
    } else if (atPairStart_) {
      stoppedAtWall_ = true;
      return false;
    } else {
      wall_ = -1;  // a pair goes on past the wall
    }
  }
  if (countLines_) CountLinesTo(pos_);
  int code;
  const ptrdiff_t n = FileRead(file_, buffer_.get(), size, code);
  if (n <= 0) {
    if (n < 0) Fail(code, SystemErrorText(code));
    exhausted_ = true;
    return false;
  }
  read_ += n;
  buffer_[n] = kCtrlZ;
  pos_ = lineMark_ = buffer_.get();
  end_ = pos_ + n;
  return true;
}

// At a Ctrl-Z: true when it was only the sentinel and more bytes came in.
inline bool TTextFile::Refilled() { return pos_ == end_ && Fill(); }

// The next byte without consuming it, or kEnd. A real Ctrl-Z is never
// consumed, so once met it stays the end for every later operation.
inline int TTextFile::Peek() {
  while (*pos_ == kCtrlZ)
    if (!Refilled()) return kEnd;
  return *pos_;
}

bool TTextFile::Eof() { return Peek() == kEnd; }

int32_t TTextFile::ReadInt() {
  for (;;) {
    const unsigned char c = *pos_;
    if (!IsBlank(c)) {
      if (c != kCtrlZ) break;
      if (!Refilled()) return 0;
      continue;
    }
    ++pos_;
  }

  int32_t value = 0;
  bool valid;
  if (end_ - pos_ > static_cast<ptrdiff_t>(kMaxRun)) {
    // The run and the byte after it are in the buffer: parse it in place.
    // Any byte up to 32, a Ctrl-Z included, ends it. Most runs are a few
    // plain digits, which cannot overflow and need no further check.
    const unsigned char* run = pos_;
    const unsigned char* p = pos_;
    uint32_t digits = 0;
    for (unsigned d; p - run < 9 && (d = *p - '0') <= 9; ++p) digits = digits * 10 + d;
    if (p > run && *p <= 32) {
      pos_ = p;
      return static_cast<int32_t>(digits);
    }

    const unsigned char* limit = pos_ + kMaxRun;
    while (pos_ < limit && *pos_ > 32) ++pos_;
    valid = ParseNumber(run, pos_ - run, value);
  } else {
    unsigned char run[kMaxRun];
    size_t n = 0;
    int c;
    while (n < kMaxRun && (c = Peek()) != kEnd && !IsBlank(c)) {
      run[n++] = static_cast<unsigned char>(c);
      ++pos_;
    }
    valid = ParseNumber(run, n, value);
  }
  if (!valid) {
    Fail(ErrInvalidInput, "Invalid numeric input");
    return 0;
  }
  return value;
}

// CR needs no case of its own: a CR before LF is discarded with the line, and
// a lone CR is just another byte of it.
void TTextFile::ReadLn() {
  for (;;) {
    const unsigned char c = *pos_;
    if (c == kLineFeed) {
      ++pos_;
      return;
    }
    if (c == kCtrlZ && !Refilled()) return;
    if (c != kCtrlZ) ++pos_;
  }
}

bool TTextFile::ReadPairExactly(int32_t& a, int32_t& b) {
  if (wait_ > 0) {
    --wait_;
  } else {
    wait_ = nextWait_;
    nextWait_ = std::min(2 * nextWait_ + 1, 63);
  }
  atPairStart_ = true;
  const bool atEnd = Eof();
  atPairStart_ = false;
  CheckIO();
  if (atEnd) return false;
  // Both reads and the skip run before any error is raised.
  a = ReadInt();
  b = ReadInt();
  if (countLines_) CountPairLine();
  ReadLn();
  CheckIO();
  return true;
}

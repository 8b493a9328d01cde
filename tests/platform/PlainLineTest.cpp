// The reader's fast path for plain lines against the exact pass: which lines
// it takes, and that the reading loop reads every file the same with it and
// without it, wherever the line falls in the reader's buffer, the line of
// each pair included; and the lines of pairs against files that say where.
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <set>

#include "PlainLine.h"
#include "ReadPairs.h"
#include "TestFiles.h"

namespace {

// ---- The byte classes ----

// Every byte value at every place of a block, classified by the vector code
// this build uses and by the word-at-a-time code, against the plain rule.
TEST(PlainLineClasses, EveryByteAtEveryPlace) {
  for (int place = 0; place < plain_line::kLane; ++place) {
    for (int value = 0; value < 256; ++value) {
      unsigned char block[plain_line::kLane + 8];
      std::memset(block, 'x', sizeof block);
      block[place] = static_cast<unsigned char>(value);
      const uint32_t bit = uint32_t{1} << place;
      const auto want = [&](bool in) { return in ? bit : 0; };
      for (const plain_line::TClasses c : {plain_line::Classify(block), plain_line::ClassifyPortable(block)}) {
        ASSERT_EQ(c.Digit, want(value >= '0' && value <= '9')) << "byte " << value << " at " << place;
        ASSERT_EQ(c.Blank, want(value == ' ' || value == '\t')) << "byte " << value << " at " << place;
        ASSERT_EQ(c.Cr, want(value == '\r')) << "byte " << value << " at " << place;
        ASSERT_EQ(c.Lf, want(value == '\n')) << "byte " << value << " at " << place;
      }
    }
  }
}

// ---- One line ----

// What reading bytes as the edge list gives: the pairs handed, the error, and
// the bytes left unread in the file handed over open; with lines counted,
// the line of each pair too.
struct TReading {
  std::vector<std::pair<int32_t, int32_t>> Pairs;
  std::vector<int64_t> Lines;
  std::vector<int64_t> LineStarts;
  std::string Error;
  std::string Rest;
  bool operator==(const TReading&) const = default;
};

std::ostream& operator<<(std::ostream& os, const TReading& r) {
  os << r.Pairs.size() << " pairs";
  if (!r.Pairs.empty()) os << ", the last (" << r.Pairs.back().first << ", " << r.Pairs.back().second << ")";
  return os << ", \"" << r.Error << "\", " << r.Rest.size() << " bytes left";
}

class PlainLine : public ::testing::Test {
 protected:
  void TearDown() override { BindInputFile(std::nullopt); }

  TReading Read(const std::string& path, bool fastPath, bool lines = true) {
    int code;
    std::string message;
    const TFileHandle file = FileOpen(path, code, message);
    EXPECT_NE(file, kNoFile) << message;
    TReading r;
    std::optional<TTextFile::TExactPassOnly> exactPassOnly;
    if (!fastPath) exactPassOnly.emplace();
    BindInputFile(file);
    try {
      if (lines) {
        ReadPairs<true>([&r](int32_t a, int32_t b, const TPairLine& line) {
          r.Pairs.emplace_back(a, b);
          r.Lines.push_back(line.Number);
          r.LineStarts.push_back(line.Start());
        });
      } else {
        ReadPairs([&r](int32_t a, int32_t b) { r.Pairs.emplace_back(a, b); });
      }
    } catch (const EInOutError& e) {
      r.Error = e.what();
    }
    BindInputFile(std::nullopt);
    unsigned char chunk[4096];
    for (ptrdiff_t n; (n = FileRead(file, chunk, sizeof chunk, code)) > 0;) r.Rest.append(chunk, chunk + n);
    FileClose(file);
    return r;
  }

  // The file read with the fast path and without it: the same, the lines
  // of the pairs too; and counting lines changes nothing else.
  void ExpectSameBothWaysAt(const std::string& path, const std::string& where) {
    const TReading fast = Read(path, true);
    EXPECT_EQ(fast, Read(path, false)) << where;
    TReading uncounted = Read(path, true, false);
    uncounted.Lines = fast.Lines;
    uncounted.LineStarts = fast.LineStarts;
    EXPECT_EQ(fast, uncounted) << where << ", lines not counted";
  }
  void ExpectSameBothWays(const std::string& bytes, const std::string& where) {
    ExpectSameBothWaysAt(Dir.Write("edges", bytes), where);
  }

  TempDir Dir;
};

// plain_line::TakeLines for the one line at the start of bytes, whatever its
// numbers: whether it took it, its numbers, and how far it moved the cursor.
// The bytes lie as the reader lays out what it read, the sentinel after them,
// then padding that holds plain lines left from an earlier read.
struct TTaken {
  bool Plain;
  int32_t A, B;
  ptrdiff_t Consumed;
};
TTaken TakeFirstLine(const std::string& bytes) {
  std::string buffer = bytes + '\x1a';
  while (buffer.size() < bytes.size() + 1 + TTextFile::kPadding) buffer += "1 2\n";
  const unsigned char* const start = reinterpret_cast<const unsigned char*>(buffer.data());
  const unsigned char* cursor = start;
  plain_line::TPair pair{};
  const bool plain = plain_line::TakeLines(cursor, &pair, 1, INT32_MAX) == 1;
  TTaken t{plain, plain ? pair.A : 0, plain ? pair.B : 0, cursor - start};
  return t;
}

// Whether the fast path takes the first line of bytes, by the definition of a
// plain line and the look-ahead: the oracle for the generated lines.
bool Taken(const std::string& bytes) {
  static const std::regex plain("[ \t]*[0-9]{1,5}[ \t]+[0-9]{1,5}[ \t]*\r?\n");
  const std::string line = bytes.substr(0, bytes.find('\n') + 1);
  return line.size() <= plain_line::kBlock && std::regex_match(line, plain);
}

// One line "1 1" that fills exactly length bytes (at least 4), so that what
// follows starts at a chosen offset; the exact pass skips its blanks quickly.
std::string Filler(size_t length) { return "1 1" + std::string(length - 4, ' ') + "\n"; }

struct LineCase {
  const char* name;
  std::string line;
  bool plain;
  int32_t a, b;  // when plain

  friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }
};

class PlainLines : public PlainLine, public ::testing::WithParamInterface<LineCase> {};

// The line alone and before another line: taken or left as the row says,
// with its numbers and the cursor after its LF, or nothing consumed.
TEST_P(PlainLines, TakenOrLeftWhole) {
  const LineCase& c = GetParam();
  ASSERT_EQ(Taken(c.line), c.plain) << "the row contradicts the definition";
  const TTaken t = TakeFirstLine(c.line + "77 8\n");
  EXPECT_EQ(t.Plain, c.plain);
  if (c.plain) {
    EXPECT_EQ(std::pair(t.A, t.B), std::pair(c.a, c.b));
    EXPECT_EQ(t.Consumed, static_cast<ptrdiff_t>(c.line.size()));
  } else {
    // Nothing consumed: the exact pass reads the line from its start.
    EXPECT_EQ(t.Consumed, 0);
  }
  // As the last line without a line end it is never plain.
  if (c.line.back() == '\n') {
    EXPECT_FALSE(TakeFirstLine(c.line.substr(0, c.line.size() - 1)).Plain);
  }
}

// The line at offsets around the end of the reader's first block, from
// wholly inside it with the look-ahead reaching past the end to wholly after
// it, and as the file's last bytes alone and up to the block's end: the
// same pairs, error and bytes left both ways.
TEST_P(PlainLines, SameBothWaysAcrossTheBlockEnd) {
  const std::string& line = GetParam().line;
  ExpectSameBothWays(line + "5 6\n", "alone");
  ExpectSameBothWays(line, "alone, last");
  ExpectSameBothWays(Filler(TTextFile::kBufferSize - line.size()) + line, "last, up to the block end");
  // The look-ahead and the digit words reaching the end, the line's last
  // bytes, its middle and its first on either side of it.
  const int n = static_cast<int>(line.size());
  std::set<int> shifts = {-int(plain_line::kBlock) - 8, -int(plain_line::kBlock) - 1, -int(plain_line::kBlock),
                          -n - 1, -n, -n + 1, -n / 2, -2, -1, 0, 1};
  for (const int shift : shifts)
    ExpectSameBothWays(Filler(TTextFile::kBufferSize + shift) + line + "5 6\n", "at block end " + std::to_string(shift));
}

const std::string kNul(1, '\0');

INSTANTIATE_TEST_SUITE_P(
    Table, PlainLines,
    ::testing::Values(
        LineCase{"Pair", "1 2\n", true, 1, 2},
        LineCase{"Tabs", "\t1\t2\t\n", true, 1, 2},
        LineCase{"BlanksEverywhere", "  12 \t 34  \n", true, 12, 34},
        LineCase{"CrLf", "1 2\r\n", true, 1, 2},
        LineCase{"BlanksBeforeCrLf", "1 2 \t\r\n", true, 1, 2},
        LineCase{"FourDigits", "1234 9999\n", true, 1234, 9999},
        LineCase{"FiveDigits", "12345 99999\n", true, 12345, 99999},
        LineCase{"FiveDigitsSecond", "7 10000\n", true, 7, 10000},
        LineCase{"LeadingZeros", "00001 00000\n", true, 1, 0},
        LineCase{"LargestVertex", "10000 10000\n", true, 10000, 10000},
        LineCase{"AboveTheLargestVertex", "10001 1\n", true, 10001, 1},
        LineCase{"BlankPair", "0 0\n", true, 0, 0},
        LineCase{"ZeroWithAVertex", "0 7\n", true, 0, 7},
        LineCase{"SixteenBytes", "1             2\n", true, 1, 2},
        LineCase{"SixteenBytesWithCr", "1            2\r\n", true, 1, 2},
        LineCase{"SeventeenBytes", "1              2\n", true, 1, 2},
        LineCase{"SixtyFourBytes", "1" + std::string(61, ' ') + "2\n", true, 1, 2},
        LineCase{"SixtyFourBytesWithCr", " 10000" + std::string(51, '\t') + "99999\r\n", true, 10000, 99999},
        LineCase{"SixtyFiveBytes", "1" + std::string(62, ' ') + "2\n", false, 0, 0},
        LineCase{"SixDigitsFirst", "123456 1\n", false, 0, 0},
        LineCase{"SixDigitsSecond", "1 000002\n", false, 0, 0},
        LineCase{"BlankLine", "\n", false, 0, 0},
        LineCase{"BlanksOnly", " \t \n", false, 0, 0},
        LineCase{"CrLfOnly", "\r\n", false, 0, 0},
        LineCase{"OneNumber", "5\n", false, 0, 0},
        LineCase{"PairOverTwoLines", "1\n2 3\n", false, 0, 0},
        LineCase{"ThreeNumbers", "1 2 3\n", false, 0, 0},
        LineCase{"TextAfterThePair", "1 2 x\n", false, 0, 0},
        LineCase{"DollarHex", "$1F 2\n", false, 0, 0},
        LineCase{"ZeroXHex", "1 0x2\n", false, 0, 0},
        LineCase{"Plus", "+1 2\n", false, 0, 0},
        LineCase{"Minus", "1 -2\n", false, 0, 0},
        LineCase{"DigitsThenColon", "1: 2\n", false, 0, 0},
        LineCase{"SlashThenDigits", "1 /2\n", false, 0, 0},
        LineCase{"NulBetween", "1" + kNul + "2\n", false, 0, 0},
        LineCase{"VerticalTabBetween", "1\v2\n", false, 0, 0},
        LineCase{"LoneCrBetween", "1\r2\n", false, 0, 0},
        LineCase{"CrCrLf", "1 2\r\r\n", false, 0, 0},
        LineCase{"CrThenBlank", "1 2\r \n", false, 0, 0},
        LineCase{"CtrlZAfterThePair", "1 2\x1a\n", false, 0, 0},
        LineCase{"CtrlZInTheFirstNumber", "1\x1a" "2 3\n", false, 0, 0},
        LineCase{"HighByte", "1 2\xff\n", false, 0, 0},
        LineCase{"ByteOrderMark", "\xEF\xBB\xBF" "1 2\n", false, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Each byte of every class replacing, and inserted before, each byte of a
// plain line: taken exactly when what is then its first line is plain, and
// read the same both ways, as the block's first line and after lines taken
// from the same block.
TEST_F(PlainLine, EachByteClassAtEachPlace) {
  const std::string base = " 12\t34 \r\n";
  const std::string bytes = std::string("09 \t\r\n") + kNul + "\x01\v\x1f\x1a/:x$+-\x7f\x80\xff";
  for (const char byte : bytes) {
    for (size_t place = 0; place < base.size(); ++place) {
      std::string replaced = base, inserted = base;
      replaced[place] = byte;
      inserted.insert(place, 1, byte);
      for (const std::string& line : {replaced, inserted}) {
        const std::string where = "byte " + std::to_string(static_cast<unsigned char>(byte)) + " at " +
                                  std::to_string(place) + (line.size() > base.size() ? ", inserted" : "");
        ASSERT_EQ(TakeFirstLine(line + "7 8\n").Plain, Taken(line)) << where;
        ExpectSameBothWays(line + "7 8\n", where);
        ExpectSameBothWays("1 2\n 33\t44\r\n" + line + "7 8\n5 6\n", where + ", third in its block");
      }
    }
  }
}

// Random plain and almost plain lines over several blocks, each block's end
// falling wherever it falls: the same both ways.
TEST_F(PlainLine, ManyLinesAcrossBlocks) {
  std::mt19937 rng(21);
  std::string text;
  while (text.size() < 3 * TTextFile::kBufferSize) {
    const int32_t a = 1 + rng() % 10000, b = 1 + rng() % 10000;
    text += std::string(rng() % 3, ' ') + std::to_string(a) + (rng() % 2 ? "\t" : " ") + std::to_string(b) +
            std::string(rng() % 8 == 0 ? 12 : 0, ' ') + (rng() % 4 ? "\n" : "\r\n");
  }
  ExpectSameBothWays(text, "random lines");
}

// ---- The line of each pair ----

// The line (by LF, from 1) on which each pair's second number stands.
struct LinesCase {
  const char* name;
  std::string bytes;
  std::vector<int64_t> lines;

  friend void PrintTo(const LinesCase& c, std::ostream* os) { *os << c.name; }
};

class PairLines : public PlainLine, public ::testing::WithParamInterface<LinesCase> {};

TEST_P(PairLines, WhereTheSecondNumberStands) {
  const LinesCase& c = GetParam();
  const std::string path = Dir.Write("edges", c.bytes);
  for (const bool fastPath : {true, false}) EXPECT_EQ(Read(path, fastPath).Lines, c.lines) << fastPath;
}

INSTANTIATE_TEST_SUITE_P(
    Table, PairLines,
    ::testing::Values(
        LinesCase{"PlainLines", "1 2\n3 4\n5 6\n", {1, 2, 3}},
        LinesCase{"CrLf", "1 2\r\n3 4\r\n", {1, 2}},
        LinesCase{"SplitPairs", "1\n2\n3\n\n4\n5 6\n", {2, 5, 6}},
        LinesCase{"BlankLines", "\n\n1 2\n \t\n\r\n3 4\n", {3, 6}},
        LinesCase{"LongLines", "   1\t\t2    and what the file says of it\n3 4\n5 6 7 8 9\n10 11\n",
                  {1, 2, 3, 4}},
        LinesCase{"LoneCrEndsNoLine", "1 2\r3 4\r\n5\r6\n", {1, 2}},
        LinesCase{"NoLfAtTheEnd", "1 2\n3 4", {1, 2}},
        // The blank pass stands after the last LF, on a line of its own.
        LinesCase{"BlankPassAtTheEnd", "1 2\n\n\n", {1, 4}},
        LinesCase{"NothingAfterCtrlZ", "1 2\n3 4\x1a\n5 6\n", {1, 2}},
        // The pairs before a refused one keep their own lines.
        LinesCase{"BeforeAnOutOfRangePair", "1 2\n3 4\n5 6\n7 10001\n", {1, 2, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

// Lines of every kind over several blocks, each block's end falling
// wherever it falls: each pair's line and where it begins as written, both
// ways.
TEST_F(PlainLine, LinesAcrossBlocks) {
  std::mt19937 rng(33);
  std::string text;
  std::vector<int64_t> lines, starts;
  int64_t line = 1;
  while (text.size() < 3 * TTextFile::kBufferSize) {
    const std::string a = std::to_string(1 + rng() % 10000), b = std::to_string(1 + rng() % 10000);
    for (int blank = rng() % 8 == 0 ? 1 + rng() % 3 : 0; blank > 0; --blank, ++line) text += "\n";
    starts.push_back(int64_t(text.size()));
    switch (rng() % 5) {
      case 0: text += a + "\n"; starts.back() = int64_t(text.size()); text += b + "\n"; ++line; break;
      case 1: text += a + " " + b + "\r\n"; break;
      case 2: text += "  " + a + "\t\t" + b + "    and some more\n"; break;
      default: text += a + " " + b + "\n";
    }
    lines.push_back(line++);
  }
  const std::string path = Dir.Write("edges", text);
  for (const bool fastPath : {true, false}) {
    const TReading r = Read(path, fastPath);
    EXPECT_EQ(r.Lines, lines) << fastPath;
    EXPECT_EQ(r.LineStarts, starts) << fastPath;
  }
}

}  // namespace

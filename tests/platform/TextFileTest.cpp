// The reader on its own: number syntax, the 32-byte runs, line skipping and
// the pending error. How passes become edges is LoaderTest's business.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include "TestFiles.h"
#include "TextFile.h"

namespace {

struct NumberCase {
  const char* name;
  std::string text;
  bool valid;
  int32_t value;

  friend void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name; }
};

class NumberSyntax : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberSyntax, ParsesOrRefuses) {
  const NumberCase& c = GetParam();
  int32_t value = 12345;
  const bool ok = ParseNumber(reinterpret_cast<const unsigned char*>(c.text.data()), c.text.size(), value);
  ASSERT_EQ(ok, c.valid) << c.text;
  if (c.valid) {
    EXPECT_EQ(value, c.value) << c.text;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, NumberSyntax,
    ::testing::Values(
        NumberCase{"Plain", "42", true, 42},
        NumberCase{"LeadingZerosStayDecimal", "010", true, 10},
        NumberCase{"EightIsNotOctal", "08", true, 8},
        NumberCase{"Plus", "+7", true, 7},
        NumberCase{"Minus", "-5", true, -5},
        NumberCase{"Largest", "2147483647", true, 2147483647},
        NumberCase{"Smallest", "-2147483648", true, INT32_MIN},
        NumberCase{"ThirtyTwoDigitsOfZero", std::string(31, '0') + "7", true, 7},
        NumberCase{"OneTooLarge", "2147483648", false, 0},
        NumberCase{"OneTooSmall", "-2147483649", false, 0},
        NumberCase{"FarTooLarge", "99999999999999999999999999999999", false, 0},
        NumberCase{"DollarHex", "$10", true, 16},
        NumberCase{"LowerX", "x1f", true, 31},
        NumberCase{"UpperX", "X1F", true, 31},
        NumberCase{"ZeroLowerX", "0x1F", true, 31},
        NumberCase{"ZeroUpperX", "0XaB", true, 171},
        NumberCase{"HexIsA32BitPattern", "$FFFFFFFF", true, -1},
        NumberCase{"HexLeadingZerosAreNotSignificant", "$0000000012345678", true, 0x12345678},
        NumberCase{"NineSignificantHexDigits", "$123456789", false, 0},
        NumberCase{"SignBeforeDollar", "-$10", false, 0},
        NumberCase{"SignBeforeZeroX", "+0x10", false, 0},
        NumberCase{"MinusBeforeZeroX", "-0x10", false, 0},
        NumberCase{"DollarAlone", "$", false, 0},
        NumberCase{"ZeroXAlone", "0x", false, 0},
        NumberCase{"PlusAlone", "+", false, 0},
        NumberCase{"MinusAlone", "-", false, 0},
        NumberCase{"Letter", "x", false, 0},
        NumberCase{"Fraction", "1.5", false, 0},
        NumberCase{"DigitsThenLetters", "12ab", false, 0},
        NumberCase{"ByteOrderMark", "\xEF\xBB\xBF" "1", false, 0},
        NumberCase{"HighByte", "\xFF", false, 0},
        // Overflow that a narrower sum would wrap or a looser cap would let by.
        NumberCase{"WrapsPast32Bits", "4294967297", false, 0},
        NumberCase{"TenTimesTheSmallest", "-21474836480", false, 0},
        // The bytes on either side of each range of digits.
        NumberCase{"ColonAfterDigits", "1:", false, 0},
        NumberCase{"SlashAfterDigits", "1/", false, 0},
        NumberCase{"ColonAlone", ":", false, 0},
        NumberCase{"DelAfterADigit", "1\x7f", false, 0},
        NumberCase{"FfAfterADigit", "1\xff", false, 0},
        NumberCase{"HexEdgesOfTheLetters", "$aFAf", true, 0xafaf},
        NumberCase{"HexUpperG", "$1G", false, 0},
        NumberCase{"HexLowerG", "$1g", false, 0},
        NumberCase{"HexAt", "$1@", false, 0},
        NumberCase{"HexBacktick", "$1`", false, 0},
        NumberCase{"HexColon", "0x1:", false, 0},
        NumberCase{"HexSlash", "x/", false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The same rows read from a file: once alone, where the reader copies the
// run out of its buffer, and once followed by enough ordinary lines that the
// run is parsed in place. Either way the number ends at the blank, and the
// next one is read whole.
TEST_P(NumberSyntax, ReadsTheSameFromAFile) {
  const NumberCase& c = GetParam();
  const std::string tail = " 9\n1 2\n3 4\n5 6\n7 8\n9 10\n11 12\n13 14\n";
  TempDir dir;
  for (const std::string& bytes : {c.text, c.text + tail}) {
    TTextFile file;
    file.Assign(dir.Write("number", bytes));
    file.Reset();
    file.CheckIO();
    const int32_t value = file.ReadInt();
    const bool followed = bytes.size() > c.text.size();
    const int32_t next = file.ReadInt();
    try {
      file.CheckIO();
      EXPECT_TRUE(c.valid) << (followed ? "in place" : "alone");
      EXPECT_EQ(value, c.value) << (followed ? "in place" : "alone");
    } catch (const EInOutError& e) {
      EXPECT_FALSE(c.valid) << (followed ? "in place" : "alone") << ": " << e.what();
    }
    EXPECT_EQ(next, followed ? 9 : 0);
  }
}

// The same rows typed into a box, with blanks around them: one number
// exactly when the file reads one.
TEST_P(NumberSyntax, ReadsTheSameTypedAlone) {
  const NumberCase& c = GetParam();
  int32_t value = 12345;
  const TNumberText read = ReadNumberText(" \t" + c.text + "\r\n", value);
  ASSERT_EQ(read, c.valid ? TNumberText::Number : TNumberText::NotNumber) << c.text;
  if (c.valid) {
    EXPECT_EQ(value, c.value) << c.text;
  }
}

// What a box holds besides one run: nothing, or what a file reads as more
// than one number.
TEST(NumberText, BlankOrMoreThanOneNumber) {
  const struct {
    std::string text;
    TNumberText read;
  } cases[] = {
      {"", TNumberText::Blank},
      {" \t\r\n", TNumberText::Blank},
      {std::string("\0", 1), TNumberText::Blank},
      {"1 2", TNumberText::NotNumber},
      {"1\t2", TNumberText::NotNumber},
      {std::string(32, '0') + "1", TNumberText::NotNumber},  // a file reads it as two runs
      {std::string(31, '0') + "1", TNumberText::Number},
      {"\x1A" "1", TNumberText::NotNumber},  // Ctrl-Z ends a file's data; here it is no blank
  };
  for (const auto& c : cases) {
    int32_t value = 0;
    EXPECT_EQ(ReadNumberText(c.text, value), c.read) << '"' << c.text << '"';
  }
}

// A reader opened on a file of the given bytes.
class TextFile : public ::testing::Test {
 protected:
  TTextFile& Open(const std::string& bytes) {
    File.Assign(Dir.Write("input", bytes));
    File.Reset();
    File.CheckIO();
    return File;
  }

  // CheckIO must raise exactly this error, and only once.
  void ExpectRaises(const char* message, int code) {
    try {
      File.CheckIO();
      ADD_FAILURE() << "no error raised";
    } catch (const EInOutError& e) {
      EXPECT_STREQ(e.what(), message);
      EXPECT_EQ(e.ErrorCode, code);
    }
    EXPECT_NO_THROW(File.CheckIO());
  }

  TempDir Dir;
  TTextFile File;
};

TEST_F(TextFile, RunLongerThan32BytesIsCutAndItsRestIsTheNextNumber) {
  TTextFile& f = Open(std::string(32, '0') + "1 2\n");
  EXPECT_EQ(f.ReadInt(), 0);
  EXPECT_EQ(f.ReadInt(), 1);
  f.ReadLn();
  EXPECT_TRUE(f.Eof());
  EXPECT_NO_THROW(f.CheckIO());
}

TEST_F(TextFile, ReadLnEndsOnlyAtLineFeedOrEndOfData) {
  // A lone CR does not end the line; CR CR LF is one line end.
  TTextFile& f = Open("a\rb\r\r\n7\x1a\n8");
  f.ReadLn();
  EXPECT_EQ(f.ReadInt(), 7);
  f.ReadLn();  // stops at the Ctrl-Z
  EXPECT_TRUE(f.Eof());
  EXPECT_EQ(f.ReadInt(), 0);
  EXPECT_NO_THROW(f.CheckIO());
}

TEST_F(TextFile, EofDoesNotSkipBlanks) {
  TTextFile& f = Open(" ");
  EXPECT_FALSE(f.Eof());
  EXPECT_EQ(f.ReadInt(), 0);  // an exhausted file reads as 0, no error
  EXPECT_TRUE(f.Eof());
  EXPECT_NO_THROW(f.CheckIO());
}

TEST_F(TextFile, ErrorWaitsForCheckAndTheLastOneWins) {
  TTextFile& f = Open("a 5 b\n9");
  EXPECT_EQ(f.ReadInt(), 0);
  EXPECT_EQ(f.ReadInt(), 5);  // reading goes on after a bad number
  f.ReadLn();
  EXPECT_EQ(f.ReadInt(), 9);
  ExpectRaises("Invalid numeric input", 106);
}

TEST_F(TextFile, OpenFailureCarriesTheSystemCode) {
  File.Assign(Dir.Path("missing"));
  File.Reset();
  ExpectRaises("File not found", ENOENT);
  EXPECT_TRUE(File.Eof());  // nothing open reads as the end
  EXPECT_EQ(File.ReadInt(), 0);
  EXPECT_NO_THROW(File.CheckIO());  // and reading it fails no further
}

// Numbers straddling the reader's block boundary must not be split.
TEST_F(TextFile, NumbersAcrossBlockBoundaries) {
  std::string text;
  for (int i = 0; i < 200000; ++i) text += std::to_string(i) + (i % 7 == 0 ? "\r\n" : " ");
  TTextFile& f = Open(text);
  for (int i = 0; i < 200000; ++i) ASSERT_EQ(f.ReadInt(), i);
  f.ReadLn();
  EXPECT_TRUE(f.Eof());
  EXPECT_NO_THROW(f.CheckIO());
}

// What the loader's passes read: each pass's pair, up to the first pass
// whose error CheckIO raises, and that error's text.
struct TPasses {
  std::vector<std::pair<int32_t, int32_t>> Pairs;
  std::string Error;
  bool operator==(const TPasses&) const = default;
};

std::ostream& operator<<(std::ostream& os, const TPasses& p) {
  for (auto [a, b] : p.Pairs) os << "(" << a << ", " << b << ") ";
  return os << (p.Error.empty() ? "" : "error: ") << p.Error;
}

TPasses ReadPasses(TTextFile& file) {
  TPasses out;
  file.Reset();
  try {
    file.CheckIO();
    while (!file.Eof()) {
      file.CheckIO();
      const int32_t a = file.ReadInt();
      const int32_t b = file.ReadInt();
      file.ReadLn();
      file.CheckIO();
      out.Pairs.emplace_back(a, b);
    }
  } catch (const EInOutError& e) {
    out.Error = e.what();
  }
  return out;
}

TPasses ReadPasses(const std::string& path) {
  TTextFile file;
  file.Assign(path);
  return ReadPasses(file);
}

// Lines of "1 1" that fill exactly length bytes (at least 4), so that what
// follows them starts at a chosen offset and they read as plain pairs.
std::string Filler(size_t length) {
  std::string text;
  while (length - text.size() >= 8) text += "1 1\n";
  text += "1 1";
  text.append(length - text.size() - 1, ' ');  // blanks before the line end are skipped
  return text + "\n";
}

struct SpanCase {
  const char* name;
  std::string bytes;

  friend void PrintTo(const SpanCase& c, std::ostream* os) { *os << c.name; }
};

class BlockBoundary : public ::testing::TestWithParam<SpanCase> {};

// Each span is read starting at every offset from 40 bytes before the end of
// the reader's first block to a few bytes after it, so each of its bytes in
// turn is the last of one block or the first of the next. The passes after
// the filler's must be those of the span read on its own.
TEST_P(BlockBoundary, ReadsAsWithNoBoundary) {
  TempDir dir;
  // The passes of the span behind fillerLength bytes of filler, less the
  // filler's own, one a line.
  const auto readBehind = [&](size_t fillerLength) {
    const std::string filler = Filler(fillerLength);
    TPasses passes = ReadPasses(dir.Write("edges", filler + GetParam().bytes));
    const auto fillerPairs = std::count(filler.begin(), filler.end(), '\n');
    if (passes.Pairs.size() < size_t(fillerPairs)) return TPasses{{}, "filler not read: " + passes.Error};
    passes.Pairs.erase(passes.Pairs.begin(), passes.Pairs.begin() + fillerPairs);
    return passes;
  };
  const TPasses alone = readBehind(8);
  for (int shift = -40; shift <= 4; ++shift)
    ASSERT_EQ(readBehind(TTextFile::kBufferSize + shift), alone) << "span at block end " << shift;
}

INSTANTIATE_TEST_SUITE_P(
    Spans, BlockBoundary,
    ::testing::Values(
        SpanCase{"Numbers", "1234567 89\n-0042 +7\n$1aF 0x7fffffff\n"},
        SpanCase{"CrLf", "1 2\r\n3 4\r\n5 6\r\n"},
        SpanCase{"LoneCr", "1 2\r3 4\r5 6\r\n7 8\n"},
        SpanCase{"CtrlZAfterANumber", "1 2\n3 14\x1a" "5 6\n"},
        SpanCase{"CtrlZAfterABlank", "1 2\n3 14 \x1a" "5 6\n"},
        SpanCase{"CtrlZAfterALineEnd", "1 2\n3 14\n\x1a" "5 6\n"},
        SpanCase{"RunLongerThan32Bytes", "1 2\n" + std::string(32, '0') + "1 2 3\n4 5\n"},
        SpanCase{"Run32BytesExactly", "1 2\n" + std::string(31, '0') + "1 2\n4 5\n"},
        SpanCase{"SkippedLineTail", "1 2 skipped $$ tail 123456789012345678901234567890123\n7 8\n"},
        SpanCase{"BadNumber", "1 2\n3 4x\n5 6\n"},
        SpanCase{"EndOfFileAfterANumber", "1 2\n3 4"},
        SpanCase{"EndOfFileAfterOneNumber", "1 2\n3"},
        SpanCase{"EndOfFileAfterBlanks", "1 2\n\r\n  "}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- A file handed over open ----

struct GivenCase {
  const char* name;
  std::string bytes;
  size_t readBefore;  // what someone else read of it first
  size_t restAt;      // where the first reader leaves it

  friend void PrintTo(const GivenCase& c, std::ostream* os) { *os << c.name; }
};

class GivenFile : public ::testing::TestWithParam<GivenCase> {};

// Two readers in turn given the same open file, as "- -" gives standard
// input twice: the first reads from where the file stands and leaves it just
// past the last byte it used, the second reads the rest. Each must read what
// its part would give as a file of its own, and the file stays open.
TEST_P(GivenFile, EachReaderGoesOnWhereTheLastOneStopped) {
  const GivenCase& c = GetParam();
  TempDir dir;
  int code;
  std::string message;
  const TFileHandle file = FileOpen(dir.Write("input", c.bytes), code, message);
  ASSERT_NE(file, kNoFile) << message;
  std::string before(c.readBefore, '\0');
  ASSERT_EQ(FileRead(file, reinterpret_cast<unsigned char*>(before.data()), before.size(), code),
            ptrdiff_t(before.size()));

  for (const auto& [from, to] : {std::pair(c.readBefore, c.restAt), std::pair(c.restAt, c.bytes.size())}) {
    TTextFile reader;
    reader.AssignOpen(file);
    const TPasses passes = ReadPasses(reader);
    reader.Close();
    EXPECT_EQ(passes, ReadPasses(dir.Write("part", c.bytes.substr(from, to - from)))) << "from byte " << from;
  }
  unsigned char byte;
  EXPECT_GE(FileRead(file, &byte, 1, code), 0) << "the file was closed";
  FileClose(file);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GivenFile,
    ::testing::Values(
        GivenCase{"WholeFile", "1 2\n3 4\n", 0, 8},
        GivenCase{"PartlyReadBefore", "1 2\n3 4\n", 4, 8},
        GivenCase{"CtrlZAfterALine", "1 2\n\x1a" "3 4\n", 0, 5},
        GivenCase{"CtrlZAfterANumber", "1 2\x1a" "3 4\n", 0, 4},
        GivenCase{"CtrlZTwice", "1 2\n\x1a\x1a" "3 4\n", 0, 5},
        GivenCase{"BadNumberWithItsLine", "1 2\n3 x 9\n5 6\n", 0, 10},
        GivenCase{"CtrlZInTheSecondBlock", Filler(TTextFile::kBufferSize + 100) + "\x1a" "5 6\n", 0,
                  TTextFile::kBufferSize + 101},
        GivenCase{"CtrlZLastInTheFirstBlock", Filler(TTextFile::kBufferSize - 1) + "\x1a" "5 6\n", 0,
                  TTextFile::kBufferSize},
        GivenCase{"BadNumberFarFromTheBlocksEnd", "1 x\n" + Filler(2 * TTextFile::kBufferSize), 0, 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GivenFile, NoOpenFileFailsWithTheSystemsErrorForABadHandle) {
#ifdef _WIN32
  const int badHandle = 6;  // ERROR_INVALID_HANDLE
#else
  const int badHandle = EBADF;
#endif
  TTextFile reader;
  reader.AssignOpen(kNoFile);
  reader.Reset();
  try {
    reader.CheckIO();
    ADD_FAILURE() << "no error raised";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.what(), SystemErrorText(badHandle));
    EXPECT_EQ(e.ErrorCode, badHandle);
  }
}

}  // namespace

// The reader on its own: number syntax, the 32-byte runs, line skipping and
// the pending error. How passes become edges is LoaderTest's business.
#include <cerrno>

#include "TestSupport.h"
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
        NumberCase{"DollarAlone", "$", false, 0},
        NumberCase{"ZeroXAlone", "0x", false, 0},
        NumberCase{"PlusAlone", "+", false, 0},
        NumberCase{"MinusAlone", "-", false, 0},
        NumberCase{"Letter", "x", false, 0},
        NumberCase{"Fraction", "1.5", false, 0},
        NumberCase{"DigitsThenLetters", "12ab", false, 0},
        NumberCase{"BadHexDigit", "$1G", false, 0},
        NumberCase{"ByteOrderMark", "\xEF\xBB\xBF" "1", false, 0},
        NumberCase{"HighByte", "\xFF", false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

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

}  // namespace

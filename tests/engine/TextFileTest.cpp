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

TEST(TextFile, RunLongerThan32BytesIsCutAndItsRestIsTheNextNumber) {
  TempDir dir;
  TTextFile f;
  f.Assign(dir.Write("run", std::string(32, '0') + "1 2\n"));
  f.Reset();
  f.CheckIO();
  EXPECT_EQ(f.ReadInt(), 0);
  EXPECT_EQ(f.ReadInt(), 1);
  f.ReadLn();
  EXPECT_TRUE(f.Eof());
  EXPECT_NO_THROW(f.CheckIO());
}

TEST(TextFile, ReadLnEndsOnlyAtLineFeedOrEndOfData) {
  TempDir dir;
  TTextFile f;
  // A lone CR does not end the line; CR CR LF is one line end.
  f.Assign(dir.Write("lines", "a\rb\r\r\n7\x1a\n8"));
  f.Reset();
  f.ReadLn();
  EXPECT_EQ(f.ReadInt(), 7);
  f.ReadLn();  // stops at the Ctrl-Z
  EXPECT_TRUE(f.Eof());
  EXPECT_EQ(f.ReadInt(), 0);
  EXPECT_NO_THROW(f.CheckIO());
}

TEST(TextFile, EofDoesNotSkipBlanks) {
  TempDir dir;
  TTextFile f;
  f.Assign(dir.Write("blank", " "));
  f.Reset();
  EXPECT_FALSE(f.Eof());
  EXPECT_EQ(f.ReadInt(), 0);  // an exhausted file reads as 0, no error
  EXPECT_TRUE(f.Eof());
  EXPECT_NO_THROW(f.CheckIO());
}

TEST(TextFile, ErrorWaitsForCheckAndTheLastOneWins) {
  TempDir dir;
  TTextFile f;
  f.Assign(dir.Write("bad", "a 5 b\n9"));
  f.Reset();
  EXPECT_EQ(f.ReadInt(), 0);
  EXPECT_EQ(f.ReadInt(), 5);  // reading goes on after a bad number
  f.ReadLn();
  EXPECT_EQ(f.ReadInt(), 9);
  try {
    f.CheckIO();
    FAIL() << "no error raised";
  } catch (const EInOutError& e) {
    EXPECT_STREQ(e.what(), "Invalid numeric input");
    EXPECT_EQ(e.ErrorCode, 106);
  }
  EXPECT_NO_THROW(f.CheckIO());  // raising clears it
}

TEST(TextFile, OpenFailureCarriesTheSystemCode) {
  TempDir dir;
  TTextFile f;
  f.Assign(dir.Path("missing"));
  f.Reset();
  try {
    f.CheckIO();
    FAIL() << "no error raised";
  } catch (const EInOutError& e) {
    EXPECT_STREQ(e.what(), "File not found");
    EXPECT_EQ(e.ErrorCode, ENOENT);
  }
  EXPECT_TRUE(f.Eof());  // nothing open reads as the end
}

// Numbers straddling the reader's block boundary must not be split.
TEST(TextFile, NumbersAcrossBlockBoundaries) {
  TempDir dir;
  std::string text;
  for (int i = 0; i < 200000; ++i) text += std::to_string(i) + (i % 7 == 0 ? "\r\n" : " ");
  TTextFile f;
  f.Assign(dir.Write("big", text));
  f.Reset();
  for (int i = 0; i < 200000; ++i) ASSERT_EQ(f.ReadInt(), i);
  f.ReadLn();
  EXPECT_TRUE(f.Eof());
  EXPECT_NO_THROW(f.CheckIO());
}

}  // namespace

// How the bytes of an edge-list file become entries of the edge table, and
// every way a load can fail.
#ifndef _WIN32
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include "TestSupport.h"

namespace {

using Pairs = std::vector<std::pair<int32_t, int32_t>>;

// What a load of these pairs must leave: each pair both ways, in any order.
Pairs BothWays(const Pairs& pairs) {
  Pairs out;
  for (auto [a, b] : pairs) {
    out.emplace_back(a, b);
    out.emplace_back(b, a);
  }
  std::sort(out.begin(), out.end());
  return out;
}

struct ReadCase {
  const char* name;
  std::string bytes;
  Pairs pairs;  // the pairs the passes read, in file order

  friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }
};

class ReadingRules : public HostFixture, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadingRules, StoresEachPairBothWaysOrderedBySource) {
  const ReadCase& c = GetParam();
  LoadBytes(c.bytes);
  Pairs entries = Entries();
  EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end(),
                             [](auto& x, auto& y) { return x.first < y.first; }));
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, BothWays(c.pairs));
}

const std::string kCrLf = "\r\n";

INSTANTIATE_TEST_SUITE_P(
    Table, ReadingRules,
    ::testing::Values(
        ReadCase{"EmptyFile", "", {}},
        ReadCase{"OneLineCrLf", "1 2\r\n", {{1, 2}}},
        ReadCase{"OneLineLf", "1 2\n3 4", {{1, 2}, {3, 4}}},
        ReadCase{"NoLineEndAtEnd", "1 2", {{1, 2}}},
        ReadCase{"SpacesBeforeTheEndOnTheLastLine", "1 2   ", {{1, 2}}},
        ReadCase{"SpaceAfterLastLineEndIsOneMorePass", "1 2\r\n ", {{1, 2}, {0, 0}}},
        ReadCase{"EmptyLineAfterLastPair", "1 2\r\n\r\n", {{1, 2}, {0, 0}}},
        ReadCase{"ManyEmptyLinesStillOnePass", "1 2\r\n\r\n\r\n\r\n", {{1, 2}, {0, 0}}},
        ReadCase{"OnlyBlanks", " \t\r\n\r\n", {{0, 0}}},
        ReadCase{"EmptyLineBetweenPairs", "1 2\r\n\r\n3 4\r\n", {{1, 2}, {3, 4}}},
        ReadCase{"PairSpansTwoLinesRestSkipped", "1\r\n2 3\r\n", {{1, 2}}},
        ReadCase{"ThirdNumberSkipped", "1 2 3\r\n4 5\r\n", {{1, 2}, {4, 5}}},
        ReadCase{"TextAfterThePairIsNotChecked", "1 2 abc\r\n", {{1, 2}}},
        ReadCase{"LeadingZerosAreDecimal", "010 08", {{10, 8}}},
        ReadCase{"Hexadecimal", "$10 0x1F\nx2 X3\n0X4 $0000000005", {{16, 31}, {2, 3}, {4, 5}}},
        ReadCase{"Signs", "+7 0007", {{7, 7}}},
        ReadCase{"LargestVertex", "10000 $2710", {{10000, 10000}}},
        ReadCase{"CtrlZEndsTheData", "1 2\r\n\x1a" "3 4\r\n", {{1, 2}}},
        ReadCase{"CtrlZAfterABlankStillEndsAPass", "1 2\r\n \x1a" "3 4", {{1, 2}, {0, 0}}},
        ReadCase{"CtrlZEndsANumber", "1 2\x1a" "3", {{1, 2}}},
        ReadCase{"LoneCrDoesNotEndALine", "1 2\r3 4\r\n5 6", {{1, 2}, {5, 6}}},
        ReadCase{"CrCrLfIsOneLineEnd", "1 2\r\r\n3 4\r\n", {{1, 2}, {3, 4}}},
        ReadCase{"NulSeparatesLikeASpace", std::string("1\0" "2\n", 4), {{1, 2}}},
        ReadCase{"ControlBytesAreBlanks", "\x01" "1\x1f" "2\x0b\n", {{1, 2}}},
        ReadCase{"TabsAndSelfLoop", "\t5\t5\t\n", {{5, 5}}},
        ReadCase{"LiteralZeroPair", "0 0\n1 2\n", {{0, 0}, {1, 2}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ErrorCase {
  const char* name;
  std::string bytes;
  const char* message;

  friend void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }
};

class LoadErrors : public HostFixture, public ::testing::WithParamInterface<ErrorCase> {};

// Each failing load follows a good one of a different size, so a failure that
// touched EdgeCount shows. How a number is written wrong is TextFileTest's
// table; here, that the loader raises the reader's error wherever it falls.
TEST_P(LoadErrors, FailsAndKeepsTheEarlierCount) {
  const ErrorCase& c = GetParam();
  LoadBytes("1 2\n3 4\n5 6\n");
  ASSERT_EQ(EdgeCount, 6);
  Path = Dir.Write("bad.txt", c.bytes);
  EXPECT_EQ(LoadError(), c.message);
  EXPECT_EQ(EdgeCount, 6);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LoadErrors,
    ::testing::Values(
        ErrorCase{"LetterAsSecondNumber", "1 x\n", "Invalid numeric input"},
        ErrorCase{"CommentLine", "# edges\n1 2\n", "Invalid numeric input"},
        ErrorCase{"BadNumberOnALaterLine", "1 2\n3 4\n5 six\n7 8\n", "Invalid numeric input"},
        ErrorCase{"NegativeVertex", "-5 +7\n", "Vertex number out of range"},
        ErrorCase{"ZeroWithAVertex", "0 1\n", "Vertex number out of range"},
        ErrorCase{"AboveTheLargestVertex", "1 10001\n", "Vertex number out of range"},
        ErrorCase{"LargestInteger", "2147483647 1\n", "Vertex number out of range"},
        ErrorCase{"HexMinusOne", "$FFFFFFFF 1\n", "Vertex number out of range"},
        ErrorCase{"LastLineHoldsOneNumber", "1 2\r\n5", "Vertex number out of range"},
        ErrorCase{"CtrlZAfterTheFirstNumber", "1 2\n5\x1a" "6", "Vertex number out of range"},
        ErrorCase{"RunCutAfter32Bytes", std::string(32, '0') + "1 2\n", "Vertex number out of range"}),
    [](const auto& info) { return std::string(info.param.name); });

class LoadFileErrors : public HostFixture {};

TEST_F(LoadFileErrors, PathsThatDoNotOpen) {
#ifdef _WIN32
  GTEST_SKIP() << "these are POSIX's codes; FileWin32Test has Windows' own";
#endif
  const std::string file = Dir.Write("file.txt", "1 2\n");
  std::filesystem::create_directory(Dir.Native("folder"));
  struct Row {
    std::string path;
    const char* message;
    int code;
  };
  const Row rows[] = {
      {Dir.Path("missing.txt"), "File not found", ENOENT},
      {"", "File not found", ENOENT},
      {Dir.Path("no-such-folder/edges.txt"), "Invalid filename", ENOENT},
      {file + "/edges.txt", "Invalid filename", ENOTDIR},
      {Dir.Path(std::string(300, 'n')), "Invalid filename", ENAMETOOLONG},
      {Dir.Path("folder"), "File access denied", EISDIR},
      {Dir.Path("folder") + "/", "File access denied", EISDIR},
      {Dir.Path("file.txt") + std::string(1, '\0') + "x", "Invalid filename", ENOENT},
  };
  LoadBytes("1 2\n3 4\n5 6\n");
  for (const Row& row : rows) {
    Path = row.path;
    try {
      LoadEdges(EdgeCount);
      ADD_FAILURE() << "loaded " << row.path;
    } catch (const EInOutError& e) {
      EXPECT_STREQ(e.what(), row.message) << row.path;
      EXPECT_EQ(e.ErrorCode, row.code) << row.path;
    }
    EXPECT_EQ(EdgeCount, 6) << row.path;
  }
}

// Root reads any file, so as root the load runs in a child process that has
// become nobody (as CountTest.sh does with setpriv).
TEST_F(LoadFileErrors, UnreadableFileIsAccessDenied) {
#ifdef _WIN32
  GTEST_SKIP() << "chmod cannot deny reading on Windows (an ACL would); FileWin32Test denies it by a lock";
#else
  Path = Dir.Write("locked.txt", "1 2\n");
  chmod(Path.c_str(), 0);
  if (geteuid() != 0) {
    EXPECT_EQ(LoadError(), "File access denied");
    return;
  }
  chmod(std::filesystem::path(Path).parent_path().c_str(), 0755);
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeEnds[0]);
    const gid_t nobody = 65534;
    std::string text = setgroups(0, nullptr) == 0 && setgid(nobody) == 0 && setuid(nobody) == 0
                           ? LoadError()
                           : "could not become nobody";
    if (write(pipeEnds[1], text.data(), text.size()) < 0) _exit(2);
    _exit(0);
  }
  close(pipeEnds[1]);
  std::string text;
  char chunk[256];
  for (ssize_t n; (n = read(pipeEnds[0], chunk, sizeof chunk)) > 0;) text.append(chunk, n);
  close(pipeEnds[0]);
  int status;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  if (text == "could not become nobody") GTEST_SKIP() << "root may not become nobody here";
  EXPECT_EQ(text, "File access denied");
#endif
}

TEST_F(LoadFileErrors, SameFileLoadsAgainAfterTheFailure) {
  Path = Dir.Path("later.txt");
  EXPECT_EQ(LoadError(), "File not found");
  Dir.Write("later.txt", "1 2\n");
  EXPECT_EQ(LoadError(), "");
  EXPECT_EQ(EdgeCount, 2);
}

// A named pipe is read as any reader reads one: the load waits for a writer
// and then takes everything it writes, however slowly. Each writer gives up
// after a few seconds without a reader, so a load that did not wait fails
// the test instead of leaving the writer stuck.
TEST_F(HostFixture, FifoIsReadFromItsWriterToTheEnd) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no FIFO in its file system (mkfifo)";
#else
  using namespace std::chrono_literals;
  struct Row {
    const char* name;
    std::chrono::milliseconds connectAfter;
    std::vector<std::string> pieces;  // written with a pause between them
    int32_t entries;
  };
  const Row rows[] = {
      {"writer connects late", 300ms, {"1 2\n3 4\n"}, 4},
      {"writer writes slowly in pieces", 0ms, {"1", " 2\n3", " 4", "\n5 6"}, 6},
      {"writer closes without writing", 100ms, {}, 0},
  };
  for (const Row& row : rows) {
    Path = Dir.Path("fifo");
    ASSERT_EQ(mkfifo(Path.c_str(), 0600), 0);
    std::thread writer([&] {
      std::this_thread::sleep_for(row.connectAfter);
      int fd = -1;
      for (auto giveUp = std::chrono::steady_clock::now() + 5s;
           fd < 0 && std::chrono::steady_clock::now() < giveUp; std::this_thread::sleep_for(10ms))
        fd = open(Path.c_str(), O_WRONLY | O_NONBLOCK);  // fails while there is no reader
      if (fd < 0) return;
      fcntl(fd, F_SETFL, 0);
      for (const std::string& piece : row.pieces) {
        std::this_thread::sleep_for(50ms);
        EXPECT_EQ(write(fd, piece.data(), piece.size()), static_cast<ssize_t>(piece.size())) << row.name;
      }
      close(fd);
    });
    EdgeCount = -1;
    EXPECT_EQ(LoadError(), "") << row.name;
    writer.join();
    EXPECT_EQ(EdgeCount, row.entries) << row.name;
    unlink(Path.c_str());
  }
#endif
}

// A shorter load rewrites only its own entries; the older ones above it stay
// and a later count ignores them (ComponentsTest checks the count).
TEST_F(HostFixture, ShorterLoadLeavesOlderEntriesAboveTheCount) {
  LoadBytes("1 2\n3 4\n5 6\n7 8\n9 10\n");
  ASSERT_EQ(EdgeCount, 10);
  LoadBytes("1 2\n3 4\n5 6\n");
  EXPECT_EQ(EdgeCount, 6);
  Pairs rest;
  for (int32_t i = 7; i <= 10; ++i) rest.emplace_back(Edges[i].Source, Edges[i].Target);
  EXPECT_EQ(rest, (Pairs{{7, 8}, {8, 7}, {9, 10}, {10, 9}}));
}

}  // namespace

// The rule by which the windows, komponens-count and the page all turn an
// error's message into the text they show; each of them is tested only for
// using it.
#include <string>

#include "TestSupport.h"

namespace {

TEST(ErrorBoxText, PeriodAfterACharacterAboveTheFullStop) {
  struct Row {
    std::string message;
    std::string shown;
  };
  const Row rows[] = {
      {"File not found", "File not found."},
      {"I/O error 5", "I/O error 5."},
      {"Stopped.", "Stopped."},
      {"a-", "a-"},             // '-' is 45
      {"a/", "a/."},            // '/' is 47
      {"a ", "a "},             // a blank sorts before the period
      {"hiba: \xc3\xa1", "hiba: \xc3\xa1."},  // á: every byte of it is above 46
      {"", ""},
  };
  for (const Row& row : rows) EXPECT_EQ(ErrorBoxText(row.message), row.shown) << '"' << row.message << '"';
}

}  // namespace

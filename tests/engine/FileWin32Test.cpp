// The reader's file layer on Windows: UTF-8 paths, the sharing it asks for,
// and the system's errors as the messages users see on every system.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "TestSupport.h"
#include "TextFile.h"

namespace {

// Wine looks a name of any length up and reports an over-long one as
// missing; Windows refuses it as a name it cannot hold.
const bool kUnderWine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;

struct OpenCase {
  const char* name;
  std::string path;
  const char* message;
  int code;  // 0: whichever code the system chooses for the message
};

// The message and code that opening path leaves pending.
std::pair<std::string, int> OpenError(const std::string& path) {
  TTextFile file;
  file.Assign(path);
  file.Reset();
  try {
    file.CheckIO();
  } catch (const EInOutError& e) {
    return {e.what(), e.ErrorCode};
  }
  return {"opened", 0};
}

TEST(FileWin32, PathsThatDoNotOpen) {
  TempDir dir;
  const std::string file = dir.Write("file.txt", "1 2\n");
  std::filesystem::create_directory(dir.Native("folder"));
  std::string longPath = dir.Path("");
  while (longPath.size() <= 260) longPath += "abcdefghij\\";
  longPath += "edges.txt";

  const OpenCase rows[] = {
      {"missing file", dir.Path("missing.txt"), "File not found", ERROR_FILE_NOT_FOUND},
      {"missing folder", dir.Path("no-such-folder\\edges.txt"), "Invalid filename", ERROR_PATH_NOT_FOUND},
      {"file as a folder", file + "\\edges.txt", "Invalid filename", ERROR_PATH_NOT_FOUND},
      {"folder as the file", dir.Path("folder"), "File access denied", ERROR_ACCESS_DENIED},
      {"path over 260 characters", longPath, "Invalid filename", 0},
      {"one name over 255 characters", dir.Path(std::string(300, 'n')),
       kUnderWine ? "File not found" : "Invalid filename", 0},
      {"'<' in the name", dir.Path("a<b.txt"), "Invalid filename", ERROR_INVALID_NAME},
      // Windows itself calls this a missing folder.
      {"empty path", "", "File not found", ERROR_FILE_NOT_FOUND},
      {"NUL in the path", file + std::string(1, '\0') + "x", "Invalid filename", ERROR_INVALID_NAME},
      {"bytes that are not UTF-8", dir.Path("") + "gr\xE1" "f.txt", "Invalid filename", ERROR_INVALID_NAME},
  };
  for (const OpenCase& row : rows) {
    const auto [message, code] = OpenError(row.path);
    EXPECT_EQ(message, row.message) << row.name;
    if (row.code != 0) {
      EXPECT_EQ(code, row.code) << row.name;
    }
  }
}

TEST(FileWin32, NamesBeyondAsciiOpen) {
  TempDir dir;
  for (const char* name : {"gráf.txt", "\xCE\xB3\xCF\x81\xCE\xAC\xCF\x86\xCE\xBF\xCF\x82.txt", "\xF0\x9D\x94\xBE.txt"}) {
    TTextFile file;
    file.Assign(dir.Write(name, "42\n"));
    file.Reset();
    EXPECT_NO_THROW(file.CheckIO()) << name;
    EXPECT_EQ(file.ReadInt(), 42) << name;
  }
}

// Open for reading by another program, the way Windows' sharing modes say.
HANDLE OpenElsewhere(const std::filesystem::path& path, DWORD access, DWORD share) {
  return CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING, 0, nullptr);
}

TEST(FileWin32, OthersMayReadTheOpenFileButNotWriteIt) {
  TempDir dir;
  TTextFile file;
  file.Assign(dir.Write("edges.txt", "1 2\n"));
  file.Reset();
  file.CheckIO();

  const HANDLE reader = OpenElsewhere(dir.Native("edges.txt"), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
  EXPECT_NE(reader, INVALID_HANDLE_VALUE);
  CloseHandle(reader);
  const HANDLE writer = OpenElsewhere(dir.Native("edges.txt"), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
  EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
  EXPECT_EQ(file.ReadInt(), 1);
}

TEST(FileWin32, FileAnotherProgramWritesIsAccessDenied) {
  TempDir dir;
  const std::string path = dir.Write("edges.txt", "1 2\n");
  const HANDLE writer = OpenElsewhere(dir.Native("edges.txt"), GENERIC_WRITE, FILE_SHARE_READ);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  EXPECT_EQ(OpenError(path), std::make_pair(std::string("File access denied"), int(ERROR_SHARING_VIOLATION)));
  CloseHandle(writer);
  EXPECT_EQ(OpenError(path).first, "opened");
}

}  // namespace

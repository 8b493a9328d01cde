// The reader's file layer on Windows: UTF-8 paths, the sharing it asks for,
// and the system's errors as the messages users see on every system.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "LongPathWin32.h"
#include "TestFiles.h"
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
  while (longPath.size() <= 260) longPath += "no-such-folder\\";
  longPath += "edges.txt";

  const OpenCase rows[] = {
      {"missing file", dir.Path("missing.txt"), "File not found", ERROR_FILE_NOT_FOUND},
      {"missing folder", dir.Path("no-such-folder\\edges.txt"), "Invalid filename", ERROR_PATH_NOT_FOUND},
      {"file as a folder", file + "\\edges.txt", "Invalid filename", ERROR_PATH_NOT_FOUND},
      {"folder as the file", dir.Path("folder"), "File access denied", ERROR_ACCESS_DENIED},
      {"missing folders on a path over 260 characters", longPath, "Invalid filename", ERROR_PATH_NOT_FOUND},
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

// What CreateFileW is given for each kind of path.
TEST(FileWin32, PathsAreOpenedInTheirLongForm) {
  wchar_t current[1024];
  ASSERT_GT(GetCurrentDirectoryW(1024, current), 0u);
  std::wstring here = current;
  if (here.back() != L'\\') here += L'\\';
  const struct {
    const wchar_t* path;
    std::wstring openedAs;
  } rows[] = {
      {L"C:\\data\\edges.txt", L"\\\\?\\C:\\data\\edges.txt"},
      {L"C:/data/edges.txt", L"\\\\?\\C:\\data\\edges.txt"},
      {L"C:\\data\\old\\..\\.\\edges.txt", L"\\\\?\\C:\\data\\edges.txt"},
      {L"edges.txt", L"\\\\?\\" + here + L"edges.txt"},
      {L"\\\\server\\share\\edges.txt", L"\\\\?\\UNC\\server\\share\\edges.txt"},
      {L"//server/share/edges.txt", L"\\\\?\\UNC\\server\\share\\edges.txt"},
      {L"\\\\?\\C:\\data\\edges.txt", L"\\\\?\\C:\\data\\edges.txt"},
      {L"\\\\?\\C:/as/it/is", L"\\\\?\\C:/as/it/is"},
      {L"\\\\.\\COM1", L"\\\\.\\COM1"},
  };
  for (const auto& row : rows) {
    std::wstring opened;
    unsigned long error = 0;
    EXPECT_TRUE(OpenablePath(row.path, opened, error)) << EnginePath(row.path);
    EXPECT_EQ(EnginePath(opened), EnginePath(row.openedAs)) << EnginePath(row.path);
  }
}

// The "\\?\" form of a full path, which Windows takes at any length.
std::wstring Verbatim(const std::filesystem::path& path) { return L"\\\\?\\" + path.wstring(); }

// A chain of real folders whose last one's path is past 260 characters,
// made and removed through the "\\?\" form, since the usual one stops short.
class LongChain {
 public:
  explicit LongChain(const TempDir& dir) {
    std::filesystem::path folder = dir.Native("");
    while (folder.wstring().size() <= 300) {
      folder /= L"abcdefghijklmnopqrstuvwxyz";
      folders_.push_back(folder);
      EXPECT_TRUE(CreateDirectoryW(Verbatim(folder).c_str(), nullptr)) << GetLastError();
    }
    file_ = folder / L"edges.txt";
    const HANDLE file = CreateFileW(Verbatim(file_).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, "42 7\n", 5, &written, nullptr));
    CloseHandle(file);
  }
  ~LongChain() {
    DeleteFileW(Verbatim(file_).c_str());
    for (auto folder = folders_.rbegin(); folder != folders_.rend(); ++folder)
      RemoveDirectoryW(Verbatim(*folder).c_str());
  }
  const std::filesystem::path& File() const { return file_; }

 private:
  std::vector<std::filesystem::path> folders_;
  std::filesystem::path file_;
};

TEST(FileWin32, PathsPastTheOldLimitOpen) {
  TempDir dir;
  const LongChain chain(dir);
  const std::string path = EnginePath(chain.File());
  ASSERT_GT(path.size(), 300u);
  std::string slashes = path;
  std::replace(slashes.begin(), slashes.end(), '\\', '/');
  for (const std::string& form : {path, slashes, "\\\\?\\" + path}) {
    TTextFile file;
    file.Assign(form);
    file.Reset();
    EXPECT_NO_THROW(file.CheckIO()) << form;
    EXPECT_EQ(file.ReadInt(), 42) << form;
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

// The counter's second thread reads a large file from its middle on a
// handle of its own, while the first reads on from the start.
TEST(FileWin32, APartOfAnOpenFileReadsFromItsOffsetOnItsOwn) {
  TempDir dir;
  int code;
  std::string message;
  const TFileHandle file = FileOpen(dir.Write("edges.txt", "1 2\n3 4\n"), code, message);
  ASSERT_NE(file, kNoFile) << message;
  EXPECT_EQ(FileRegularSize(file), 8);
  const TFileHandle part = FileOpenPart(file, 4);
  ASSERT_NE(part, kNoFile);
  const auto readAll = [&code](TFileHandle handle) {
    unsigned char bytes[16];
    const ptrdiff_t n = FileRead(handle, bytes, sizeof bytes, code);
    return std::string(bytes, bytes + std::max<ptrdiff_t>(n, 0));
  };
  EXPECT_EQ(readAll(part), "3 4\n");
  EXPECT_EQ(readAll(file), "1 2\n3 4\n");
  FileClose(part);
  FileClose(file);

  HANDLE readEnd, writeEnd;
  ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
  EXPECT_EQ(FileRegularSize(reinterpret_cast<TFileHandle>(readEnd)), -1);
  CloseHandle(readEnd);
  CloseHandle(writeEnd);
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

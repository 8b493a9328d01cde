// Drives komponens.exe as a user would: starts it, finds the window by its
// title and its controls by their captions, types into the path box, clicks
// (posted, as a sent BM_CLICK returns only once the box it opens is closed),
// reads every box that opens and closes it, and closes the window. Every case
// starts a fresh program.
//
//   WindowDriver KOMPONENS_EXE EXAMPLES_FOLDER [DPI [CASE...]]
//
// The program runs in a fresh folder holding copies of the examples. DPI is
// the dpi the window is expected to scale to (0 or none: whatever the window
// reports). Prints one line a case; exits 1 when any case failed.
#include <windows.h>
#include <commctrl.h>
#include <dlgs.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

const std::wstring Caption = L"Gráf komponens számítás";
constexpr DWORD WaitMs = 15000;

std::string Utf8(const std::wstring& text) {
  std::string narrow(text.size() * 3, '\0');
  narrow.resize(WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), narrow.data(), int(narrow.size()),
                                    nullptr, nullptr));
  return narrow;
}

struct TFailure {
  std::wstring What;
};

void Check(bool ok, const std::wstring& what) {
  if (!ok) throw TFailure{what};
}

void CheckEqual(const std::wstring& expected, const std::wstring& actual, const std::wstring& what) {
  Check(expected == actual, what + L": expected \"" + expected + L"\", got \"" + actual + L"\"");
}

// Polls until found() gives a window or the wait is over.
HWND WaitFor(const std::function<HWND()>& found, const std::wstring& what) {
  const ULONGLONG end = GetTickCount64() + WaitMs;
  for (;;) {
    if (HWND window = found()) return window;
    Check(GetTickCount64() < end, L"timed out waiting for " + what);
    Sleep(10);
  }
}

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = L"";
  GetClassNameW(window, name, 64);
  return name;
}

// A control's text, read through the control itself (another process's
// controls do not share their text otherwise).
std::wstring TextOf(HWND window) {
  std::wstring text(32768, L'\0');
  DWORD_PTR length = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                      WaitMs, &length);
  text.resize(length);
  return text;
}

void SetText(HWND window, const std::wstring& text) {
  SendMessageTimeoutW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG, WaitMs,
                      nullptr);
}

std::vector<HWND> Children(HWND parent) {
  std::vector<HWND> found;
  EnumChildWindows(
      parent, [](HWND child, LPARAM list) { return reinterpret_cast<std::vector<HWND>*>(list)->push_back(child), TRUE; },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

RECT ClientPlace(HWND control) {
  RECT place;
  GetWindowRect(control, &place);
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&place), 2);
  return place;
}

std::wstring Describe(const RECT& r) {
  return std::to_wstring(r.left) + L"," + std::to_wstring(r.top) + L" " + std::to_wstring(r.right - r.left) + L"x" +
         std::to_wstring(r.bottom - r.top);
}

// The icon in a box's body: none, or the nearest of the system's own.
enum class TIcon { None, Error, Warning, Information, Question };

// What a message box showed.
struct TBox {
  std::wstring Caption, Text;
  TIcon Icon = TIcon::None;
  std::wstring IconDifferences;  // how far each system icon was from it
  std::vector<std::wstring> Buttons;
};

struct TProgram {
  PROCESS_INFORMATION Process{};
  DWORD Thread = 0;  // the window's thread
  HWND Form = nullptr, EditFile = nullptr, BtnFile = nullptr, BtnCount = nullptr;
};

// Every program a case started; whatever is still running after the case is
// ended, so that a failed case leaves nothing behind.
std::vector<HANDLE> Started;

struct TSetting {
  std::wstring Exe, Folder;
  int Dpi = 0;
};

// The dpi the window is expected to scale to.
int DpiOf(const TSetting& setting, HWND form) { return setting.Dpi ? setting.Dpi : int(GetDpiForWindow(form)); }

// A fresh folder in the temporary folder with the examples in it, and an
// empty folder "other" for the file dialog to go to. Fresh, not only named
// after this process: under Wine the run at the second dpi may get the same
// process id as the first, and a file the first one's cleanup left to be
// deleted on its last close may still stand in its folder.
std::wstring MakeWorkFolder(const std::wstring& examples) {
  std::wstring temp(MAX_PATH + 1, L'\0');
  temp.resize(GetTempPathW(DWORD(temp.size()), temp.data()));
  // The file dialog gives long names; so must the folder the cases compare.
  std::wstring longTemp(32768, L'\0');
  const DWORD length = GetLongPathNameW(temp.c_str(), longTemp.data(), DWORD(longTemp.size()));
  if (length > 0 && length < longTemp.size()) temp.assign(longTemp.data(), length);
  std::wstring folder;
  for (int n = 0;; ++n) {
    folder = temp + L"komponens-driver-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(n);
    if (CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  CreateDirectoryW((folder + L"\\other").c_str(), nullptr);
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW((examples + L"\\*.txt").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do
      CopyFileW((examples + L"\\" + found.cFileName).c_str(), (folder + L"\\" + found.cFileName).c_str(), FALSE);
    while (FindNextFileW(search, &found));
    FindClose(search);
  }
  return folder;
}

void RemoveWorkFolder(const std::wstring& folder) {
  for (const std::wstring& inner : {folder + L"\\other", folder}) {
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((inner + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do
        DeleteFileW((inner + L"\\" + found.cFileName).c_str());
      while (FindNextFileW(search, &found));
      FindClose(search);
    }
    RemoveDirectoryW(inner.c_str());
  }
}

TProgram Start(const TSetting& setting, const std::wstring& exe) {
  TProgram program;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  std::wstring commandLine = L"\"" + exe + L"\"";
  // Under Wine on a busy machine a start can fail for a moment: a few tries,
  // the last one's error reported.
  bool started = false;
  DWORD error = 0;
  for (int attempt = 0; attempt < 3 && !started; ++attempt) {
    if (attempt > 0) Sleep(500);
    started = CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                             setting.Folder.c_str(), &startup, &program.Process);
    if (!started) error = GetLastError();
  }
  Check(started, L"cannot start " + exe + L" (error " + std::to_wstring(error) + L")");
  CloseHandle(program.Process.hThread);
  Started.push_back(program.Process.hProcess);
  const DWORD id = program.Process.dwProcessId;
  program.Form = WaitFor(
      [id] {
        HWND form = nullptr;
        while ((form = FindWindowExW(nullptr, form, nullptr, Caption.c_str()))) {
          DWORD owner = 0;
          GetWindowThreadProcessId(form, &owner);
          if (owner == id && IsWindowVisible(form)) return form;
        }
        return HWND(nullptr);
      },
      L"the window");
  WaitForInputIdle(program.Process.hProcess, WaitMs);
  program.Thread = GetWindowThreadProcessId(program.Form, nullptr);
  program.EditFile = FindWindowExW(program.Form, nullptr, L"Edit", nullptr);
  program.BtnFile = FindWindowExW(program.Form, nullptr, L"Button", L"Browse");
  program.BtnCount = FindWindowExW(program.Form, nullptr, L"Button", L"Count");
  Check(program.EditFile && program.BtnFile && program.BtnCount, L"path box, Browse and Count not all found");
  return program;
}

TProgram Start(const TSetting& setting) { return Start(setting, setting.Exe); }

// The box or dialog the window has open: a dialog window owned by it.
HWND OpenBox(const TProgram& program) {
  struct TSearch {
    HWND Owner, Found;
  } search{program.Form, nullptr};
  EnumThreadWindows(
      program.Thread,
      [](HWND window, LPARAM data) {
        auto* s = reinterpret_cast<TSearch*>(data);
        if (GetWindow(window, GW_OWNER) == s->Owner && IsWindowVisible(window) && ClassOf(window) == L"#32770") {
          s->Found = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

HWND WaitForBox(const TProgram& program) {
  return WaitFor([&] { return OpenBox(program); }, L"a box");
}

void WaitGone(HWND window, const std::wstring& what) {
  WaitFor([window] { return IsWindow(window) ? HWND(nullptr) : HWND(1); }, what + L" to close");
}

void Click(HWND button) { PostMessageW(button, BM_CLICK, 0, 0); }

void PressKey(const TProgram& program, WPARAM key) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  GetGUIThreadInfo(program.Thread, &info);
  PostMessageW(info.hwndFocus ? info.hwndFocus : program.Form, WM_KEYDOWN, key, 1);
  PostMessageW(info.hwndFocus ? info.hwndFocus : program.Form, WM_KEYUP, key, 1 | (3u << 30));
}

// Returns once the window's thread has handled every message posted to it
// before, and what handling those posted in turn: twice, a new text limit
// posted to the path box behind them has taken effect. (A message sent alone
// proves nothing: the thread answers sent messages before it takes the
// posted ones.) Returns at once when the path box is gone.
void WaitHandled(const TProgram& program) {
  static WPARAM mark = 100000;  // far above any path's length
  for (int round = 0; round < 2; ++round) {
    const WPARAM limit = ++mark;
    PostMessageW(program.EditFile, EM_SETLIMITTEXT, limit, 0);
    WaitFor(
        [&] {
          DWORD_PTR now = 0;
          const bool answered =
              SendMessageTimeoutW(program.EditFile, EM_GETLIMITTEXT, 0, 0, SMTO_ABORTIFHUNG, WaitMs, &now);
          return !IsWindow(program.EditFile) || (answered && now == limit) ? program.Form : nullptr;
        },
        L"the window to handle what was posted to it");
  }
}

// Waits until window's text is expected; fails with the text it last had.
void WaitText(HWND window, const std::wstring& expected, const std::wstring& what) {
  const ULONGLONG end = GetTickCount64() + WaitMs;
  std::wstring text;
  while ((text = TextOf(window)) != expected && GetTickCount64() < end) Sleep(10);
  CheckEqual(expected, text, what);
}

HWND Focus(const TProgram& program) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  GetGUIThreadInfo(program.Thread, &info);
  return info.hwndFocus;
}

// The pixels of a rectangle of dc, 0xRRGGBB each, row by row.
std::vector<DWORD> Pixels(HDC dc, int left, int top, int width, int height) {
  std::vector<DWORD> pixels(size_t(width) * height);
  const HDC memory = CreateCompatibleDC(dc);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap) {
    const HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, dc, left, top, SRCCOPY);
    GdiFlush();
    const auto* copied = static_cast<const DWORD*>(bits);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = copied[i] & 0xFFFFFF;
    SelectObject(memory, old);
    DeleteObject(bitmap);
  }
  DeleteDC(memory);
  return pixels;
}

// The system's icon id drawn here at width x height over background.
std::vector<DWORD> SystemIcon(const wchar_t* id, int width, int height, DWORD background) {
  const HDC screen = GetDC(nullptr);
  const HDC memory = CreateCompatibleDC(screen);
  const HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  const HGDIOBJ old = SelectObject(memory, bitmap);
  const HBRUSH brush = CreateSolidBrush(RGB(background >> 16, background >> 8 & 0xFF, background & 0xFF));
  const RECT all{0, 0, width, height};
  FillRect(memory, &all, brush);
  DeleteObject(brush);
  DrawIconEx(memory, 0, 0, LoadIconW(nullptr, id), width, height, 0, nullptr, DI_NORMAL);
  std::vector<DWORD> pixels = Pixels(memory, 0, 0, width, height);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return pixels;
}

// The bounding box of the dark pixels (text on a light ground) of width x
// height pixels, as "WxH".
std::wstring InkSize(const std::vector<DWORD>& pixels, int width, int height) {
  int left = width, top = height, right = -1, bottom = -1;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const DWORD p = pixels[size_t(y) * width + x];
      if ((p >> 16) + (p >> 8 & 0xFF) + (p & 0xFF) >= 3 * 128) continue;
      left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    }
  return std::to_wstring(right - left + 1) + L"x" + std::to_wstring(bottom - top + 1);
}

// The size of text's ink in Microsoft Sans Serif 8 point at dpi, drawn here.
std::wstring ExpectedInkSize(const std::wstring& text, int dpi) {
  LOGFONTW face{};
  face.lfHeight = -MulDiv(11, dpi, 96);
  face.lfWeight = FW_NORMAL;
  face.lfCharSet = DEFAULT_CHARSET;
  wcscpy_s(face.lfFaceName, L"Microsoft Sans Serif");
  const HFONT font = CreateFontIndirectW(&face);
  const int width = MulDiv(200, dpi, 96), height = MulDiv(50, dpi, 96);
  const HDC screen = GetDC(nullptr);
  const HDC memory = CreateCompatibleDC(screen);
  const HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  const HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
  const HGDIOBJ oldFont = SelectObject(memory, font);
  RECT all{0, 0, width, height};
  FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetTextColor(memory, RGB(0, 0, 0));
  SetBkMode(memory, TRANSPARENT);
  DrawTextW(memory, text.c_str(), int(text.size()), &all, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  const std::wstring size = InkSize(Pixels(memory, 0, 0, width, height), width, height);
  SelectObject(memory, oldFont);
  SelectObject(memory, oldBitmap);
  DeleteObject(bitmap);
  DeleteObject(font);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return size;
}

// The size of the ink of a button's caption on the screen, inside its frame.
std::wstring ShownInkSize(HWND button, int dpi) {
  RECT place;
  GetWindowRect(button, &place);
  const int inset = MulDiv(4, dpi, 96);
  const int width = place.right - place.left - 2 * inset, height = place.bottom - place.top - 2 * inset;
  const HDC screen = GetDC(nullptr);
  const std::vector<DWORD> pixels = Pixels(screen, place.left + inset, place.top + inset, width, height);
  ReleaseDC(nullptr, screen);
  return InkSize(pixels, width, height);
}

// Which system icon the icon control shows on the screen: the nearest of
// them, drawn here at the control's size. The screen is read because the
// icon belongs to the other process, whose handle Wine's GetIconInfo refuses
// and whose window PrintWindow leaves blank. The copy is taken once the box
// has painted: when it is one of the icons exactly, or else when it shows
// something and has stopped changing.
TIcon ShownIcon(HWND control, std::wstring& differences) {
  RECT place;
  GetWindowRect(control, &place);
  const int width = place.right - place.left, height = place.bottom - place.top;
  const struct {
    const wchar_t* Id;
    TIcon Icon;
    const wchar_t* Name;
  } icons[] = {{IDI_ERROR, TIcon::Error, L"error"},
               {IDI_WARNING, TIcon::Warning, L"warning"},
               {IDI_INFORMATION, TIcon::Information, L"information"},
               {IDI_QUESTION, TIcon::Question, L"question"}};
  const HDC screen = GetDC(nullptr);
  std::vector<DWORD> shown, before;
  TIcon nearest = TIcon::None;
  const ULONGLONG end = GetTickCount64() + WaitMs;
  for (bool settled = false; !settled; before = shown) {
    Sleep(50);
    shown = Pixels(screen, place.left, place.top, width, height);
    size_t fewest = shown.size() + 1;
    differences.clear();
    for (const auto& icon : icons) {
      const std::vector<DWORD> drawn = SystemIcon(icon.Id, width, height, shown.empty() ? 0 : shown[0]);
      size_t differing = 0;
      for (size_t i = 0; i < shown.size(); ++i) differing += shown[i] != drawn[i];
      differences += std::wstring(differences.empty() ? L"" : L", ") + icon.Name + L" " + std::to_wstring(differing);
      if (differing < fewest) fewest = differing, nearest = icon.Icon;
    }
    const bool blank = std::all_of(shown.begin(), shown.end(), [&](DWORD p) { return p == shown[0]; });
    settled = fewest == 0 || (!blank && shown == before) || GetTickCount64() > end;
  }
  ReleaseDC(nullptr, screen);
  return nearest;
}

// Reads the open box and closes it with its button.
TBox TakeBox(const TProgram& program) {
  const HWND box = WaitForBox(program);
  TBox seen;
  seen.Caption = TextOf(box);
  HWND ok = nullptr;
  for (HWND child : Children(box)) {
    const std::wstring kind = ClassOf(child);
    if (kind == L"Button") {
      seen.Buttons.push_back(TextOf(child));
      ok = child;
    } else if (kind == L"Static" && (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
      // The box keeps its icon control even when it has no icon.
      if (SendMessageW(child, STM_GETICON, 0, 0)) seen.Icon = ShownIcon(child, seen.IconDifferences);
    } else if (kind == L"Static" && IsWindowVisible(child)) {
      const std::wstring text = TextOf(child);
      if (!text.empty()) seen.Text = text;
    }
  }
  Check(ok != nullptr, L"a box without a button");
  Click(ok);
  WaitGone(box, L"the box");
  return seen;
}

// Counts path and checks the box: caption, text, icon, one OK button.
void CountAndCheck(const TProgram& program, const std::wstring& path, const std::wstring& text, TIcon icon,
                   const std::wstring& caption = L"komponens") {
  SetText(program.EditFile, path);
  Click(program.BtnCount);
  const TBox box = TakeBox(program);
  const std::wstring what = L"Count of \"" + path + L"\"";
  CheckEqual(text, box.Text, what + L", text");
  CheckEqual(caption, box.Caption, what + L", caption");
  Check(box.Icon == icon, what + (icon == TIcon::Error ? L": not the error icon" : L": an icon") + L" (pixels off: " +
                             box.IconDifferences + L")");
  Check(box.Buttons == std::vector<std::wstring>{L"OK"}, what + L": not one OK button");
  // The window as it was before the click.
  WaitHandled(program);
  CheckEqual(path, TextOf(program.EditFile), what + L", the path box after the box");
}

// Closes the window as a user does; the program must end with exit code 0.
void Close(TProgram& program) {
  PostMessageW(program.Form, WM_CLOSE, 0, 0);
  Check(WaitForSingleObject(program.Process.hProcess, WaitMs) == WAIT_OBJECT_0, L"the program did not end");
  DWORD code = 1;
  GetExitCodeProcess(program.Process.hProcess, &code);
  Check(code == 0, L"exit code " + std::to_wstring(code));
}

void CheckPlace(HWND control, int left, int top, int width, int height, int dpi, const std::wstring& what) {
  const auto s = [dpi](int pixels) { return MulDiv(pixels, dpi, 96); };
  const RECT expected{s(left), s(top), s(left) + s(width), s(top) + s(height)};
  CheckEqual(Describe(expected), Describe(ClientPlace(control)), what + L" place");
}

void CheckControlPlaces(const TProgram& p, const TSetting& s) {
  const int dpi = DpiOf(s, p.Form);
  CheckPlace(p.EditFile, 16, 24, 121, 21, dpi, L"EditFile");
  CheckPlace(p.BtnFile, 152, 24, 75, 25, dpi, L"BtnFile");
  CheckPlace(p.BtnCount, 88, 56, 75, 25, dpi, L"BtnCount");
}

// The open-file dialog's file name field.
HWND FileNameField(HWND dialog) {
  HWND field = GetDlgItem(dialog, cmb13);
  return field && IsWindowVisible(field) ? field : GetDlgItem(dialog, edt1);
}

struct TCase {
  const wchar_t* Name;
  std::function<void(const TSetting&)> Run;
};

const std::vector<TCase> Cases = {
    {L"examples",
     [](const TSetting& s) {
       TProgram p = Start(s);
       struct {
         const wchar_t* File;
         const wchar_t* Text;
         TIcon Icon;
       } const examples[] = {
           {L"triangle.txt", L"Komponensek száma: 9998", TIcon::None},
           {L"path.txt", L"Komponensek száma: 9996", TIcon::None},
           {L"two-components.txt", L"Komponensek száma: 9997", TIcon::None},
           {L"odd-rules.txt", L"Komponensek száma: 9997", TIcon::None},
           {L"bad-number.txt", L"Invalid numeric input.", TIcon::Error},
       };
       for (const auto& example : examples) CountAndCheck(p, s.Folder + L"\\" + example.File, example.Text, example.Icon);
       Close(p);
     }},
    {L"errors",
     [](const TSetting& s) {
       TProgram p = Start(s);
       CountAndCheck(p, L"", L"File not found.", TIcon::Error);
       CountAndCheck(p, s.Folder, L"File access denied.", TIcon::Error);
       CountAndCheck(p, s.Folder + L"\\no-such-folder\\triangle.txt", L"Invalid filename.", TIcon::Error);
       Close(p);
     }},
    {L"missing then corrected",
     [](const TSetting& s) {
       TProgram p = Start(s);
       CountAndCheck(p, L"triangel.txt", L"File not found.", TIcon::Error);
       CountAndCheck(p, L"triangle.txt", L"Komponensek száma: 9998", TIcon::None);
       Close(p);
     }},
    {L"twice",
     [](const TSetting& s) {
       TProgram p = Start(s);
       CountAndCheck(p, L"two-components.txt", L"Komponensek száma: 9997", TIcon::None);
       CountAndCheck(p, L"two-components.txt", L"Komponensek száma: 9997", TIcon::None);
       Close(p);
     }},
    {L"accented name",
     [](const TSetting& s) {
       const std::wstring name = s.Folder + L"\\gráf ütés.txt";
       Check(CopyFileW((s.Folder + L"\\path.txt").c_str(), name.c_str(), FALSE), L"cannot copy to " + name);
       TProgram p = Start(s);
       CountAndCheck(p, name, L"Komponensek száma: 9996", TIcon::None);
       CountAndCheck(p, L"gráf ütés.txt", L"Komponensek száma: 9996", TIcon::None);
       Close(p);
     }},
    {L"title from the program's name",
     [](const TSetting& s) {
       const std::wstring copy = s.Folder + L"\\ÁRVÍZ.Tűrő.exe";
       Check(CopyFileW(s.Exe.c_str(), copy.c_str(), FALSE), L"cannot copy to " + copy);
       TProgram p = Start(s, copy);
       CountAndCheck(p, L"missing.txt", L"File not found.", TIcon::Error, L"Árvíz");
       CountAndCheck(p, L"triangle.txt", L"Komponensek száma: 9998", TIcon::None, L"Árvíz");
       Close(p);
       DeleteFileW(copy.c_str());
     }},
    {L"browse cancelled on a fresh start",
     [](const TSetting& s) {
       TProgram p = Start(s);
       SetText(p.EditFile, L"typed.txt");
       Click(p.BtnFile);
       const HWND dialog = WaitForBox(p);
       CheckEqual(L"", TextOf(FileNameField(dialog)), L"the dialog's file name on a fresh start");
       // The system's dialog as it comes: its own title, every file shown,
       // no read-only box, a frame that resizes.
       CheckEqual(L"Open", TextOf(dialog), L"the dialog's title");
       CheckEqual(L"0", std::to_wstring(SendMessageW(GetDlgItem(dialog, cmb1), CB_GETCOUNT, 0, 0)),
                  L"the dialog's file types");
       Check(!IsWindowVisible(GetDlgItem(dialog, chx1)), L"the dialog shows its read-only box");
       Check(GetWindowLongW(dialog, GWL_STYLE) & WS_THICKFRAME, L"the dialog cannot be resized");
       Click(GetDlgItem(dialog, IDCANCEL));
       WaitGone(dialog, L"the dialog");
       WaitText(p.EditFile, L"", L"the path box after the cancel");
       Close(p);
     }},
    {L"browse with a typed name",
     [](const TSetting& s) {
       // A name in another folder, which the dialog then makes current.
       // Without an extension, which the dialog must not add, not even
       // when a file with one is there.
       const std::wstring chosen = s.Folder + L"\\other\\chosen name";
       const std::wstring withExtension = chosen + L".txt";
       Check(CopyFileW((s.Folder + L"\\path.txt").c_str(), withExtension.c_str(), FALSE),
             L"cannot copy to " + withExtension);
       TProgram p = Start(s);
       Click(p.BtnFile);
       HWND dialog = WaitForBox(p);
       SetText(FileNameField(dialog), chosen);
       Click(GetDlgItem(dialog, IDOK));
       WaitGone(dialog, L"the dialog");
       WaitText(p.EditFile, chosen, L"the path box after Open");

       SetText(p.EditFile, L"typed.txt");
       Click(p.BtnFile);
       dialog = WaitForBox(p);
       std::wstring field;
       const ULONGLONG end = GetTickCount64() + WaitMs;
       while ((field = TextOf(FileNameField(dialog))) != L"chosen name" && field != chosen && GetTickCount64() < end)
         Sleep(10);
       Check(field == L"chosen name" || field == chosen, L"the dialog opened with \"" + field + L"\"");
       Click(GetDlgItem(dialog, IDCANCEL));
       WaitGone(dialog, L"the dialog");
       WaitText(p.EditFile, chosen, L"the path box after a later cancel");
       // A relative path still means what it meant before the dialog.
       CountAndCheck(p, L"triangle.txt", L"Komponensek száma: 9998", TIcon::None);
       Close(p);
     }},
    {L"keyboard",
     [](const TSetting& s) {
       TProgram p = Start(s);
       WaitFor([&] { return Focus(p) == p.EditFile ? p.EditFile : nullptr; }, L"the path box to have the focus");
       for (HWND next : {p.BtnFile, p.BtnCount, p.EditFile}) {
         PressKey(p, VK_TAB);
         WaitFor([&] { return Focus(p) == next ? next : nullptr; }, L"Tab to move to " + TextOf(next));
       }
       // Esc closes nothing, whichever control has the focus; Enter in the
       // path box presses no button, before and after the focus has been on
       // each. (Enter on a button presses that button, as everywhere on
       // Windows.)
       SetText(p.EditFile, L"triangle.txt");
       for (HWND focus : {p.EditFile, p.BtnFile, p.BtnCount, p.EditFile}) {
         WaitFor([&] { return Focus(p) == focus ? focus : nullptr; }, L"the focus on " + TextOf(focus));
         for (WPARAM key : {VK_RETURN, VK_ESCAPE}) {
           if (key == VK_RETURN && focus != p.EditFile) continue;
           PressKey(p, key);
           WaitHandled(p);
           const HWND box = OpenBox(p);
           Check(!box, (key == VK_RETURN ? L"Enter" : L"Esc") + std::wstring(L" opened \"") + (box ? TextOf(box) : L"") +
                           L"\" from " + TextOf(focus));
           Check(IsWindowVisible(p.Form), L"Esc closed the window");
         }
         PressKey(p, VK_TAB);
       }
       Close(p);
     }},
    {L"focus comes back",
     [](const TSetting& s) {
       TProgram p = Start(s);
       CountAndCheck(p, L"triangle.txt", L"Komponensek száma: 9998", TIcon::None);
       WaitFor([&] { return Focus(p) == p.BtnCount ? p.BtnCount : nullptr; }, L"Count to have the focus again");
       Click(p.BtnFile);
       const HWND dialog = WaitForBox(p);
       Click(GetDlgItem(dialog, IDCANCEL));
       WaitGone(dialog, L"the dialog");
       WaitFor([&] { return Focus(p) == p.BtnFile ? p.BtnFile : nullptr; }, L"Browse to have the focus again");
       Close(p);
     }},
    {L"screen reader name",
     [](const TSetting& s) {
       TProgram p = Start(s);
       const HWND label = GetWindow(p.EditFile, GW_HWNDPREV);
       Check(label && ClassOf(label) == L"Static", L"no label before the path box");
       CheckEqual(L"Edge-list file", TextOf(label), L"the path box's label");
       Check(!IsWindowVisible(label), L"the label is shown");
       Close(p);
     }},
    {L"places",
     [](const TSetting& s) {
       TProgram p = Start(s);
       const auto scaled = [dpi = DpiOf(s, p.Form)](int pixels) { return MulDiv(pixels, dpi, 96); };
       const RECT expected{scaled(383), scaled(272), scaled(383) + scaled(253), scaled(272) + scaled(137)};
       // The window manager may settle the frame after the window shows.
       RECT frame;
       const ULONGLONG end = GetTickCount64() + WaitMs;
       while (GetWindowRect(p.Form, &frame), Describe(frame) != Describe(expected) && GetTickCount64() < end) Sleep(10);
       CheckEqual(Describe(expected), Describe(frame), L"the window's place");
       CheckControlPlaces(p, s);

       const LONG style = GetWindowLongW(p.Form, GWL_STYLE);
       Check((style & WS_OVERLAPPEDWINDOW) == WS_OVERLAPPEDWINDOW,
             L"not a resizable frame with system menu, minimise and maximise boxes");
       for (HWND button : {p.BtnFile, p.BtnCount})
         Check((GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK) == BS_PUSHBUTTON, TextOf(button) + L" is a default button");
       // The button-face colour where no control stands, once painted.
       POINT spot{scaled(4), scaled(4)};
       ClientToScreen(p.Form, &spot);
       const HDC screen = GetDC(nullptr);
       COLORREF shown = CLR_INVALID;
       const ULONGLONG painted = GetTickCount64() + WaitMs;
       while ((shown = GetPixel(screen, spot.x, spot.y)) != GetSysColor(COLOR_BTNFACE) && GetTickCount64() < painted)
         Sleep(10);
       ReleaseDC(nullptr, screen);
       Check(shown == GetSysColor(COLOR_BTNFACE), L"the background is not the button-face colour");
       // The captions in Microsoft Sans Serif 8 point, at the window's dpi: the
       // size of their ink as the same font draws it here.
       for (HWND button : {p.BtnFile, p.BtnCount}) {
         const std::wstring want = ExpectedInkSize(TextOf(button), DpiOf(s, p.Form));
         std::wstring shownInk;
         const ULONGLONG drawn = GetTickCount64() + WaitMs;
         while ((shownInk = ShownInkSize(button, DpiOf(s, p.Form))) != want && GetTickCount64() < drawn) Sleep(10);
         CheckEqual(want, shownInk, TextOf(button) + L"'s caption, its ink");
       }
       Close(p);
     }},
    {L"resized",
     [](const TSetting& s) {
       TProgram p = Start(s);
       for (int grow : {300, -100}) {
         RECT frame;
         GetWindowRect(p.Form, &frame);
         SetWindowPos(p.Form, nullptr, 0, 0, frame.right - frame.left + grow, frame.bottom - frame.top + grow,
                      SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
         // A window manager may answer a resize later, or undo it once.
         const int width = frame.right - frame.left + grow;
         WaitFor(
             [&] {
               RECT now;
               GetWindowRect(p.Form, &now);
               if (now.right - now.left == width) return p.Form;
               SetWindowPos(p.Form, nullptr, 0, 0, width, frame.bottom - frame.top + grow,
                            SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
               Sleep(50);
               return HWND(nullptr);
             },
             L"the window to take a width of " + std::to_wstring(width) + L" (from " + Describe(frame) + L")");
         CheckControlPlaces(p, s);
       }
       CountAndCheck(p, L"path.txt", L"Komponensek száma: 9996", TIcon::None);
       Close(p);
     }},
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fputs("usage: WindowDriver KOMPONENS_EXE EXAMPLES_FOLDER [DPI [CASE...]]\n", stderr);
    return 2;
  }
  // The window's own pixels, not pixels scaled for a program that knows
  // nothing of dpi.
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  const TSetting setting{argv[1], MakeWorkFolder(argv[2]), argc > 3 ? _wtoi(argv[3]) : 0};
  const std::vector<std::wstring> chosen(argv + std::min(argc, 4), argv + argc);
  int failed = 0;
  for (const TCase& c : Cases) {
    if (!chosen.empty() && std::find(chosen.begin(), chosen.end(), c.Name) == chosen.end()) continue;
    const ULONGLONG start = GetTickCount64();
    try {
      c.Run(setting);
      std::printf("ok   %s (%llu ms)\n", Utf8(c.Name).c_str(), GetTickCount64() - start);
    } catch (const TFailure& failure) {
      ++failed;
      std::printf("FAIL %s: %s\n", Utf8(c.Name).c_str(), Utf8(failure.What).c_str());
    }
    std::fflush(stdout);
    for (HANDLE process : Started) {
      if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT) TerminateProcess(process, 1);
      WaitForSingleObject(process, WaitMs);
      CloseHandle(process);
    }
    Started.clear();
  }
  RemoveWorkFolder(setting.Folder);
  return failed ? 1 : 0;
}

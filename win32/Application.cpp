#include "Application.h"

#include <new>
#include <stdexcept>
#include <vector>

#include "Host.h"
#include "TextWin32.h"
#include "Unit1.h"

TApplication* Application = nullptr;

namespace {

// The executable's full path; long paths included.
std::wstring ExecutablePath() {
  std::vector<wchar_t> buffer(32768);
  const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
  return std::wstring(buffer.data(), length < buffer.size() ? length : 0);
}

// While a box is being opened, gives it the main window's icons, so that its
// title bar shows the program's icon where the system draws one.
HHOOK boxHook = nullptr;

LRESULT CALLBACK BoxHookProc(int code, WPARAM wParam, LPARAM lParam) {
  const auto box = reinterpret_cast<HWND>(wParam);
  wchar_t kind[16] = L"";
  if (code == HCBT_ACTIVATE && Form1 && GetClassNameW(box, kind, 16) && std::wstring(kind) == L"#32770") {
    for (WPARAM size : {ICON_SMALL, ICON_BIG})
      SendMessageW(box, WM_SETICON, size, SendMessageW(Form1->Handle, WM_GETICON, size, 0));
  }
  return CallNextHookEx(boxHook, code, wParam, lParam);
}

}  // namespace

std::wstring ApplicationTitle(const std::wstring& path) {
  const size_t folderEnd = path.find_last_of(L"\\/");
  std::wstring name = path.substr(folderEnd == std::wstring::npos ? 0 : folderEnd + 1);
  name = name.substr(0, name.find(L'.'));
  if (name.size() > 1) CharLowerBuffW(name.data() + 1, DWORD(name.size() - 1));
  return name;
}

TApplication::TApplication() : title(ApplicationTitle(ExecutablePath())) {
  BindShowMessage([this](const std::string& text) { ShowMessage(text); });
}

TApplication::~TApplication() { BindShowMessage({}); }

void TApplication::Guard(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::bad_alloc&) {
    ShowException("Out of memory");
  } catch (const std::exception& error) {
    ShowException(error.what());
  } catch (...) {
    ShowException("Unknown error");
  }
}

void TApplication::ShowException(const std::string& message) { ShowBox(MB_ICONERROR, ErrorBoxText(message)); }

void TApplication::ShowMessage(const std::string& text) { ShowBox(0, text); }

void TApplication::ShowBox(UINT icon, const std::string& text) {
  boxHook = SetWindowsHookExW(WH_CBT, BoxHookProc, nullptr, GetCurrentThreadId());
  MessageBoxW(Form1 ? Form1->Handle : nullptr, WideText(text).c_str(), title.c_str(), MB_OK | icon);
  if (boxHook) UnhookWindowsHookEx(boxHook);
  boxHook = nullptr;
}

int TApplication::Run() {
  MSG message;
  BOOL got;
  while ((got = GetMessageW(&message, nullptr, 0, 0)) > 0) {
    // Tab and Shift+Tab move through the controls; Enter and Esc become
    // IDOK and IDCANCEL, which the window ignores.
    if (Form1 && IsDialogMessageW(Form1->Handle, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return got < 0 ? 1 : int(message.wParam);
}
